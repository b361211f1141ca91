// OvPDeviceInformationManager: the model table, the block and the two package lists.
#include "src/services/OvPDeviceInformationManager.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/foundation/plist/UnicodeText.h"
#include "platform/ui/app/UIDevice.h"
#include "src/services/OvPProcessManager.h"

namespace ovp {
namespace {

// Produces plain text about the device and its installed packages. The device block looks the
// machine identifier up in this table, while both package lists run the package manager through
// OvPProcessManager and mend its output to valid UTF-8 before anything else reads it. The
// condensed list then filters and reshapes that text line by line. No state is kept between calls
// except the heading rule, which is built once.
constexpr std::array<std::pair<const char*, const char*>, 48> kModelNames{{
    {"i386", "Simulator"},          {"x86_64", "Simulator"},         {"iPod1,1", "iPod Touch"},
    {"iPod2,1", "iPod Touch"},      {"iPod3,1", "iPod Touch"},       {"iPod4,1", "iPod Touch"},
    {"iPod7,1", "iPod Touch"},      {"iPhone1,1", "iPhone"},         {"iPhone1,2", "iPhone"},
    {"iPhone2,1", "iPhone"},        {"iPad1,1", "iPad"},             {"iPad3,1", "iPad"},
    {"iPad3,4", "iPad"},            {"iPad2,1", "iPad 2"},           {"iPad2,5", "iPad Mini"},
    {"iPad4,4", "iPad Mini"},       {"iPad4,5", "iPad Mini"},        {"iPad4,7", "iPad Mini"},
    {"iPad4,1", "iPad Air"},        {"iPad4,2", "iPad Air"},         {"iPad6,7", "iPad Pro (12.9)"},
    {"iPad6,8", "iPad Pro(12.9)"},  {"iPad6,3", "iPad Pro (9.7)"},   {"iPad6,4", "iPad Pro(9.7)"},
    {"iPhone3,1", "iPhone 4"},      {"iPhone3,3", "iPhone 4"},       {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5"},      {"iPhone5,2", "iPhone 5"},       {"iPhone5,3", "iPhone 5c"},
    {"iPhone5,4", "iPhone 5c"},     {"iPhone6,1", "iPhone 5s"},      {"iPhone6,2", "iPhone 5s"},
    {"iPhone7,1", "iPhone 6 Plus"}, {"iPhone7,2", "iPhone 6"},       {"iPhone8,1", "iPhone 6S"},
    {"iPhone8,2", "iPhone 6S Plus"}, {"iPhone8,4", "iPhone SE"},     {"iPhone9,1", "iPhone 7"},
    {"iPhone9,3", "iPhone 7"},      {"iPhone9,2", "iPhone 7 Plus"},  {"iPhone9,4", "iPhone 7 Plus"},
    {"iPhone10,1", "iPhone 8"},     {"iPhone10,4", "iPhone 8"},      {"iPhone10,2", "iPhone 8 Plus"},
    {"iPhone10,5", "iPhone 8 Plus"}, {"iPhone10,3", "iPhone X"},     {"iPhone10,6", "iPhone X"},
}};

// Selections lines that name the system's own packages, tested in this order.
bool dropped(std::string_view line) {
    // A name without a dot is dropped: "bash\tinstall" goes, "com.example.tweak\tinstall" stays.
    // Empty lines fall out here too.
    if (line.find('.') == std::string_view::npos) return true;
    // Each part matches anywhere in the line, in the name as well as in the state behind it.
    for (std::string_view part : {"deinstall", "gsc", "cy+", "profile.d", ":"}) {
        if (line.find(part) != std::string_view::npos) return true;
    }
    return false;
}

// Matches are sought in the source only, never in the text already written, so inserted text is
// not scanned again. `from` must not be empty, or the position would stop advancing. For
// "a.b\tinstall" the match is at 3 and the position moves to 11, the end, where the last append
// adds nothing.
std::string replacedAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t position = 0;
    while (true) {
        const size_t found = text.find(from, position);
        if (found == std::string_view::npos) break;
        out.append(text.substr(position, found - position));
        out.append(to);
        position = found + from.size();
    }
    out.append(text.substr(position));
    return out;
}

std::optional<std::string> runPackageManager(const char* argument) {
    auto data = OvPProcessManager::dataFromProcessAtPath(OvPDeviceInformationManager::kPackageManagerPath, nullptr,
                                                         {argument});
    // No data from the process stays distinct from empty output, so callers can choose what a
    // failed run means.
    if (!data) return std::nullopt;
    // The view carries its length, so a zero byte in the output does not cut it short.
    const std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
    return OvPDeviceInformationManager::textWithReplacedInvalidBytes(bytes);
}

}  // namespace

OVP_DEFINE_CLASS(OvPDeviceInformationManager) {
    builder.classMethod("deviceInformationString", [] { return OvPDeviceInformationManager::deviceInformationString(); })
        .classMethod("devicePackageList",
                     [] { return Value(OvPDeviceInformationManager::devicePackageList().value_or("")); })
        .classMethod("devicePackageListCondensed",
                     [] { return OvPDeviceInformationManager::devicePackageListCondensed(); });
}

const std::string& OvPDeviceInformationManager::ruleLine() {
    static const std::string rule = [] {
        std::string line;
        // 27 dashes of three bytes each make 81 bytes, so the line's size() is not its width in
        // characters.
        for (int i = 0; i < 27; ++i) line += "\u2014";
        return line;
    }();
    return rule;
}

std::optional<std::string> OvPDeviceInformationManager::modelNameForMachineIdentifier(std::string_view machine) {
    // The count in the table's type must match its rows. A larger count would leave null
    // identifiers at the end, and this comparison would read through them. The match is exact, so
    // an identifier that is not listed gives nullopt, not the nearest model.
    for (const auto& [identifier, name] : kModelNames) {
        if (machine == identifier) return std::string(name);
    }
    return std::nullopt;
}

std::string OvPDeviceInformationManager::deviceInformationString() {
    auto device = UIDevice::currentDevice();
    const std::string& machine = device->machineIdentifier();
    // An unlisted model prints "(null)" as its name, while the model line below still shows the
    // raw identifier.
    const std::string name = modelNameForMachineIdentifier(machine).value_or("(null)");
    const std::string& rule = ruleLine();
    const std::string dash = "\u2014";
    // The lines inside the block end in "\n" but the block itself ends in "\r\n", which matters to
    // code that compares or splits this text.
    return rule + "\n" + dash + "Device Information" + dash + "\n" + rule + "\n" + dash + "Device Name: " + name + dash +
           "\n" + dash + "Device Model: " + machine + dash + "\n" + dash +
           "Software Version: " + device->systemVersion() + dash + "\n" + rule + "\r\n";
}

std::optional<std::string> OvPDeviceInformationManager::devicePackageList() {
    return runPackageManager("-l");
}

std::string OvPDeviceInformationManager::devicePackageListCondensed() {
    // A failed run counts as an empty list, so the result is then the heading alone.
    return condensedPackageList(runPackageManager("--get-selections").value_or(""));
}

std::string OvPDeviceInformationManager::condensedPackageList(std::string_view selections) {
    std::string list;
    size_t position = 0;
    while (position < selections.size()) {
        // Lines end at "\n", "\r\n" or "\r", as the platform's line enumeration takes them.
        size_t end = selections.find_first_of("\r\n", position);
        std::string_view line = selections.substr(position, end == std::string_view::npos ? std::string_view::npos
                                                                                          : end - position);
        // The last line may lack a line end; moving to the size finishes the loop after it has
        // been handled.
        if (end == std::string_view::npos) {
            position = selections.size();
        } else {
            position = end + 1;
            // Takes "\r\n" as one line end. The bounds test comes first because a "\r" can be the
            // last byte.
            if (selections[end] == '\r' && position < selections.size() && selections[position] == '\n') ++position;
        }
        if (dropped(line)) continue;
        // Only the tab directly before "install" is replaced; earlier ones stay: "a.b\t\tinstall"
        // becomes "a.b\t\n". Lines with "deinstall" were dropped above and do not get this far.
        std::string entry = replacedAll(line, "\tinstall", "\n");
        // A held package ("name\t\thold") has no "\tinstall" to become its line feed; it
        // still gets one, so it does not run into the next entry.
        if (entry.empty() || entry.back() != '\n') entry += '\n';
        list += entry;
    }
    const std::string& rule = ruleLine();
    return rule + "\n" +
           "This condensed package list strips out all of the default packages and extra information from the "
           "package list." +
           "\n" + rule + "\n\n\n" + list;
}

std::string OvPDeviceInformationManager::textWithReplacedInvalidBytes(std::string_view bytes) {
    // Valid text is returned unchanged, so the loop below runs only when there is something to
    // replace.
    if (UnicodeText::isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    // A replaced byte grows from one byte to three, so the 16 spare bytes cover eight replacements
    // before the string has to grow again.
    out.reserve(bytes.size() + 16);
    size_t position = 0;
    while (position < bytes.size()) {
        const size_t start = position;
        if (UnicodeText::nextCodePoint(bytes, position)) {
            out.append(bytes.substr(start, position - start));
        } else {
            out += "\uFFFD";
            // Going on one byte after the start, wherever the failed read left the position,
            // ensures progress and lets a valid character right behind a bad byte survive. The
            // bytes 61 FF 62 become "a", the replacement character and "b", five bytes in all.
            position = start + 1;
        }
    }
    return out;
}

}  // namespace ovp
