// `ovp color`: what a colour string reads as, through the built command, and one clear
// line with a non-zero exit for text that is not a colour string.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/support/CommandLine.h"

namespace ovp {
namespace {

using test::quoted;
using test::shell;

// Runs the built command once for each text in two tables, one of colour strings it reads and one
// of texts it refuses. color() gathers the status and both output streams into a CommandRun, using
// a fresh temporary folder for every run. Expected lines are searched for as substrings, so a case
// lists just the lines that matter to it and their order is not checked.
struct CommandRun {
    int status;
    std::string out, error;
};

CommandRun color(const std::string& text) {
    test::TemporaryFolder folder;
    const std::string& ovp = test::ovpCommand();
    // The `--` ends the options, so the text is taken as the argument whatever it starts with.
    // Quoting carries `#`, spaces, a newline and the empty string through the shell unchanged.
    int status = shell(ovp + " color -- " + quoted(text) + " > " + quoted((folder / "out").string()) + " 2> " +
                       quoted((folder / "err").string()));
    // Both files are read while the result is built, before `folder` goes out of scope.
    return {status, test::readText(folder / "out"), test::readText(folder / "err")};
}

TEST(ColorVerb, PrintsComponentsBrightnessAndWrittenForms) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Brightness is 0.299 red + 0.587 green + 0.114 blue on byte values: FF9500 gives 76.245 +
    // 87.463 + 0 = 163.708. Short forms double each digit, so 8F00 has alpha 88, or 136/255 =
    // 0.533333. Alpha 1.5 is not clamped: 382.5 rounds to 383, hex 17F, which makes the last
    // written form nine digits long.
    const Case cases[] = {
        {"#FF9500",
         {"digits      FF9500 (6: RRGGBB)", "red         1          byte 255 (FF)",
          "green       0.584314   byte 149 (95)", "blue        0          byte 0 (00)",
          "alpha       1          byte 255 (FF)", "brightness  163.708 (light: 128 or more)",
          "written     FF9500", "with alpha  FFFF9500"}},
        {"5856d6", {"brightness  101.19 (dark: under 128)", "written     5856D6"}},
        {"8F00",
         {"digits      8F00 (4: ARGB)", "alpha       0.533333   byte 136 (88)", "with alpha  88FF0000"}},
        {"80FF0000:0.2",
         {"alpha       0.501961   byte 128 (80)",
          "note: the alpha suffix \"0.2\" is ignored; the 8-digit form carries its own alpha"}},
        {"FFF:",
         {"alpha       0          byte 0 (00)", "note: the alpha suffix \"\" holds no number, so alpha is 0"}},
        {"F00:1.5:x",
         {"alpha       1.5        byte 383 (17F)", "with alpha  17FFF0000",
          "note: everything after the second \":\" is ignored", "note: alpha 1.5 is outside 0..1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CommandRun run = color(c.text);
        EXPECT_EQ(run.status, 0) << run.error;
        EXPECT_EQ(run.error, "");
        for (const auto& line : c.lines) {
            EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
        }
    }
}

TEST(ColorVerb, TextThatIsNotAColourStringFailsWithOneLine) {
    struct Case {
        const char* text;
        std::string mentions;
    };
    // The `#` is not counted, so "#12345" has five digits. The newline in the last text is printed
    // as \x0A, which keeps the message on one line.
    const Case cases[] = {
        {"GG0000", "\"G\" is not a hexadecimal digit"},
        {"#FF 000", "\" \" is not a hexadecimal digit"},
        {"#12345", "it has 5 hexadecimal digits; a colour string has 3, 4, 6 or 8"},
        {"##", "it has no hexadecimal digits"},
        {"", "it has no hexadecimal digits"},
        {"AB\nC", "\"AB\\x0AC\" is not a colour string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CommandRun run = color(c.text);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
        EXPECT_NE(run.error.find(c.mentions), std::string::npos) << run.error;
        // Whatever the reason for the refusal, the message must also contain this phrase.
        EXPECT_NE(run.error.find("opaque red"), std::string::npos) << run.error;
    }
}

}  // namespace
}  // namespace ovp
