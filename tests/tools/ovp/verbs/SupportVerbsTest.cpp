// `ovp device`, `ovp packages` and `ovp update-check` through the built command: the device
// block for the machine asked for, the full and condensed lists of a fixture database, the
// update check's JSON against a local server, and one line with a non-zero exit for what
// cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/CommandLine.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::quoted;

// Each test runs the built command and gets its exit status and both output streams back as one
// value, so several results can be held and compared. The package tests read a copy of a fixture
// database placed under a temporary device root, which root() passes on the command line. The
// update checks combine that database with a local scripted server, so the outcome depends on both
// the installed and the published version. Expected text is mostly compared whole, down to tabs
// and line ends.
struct CommandRun {
    int status;
    std::string out, error;
};

class SupportVerbsTest : public ::testing::Test {
protected:
    // The fixture is copied, so a test may delete or overwrite its database without touching the
    // shared file. The folders are made first because copy_file does not create them.
    void SetUp() override {
        const auto database = folder_ / "device/var/lib/dpkg/status";
        std::filesystem::create_directories(database.parent_path());
        std::filesystem::copy_file(test::dataPath("fixtures/dpkg/device.status"), database);
    }

    // The files are reused by every call, but their text is copied into the result, so an earlier
    // result stays valid after another run.
    CommandRun ovp(const std::string& arguments) const {
        const int status = test::shell(test::ovpCommand() + " " + arguments + " > " + quoted(folder_ / "out") + " 2> " +
                                       quoted(folder_ / "err"));
        return {status, test::readText(folder_ / "out"), test::readText(folder_ / "err")};
    }
    // Starts with a space so that it can be appended straight to a command.
    std::string root() const { return " --root " + quoted(folder_ / "device"); }

    test::TemporaryFolder folder_;
};

TEST_F(SupportVerbsTest, DeviceBlockForTheMachineAskedFor) {
    std::string rule;
    // The dash takes three bytes in UTF-8, so the rule is built by appending strings; a repeated
    // single char could not hold it.
    for (int i = 0; i < 27; ++i) rule += "\u2014";
    CommandRun run = ovp("device --machine iPhone10,6 --system-version 12.4" + root());
    EXPECT_EQ(run.status, 0) << run.error;
    // Lines end in a plain newline except the last, which ends in a carriage return and a newline.
    EXPECT_EQ(run.out, rule + "\n\u2014Device Information\u2014\n" + rule +
                           "\n\u2014Device Name: iPhone X\u2014\n\u2014Device Model: iPhone10,6\u2014\n"
                           "\u2014Software Version: 12.4\u2014\n" +
                           rule + "\r\n");
    EXPECT_EQ(run.error, "");

    // An unknown machine is not an error: the block is printed with "(null)" as its name, and a
    // note goes to standard error.
    run = ovp("device --machine iPhone99,1");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\u2014Device Name: (null)\u2014\n"), std::string::npos);
    EXPECT_NE(run.error.find("no name for \"iPhone99,1\""), std::string::npos);
}

TEST_F(SupportVerbsTest, PackagesFullAndCondensed) {
    CommandRun full = ovp("packages" + root());
    EXPECT_EQ(full.status, 0) << full.error;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(full.out.rfind("Desired=Unknown/Install/Remove/Purge/Hold\n", 0), 0u);
    // The leading newline ties the match to the start of a line. In dpkg's columns, "h" is a
    // wanted state of hold and "i" means installed.
    EXPECT_NE(full.out.find("\nhi  com.example.heldtweak "), std::string::npos) << full.out;

    CommandRun condensed = ovp("packages --condensed" + root());
    EXPECT_EQ(condensed.status, 0) << condensed.error;
    // Tabs bring each name to column 40 at eight columns per tab: the 34-character name needs one,
    // the 21-character names need three (24, 32, 40). The held package has one more tab before its
    // "hold" mark.
    const std::string list = "\n\n\ncom.example.averyverylongtweakname\t\ncom.example.dockcolor\t\t\t\n"
                             "com.example.heldtweak\t\t\t\thold\n";
    // Guards the subtraction below, which is unsigned and would wrap round if the output were
    // shorter than the list.
    ASSERT_GE(condensed.out.size(), list.size());
    EXPECT_EQ(condensed.out.substr(condensed.out.size() - list.size()), list);
}

TEST_F(SupportVerbsTest, PackagesWithoutADatabaseFailsWithOneLine) {
    struct Case { std::string setup; std::string mentions; };
    // The order matters: the first setup removes the file SetUp made, and the second writes a new
    // one in its place. The doubled backslash leaves the newline for printf to expand.
    const Case cases[] = {
        {"rm " + quoted(folder_ / "device/var/lib/dpkg/status"), "has no package database"},
        {"printf 'Package: com.a\\n' > " + quoted(folder_ / "device/var/lib/dpkg/status"), "no \"Status\" field"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(test::shell(c.setup), 0);
        for (const char* flags : {"packages", "packages --condensed"}) {
            CommandRun run = ovp(flags + root());
            EXPECT_NE(run.status, 0) << flags;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
            EXPECT_NE(run.error.find(c.mentions), std::string::npos) << run.error;
        }
    }
}

TEST_F(SupportVerbsTest, UpdateCheckPrintsWhatItFound) {
    test::ScriptedHttpServer server;
    // 1.10 is newer than the installed 1.4-2 only if the parts are compared as numbers, 10 against
    // 4. Compared as text, it would be older.
    server.replyPlist("/newer.plist", "<key>Version</key><string>1.10</string>");
    server.replyPlist("/none.plist", "<key>MessageTitle</key><string>Hi</string>");
    struct Case { std::string arguments; std::string json; };
    // An update needs both versions. With no published version, or with the package not installed,
    // the missing side is null and the answer is false, still with status 0.
    const Case cases[] = {
        {"com.example.dockcolor " + server.url("/newer.plist"), "{\"installed\":\"1.4-2\",\"published\":\"1.10\",\"update\":true}\n"},
        {"com.example.heldtweak " + server.url("/none.plist"), "{\"installed\":\"0.9\",\"published\":null,\"update\":false}\n"},
        {"com.example.oldtweak " + server.url("/newer.plist"), "{\"installed\":null,\"published\":\"1.10\",\"update\":false}\n"},
    };
    for (const auto& c : cases) {
        CommandRun run = ovp("update-check " + c.arguments + root() + " --json");
        EXPECT_EQ(run.status, 0) << run.error;
        EXPECT_EQ(run.out, c.json) << c.arguments;
    }
    CommandRun text = ovp("update-check com.example.dockcolor " + server.url("/newer.plist") + root());
    EXPECT_EQ(text.status, 0);
    // The text form gives the same answer as the first JSON case, with "yes" in place of true.
    EXPECT_EQ(text.out, "installed  1.4-2\npublished  1.10\nupdate     yes\n");
}

TEST_F(SupportVerbsTest, UpdateCheckFailsWithOneLineWhenTheFileCannotBeHad) {
    test::ScriptedHttpServer server;
    server.reply("/page.html", 200, "<html></html>", "text/html");
    // One address has no scripted reply, one returns a page that is not a property list, and one
    // uses another scheme. The last is wrapped in std::string because all the elements of a braced
    // list must have the same type.
    for (const std::string& url : {server.url("/missing.plist"), server.url("/page.html"), std::string("ftp://x/y")}) {
        CommandRun run = ovp("update-check com.example.dockcolor " + quoted(url) + root() + " --json");
        EXPECT_NE(run.status, 0) << url;
        // A failed check prints no JSON, so a reader cannot mistake it for "no update".
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.error.begin(), run.error.end(), '\n'), 1) << run.error;
        EXPECT_NE(run.error.find("update-check: " + url), std::string::npos) << run.error;
    }
}

}  // namespace
}  // namespace ovp
