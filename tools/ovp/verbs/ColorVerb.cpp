// `ovp color TEXT`: how the library reads a colour string, for bundle authors checking the
// colours in their property lists: the four components (as numbers and as the bytes the
// writer prints), the brightness and whether it counts as light, and the 6- and 8-digit
// written forms. The library turns unreadable text into opaque red without a word; this
// tool says instead what is wrong and fails.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "src/util/UIColorOvPreferences.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

using Reading = UIColorOvPreferences::Reading;

// The text in double quotes on one line: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

const char* layoutOf(size_t digits) {
    switch (digits) {
        case 3: return "RGB";
        case 4: return "ARGB";
        case 6: return "RRGGBB";
        default: return "AARRGGBB";
    }
}

void printComponent(const char* name, CGFloat value) {
    const uint32_t written = UIColorOvPreferences::writtenComponent(value);
    // The writer prints the 32-bit pattern; as a number it is signed.
    std::printf("%-11s %-10s byte %d (%02X)\n", name, number(value).c_str(), static_cast<int32_t>(written),
                written);
}

bool holdsDigit(const std::string& text) {
    return text.find_first_of("0123456789") != std::string::npos;
}

void run(const std::string& text) {
    const Reading reading = UIColorOvPreferences::readColorString(text);
    const std::string fallback = " (the library reads it as opaque red, FF0000)";
    switch (reading.problem) {
        case Reading::Problem::None: break;
        case Reading::Problem::Missing:  // not reachable from a command line, which always has text
            throw CommandError("color: no colour string given");
        case Reading::Problem::InvalidCharacter:
            throw CommandError("color: " + quoted(text) + " is not a colour string: " +
                               quoted(reading.invalidCharacter) + " is not a hexadecimal digit" + fallback);
        case Reading::Problem::DigitCount: {
            const size_t digits = reading.digits.size();
            const std::string count = digits == 0 ? "it has no hexadecimal digits"
                                                  : "it has " + std::to_string(digits) + " hexadecimal digits";
            throw CommandError("color: " + quoted(text) + " is not a colour string: " + count +
                               "; a colour string has 3, 4, 6 or 8" + fallback);
        }
    }

    auto color = UIColor::colorWithRed(reading.red, reading.green, reading.blue, reading.alpha);
    const double brightness = UIColorOvPreferences::ovp_brightnessOfColor(color);
    const bool light = UIColorOvPreferences::ovp_isColorLight(color);
    std::printf("%-11s %s\n", "text", quoted(text).c_str());
    std::printf("%-11s %s (%zu: %s)\n", "digits", reading.digits.c_str(), reading.digits.size(),
                layoutOf(reading.digits.size()));
    printComponent("red", reading.red);
    printComponent("green", reading.green);
    printComponent("blue", reading.blue);
    printComponent("alpha", reading.alpha);
    std::printf("%-11s %s (%s)\n", "brightness", number(brightness).c_str(),
                light ? "light: 128 or more" : "dark: under 128");
    std::printf("%-11s %s\n", "written", UIColorOvPreferences::ovp_hexStringFromColor(color).c_str());
    std::printf("%-11s %s\n", "with alpha", UIColorOvPreferences::ovp_hexStringFromColor(color, true).c_str());

    if (reading.suffixIgnored) {
        std::printf("note: the alpha suffix %s is ignored; the %zu-digit form carries its own alpha\n",
                    quoted(*reading.suffix).c_str(), reading.digits.size());
    } else if (reading.suffix && !holdsDigit(*reading.suffix)) {
        std::printf("note: the alpha suffix %s holds no number, so alpha is 0 (fully transparent)\n",
                    quoted(*reading.suffix).c_str());
    }
    if (reading.hasIgnoredTail) std::printf("note: everything after the second \":\" is ignored\n");
    if (!(reading.alpha >= 0 && reading.alpha <= 1)) {
        std::printf("note: alpha %s is outside 0..1; it is kept and written as it is, without clamping\n",
                    number(reading.alpha).c_str());
    }
    if (std::fflush(stdout) != 0) throw CommandError("color: cannot write standard output");
}

const VerbRegistration registration(50, {"color"}, [](CLI::App& app) {
    auto text = std::make_shared<std::string>();
    CLI::App* command =
        app.add_subcommand("color", "Show how a colour string reads: components, brightness, written forms");
    command
        ->add_option("TEXT", *text,
                     "a colour string such as \"#FF9500\", \"F80\", \"80FF0000\" or \"#FF0000:0.5\"")
        ->required();
    command->callback([text] { run(*text); });
});

}  // namespace
}  // namespace ovp::cli
