// `ovp lint` through the built binary: one small bundle per finding code, showing the fault
// and where it is reported; the ten real fixture bundles (their real faults found, none
// crashing); the exit statuses and both printed forms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "tests/support/CommandLine.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using nlohmann::json;
using test::quoted;
using test::shell;
// Writes small preference bundles into a temporary folder, runs the built command on them and
// checks the findings as JSON or as text. A test starts from writeBasics(), writes other files
// over it to bring in a fault, then calls findings() or lint(), and withCode() picks out the
// findings of one kind. The captured output lies beside the bundle, not in it, so it is never
// linted. Exit status 0 means no errors, though warnings may be there, 1 means at least one error,
// and 2 means that the bundle or the device root could not be read.
const std::string& ovp = test::ovpCommand();

// A bundle in source form: entry.plist beside Resources/ with Info.plist and Root.plist.
// Plists are old-style text: short to write, and read by the same loader as XML.
const char* kInfo = "{ CFBundleIdentifier = com.example.lintprefs; CFBundleExecutable = LintPrefs; "
                    "NSPrincipalClass = LintPrefsController; }";
// `bundle` and `detail` repeat the executable and principal class of kInfo. They have to stay in
// step: a case below names another bundle here and expects an `entry` error.
const char* kEntry = "{ entry = { cell = PSLinkCell; bundle = LintPrefs; detail = LintPrefsController; "
                     "isController = 1; label = Lint; }; }";

// Callers join several rows with ", " themselves. An empty string gives a page with an empty list
// of items, which is still a page that reads.
std::string page(const std::string& rows) { return "{ title = Lint; items = ( " + rows + " ); }"; }

// A row that brings no finding. Cases put it in front when the faulty row should be the second
// item, or write a version of it with one value missing or wrong. Old-style text has no number
// type, so its default is the text "1".
const std::string kSwitch = "{ cell = PSSwitchCell; label = On; key = enabled; defaults = com.example.lint; default = 1; }";

class LintVerbTest : public ::testing::Test {
protected:
    // A folder of its own below folder_, so that it can be removed and written again without
    // touching the captures.
    std::filesystem::path bundle() const { return folder_ / "LintPrefs"; }
    void write(const std::string& relative, const std::string& text) { test::writeText(bundle() / relative, text); }
    // Always writes all three files, so changes to one of them have to come after this call or
    // they are lost.
    void writeBasics(const std::string& rootRows = kSwitch) {
        write("entry.plist", kEntry);
        write("Resources/Info.plist", kInfo);
        write("Resources/Root.plist", page(rootRows));
    }
    // The target comes already quoted and the flags go in as they are, because they may hold
    // several words. Both captures are replaced on each run.
    int lint(const std::string& target, const std::string& flags = "") {
        return shell(ovp + " lint " + target + " " + flags + " > " + quoted(folder_ / "out.txt") + " 2> " +
                     quoted(folder_ / "err.txt"));
    }
    // `status` may be null when a test cares only for the findings. Statuses 0 and 1 both come
    // with JSON; for a status of 2 the expectation prints the error text, which explains why the
    // parse that follows fails.
    json findings(int* status = nullptr) {
        int code = lint(quoted(bundle()), "--json");
        if (status) *status = code;
        EXPECT_TRUE(code == 0 || code == 1) << code << " " << error();
        return json::parse(test::readText(folder_ / "out.txt"))["findings"];
    }
    std::string output() { return test::readText(folder_ / "out.txt"); }
    std::string error() { return test::readText(folder_ / "err.txt"); }

    test::TemporaryFolder folder_;
};

// Returns copies in the order of the list, so the result stays valid when the list was a
// temporary. Every finding has to carry a `code`.
std::vector<json> withCode(const json& list, const std::string& code) {
    std::vector<json> out;
    for (const json& finding : list) {
        if (finding["code"] == code) out.push_back(finding);
    }
    return out;
}

// A short form for failure messages, such as "entry entry.plist; ", that shows which other
// findings affected the exit status.
std::string codes(const json& list) {
    std::string out;
    for (const json& finding : list) out += finding["code"].get<std::string>() + " " + finding["file"].get<std::string>() + "; ";
    return out;
}

TEST_F(LintVerbTest, ACleanBundleHasNoFindingsAndExitsZero) {
    writeBasics();
    // An icon only has to exist; text in place of image data brings no finding.
    write("Resources/icon.png", "not looked into");
    write("entry.plist", "{ entry = { cell = PSLinkCell; bundle = LintPrefs; detail = LintPrefsController; "
                         "label = Lint; icon = icon.png; }; }");
    int status = 0;
    json list = findings(&status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(list.empty()) << list.dump();
    // The text form of a clean bundle is no output at all, not a line that says so.
    EXPECT_EQ(lint(quoted(bundle())), 0);
    EXPECT_EQ(output(), "");
}

// One bundle per code: the files written over the basics, and where the finding must be.
struct CodeCase {
    const char* code;
    // Also decides the exit status that is expected: 1 for "error", 0 for "warning".
    const char* severity;
    std::vector<std::pair<std::string, std::string>> files;  // relative path -> text
    const char* file;
    int line;  // 0: null
    // Some part of the message that ties it to this fault, such as the name or value at issue; the
    // rest of the wording is free to change.
    const char* messagePart;
};

TEST_F(LintVerbTest, EachCodeShowsOnABundleWithThatFault) {
    const std::string xmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    const std::vector<CodeCase> cases = {
        {"plist-parse", "error",
         {{"Resources/Advanced.plist", xmlStart + "\t<key>title</key>\n\t<string>A</strin>\n</dict>\n</plist>\n"}},
         "Resources/Advanced.plist", 5, "does not read"},
        {"plist-parse", "error",
         {{"Resources/Root.plist", "{ title = Lint;\n items = (\n { cell = PSSwitchCell; }\n  \n}"}},
         "Resources/Root.plist", 5, "expected ',' or ')'"},
        {"strings-parse", "error",
         {{"Resources/en.lproj/Root.strings", "\"On\" = \"On\";\n\"Off\" = \"Off;\n\"Up\" = \"Up\";\n"}},
         "Resources/en.lproj/Root.strings", 3, "drops all of it"},
        {"strings-missing", "warning",
         {{"Resources/en.lproj/Root.strings", "\"On\" = \"On\";\n\"Off\" = \"Off\";\n"},
          {"Resources/de.lproj/Root.strings", "\"On\" = \"An\";\n"}},
         "Resources/de.lproj/Root.strings", 0, "\"Off\" is translated in en"},
        {"plist-missing", "error",
         {{"Resources/Root.plist", page(kSwitch + ", { cell = PSLinkCell; label = More; pushToPlist = More; }")}},
         "Resources/Root.plist", 0, "`pushToPlist` names \"More\""},
        {"plist-missing", "error",
         {{"Resources/Root.plist", page(kSwitch + ", { cell = PSLinkCell; label = Credits; detail = CreditsController; }")}},
         "Resources/Root.plist", 0, "\"CreditsController\""},
        {"plist-missing", "error",
         {{"Resources/Root.plist", page("{ cell = PSLinkListCell; label = Layout; key = layout; defaults = com.example.lint; "
                                        "loadPlist = 1; default = Compact; validValues = (Compact, Wide); "
                                        "validTitles = (Compact, Wide); }")},
          {"Resources/Compact.plist", page("")}},
         "Resources/Root.plist", 0, "`loadPlist` names \"Wide\""},
        {"entry", "error", {{"entry.plist", "{ entry = { cell = PSLinkCell; bundle = Other; label = Lint; }; }"}},
         "entry.plist", 0, "\"Other\""},
        {"entry", "error", {{"Resources/Info.plist", "{ CFBundleExecutable = LintPrefs; NSPrincipalClass = X; }"}},
         "Resources/Info.plist", 0, "CFBundleIdentifier"},
        {"cell-unknown", "warning",
         {{"Resources/Root.plist", page(kSwitch + ", { cell = PSFancyCell; label = Fancy; }")}},
         "Resources/Root.plist", 0, "\"PSFancyCell\""},
        {"defaults-missing", "warning",
         {{"Resources/Root.plist", page("{ cell = PSSwitchCell; label = On; key = enabled; }")}},
         "Resources/Root.plist", 0, "`key` \"enabled\" has no `defaults`"},
        {"defaults-domain", "error",
         {{"Resources/Root.plist", page("{ cell = PSSwitchCell; label = On; key = enabled; defaults = \"/Users/me/com.x\"; }")}},
         "Resources/Root.plist", 0, "\"/Users/me/com.x\""},
        {"defaults-domain", "error",
         {{"Resources/Root.plist", page("{ cell = PSSwitchCell; label = On; key = enabled; defaults = \"..com.x\"; }")}},
         "Resources/Root.plist", 0, "not a plain domain"},
        {"key-conflict", "warning",
         {{"Resources/Root.plist", page(kSwitch + ", { cell = PSSwitchCell; label = Again; key = enabled; "
                                                  "defaults = com.example.lint; default = NO; }")}},
         "Resources/Root.plist", 0, "\"1\" in Resources/Root.plist item 1"},
        {"default-type", "warning",
         {{"Resources/Root.plist", page("{ cell = PSSwitchCell; label = On; key = enabled; defaults = com.example.lint; "
                                        "default = maybe; }")}},
         "Resources/Root.plist", 0, "on a switch"},
        {"default-type", "warning",
         {{"Resources/Root.plist", page("{ cell = PSSegmentCell; label = Mode; key = mode; defaults = com.example.lint; "
                                        "default = 3; validValues = (1, 2); validTitles = (A, B); }")}},
         "Resources/Root.plist", 0, "none of its `validValues`"},
        {"color-invalid", "error",
         {{"Resources/Root.plist", page(kSwitch + ", { cell = PSLinkCell; label = Tinted; tintColor = \"#FF00G0\"; }")}},
         "Resources/Root.plist", 0, "\"G\""},
        {"color-invalid", "error", {{"Resources/globals.plist", "{ globalTintColor = \"12345\"; }"}},
         "Resources/globals.plist", 0, "5 digits"},
        {"toggle-unknown", "error",
         {{"Resources/Root.plist", page("{ cell = PSSwitchCell; label = On; key = enabled; defaults = com.example.lint; "
                                        "enableSpecifiers = (enabled, speed); }")}},
         "Resources/Root.plist", 0, "\"speed\""},
        {"toggle-unknown", "error",
         {{"Resources/Root.plist", page("{ cell = PSSwitchCell; label = On; isGroupToggle = 1; }")}},
         "Resources/Root.plist", 0, "without a `key`"},
        {"image-missing", "warning",
         {{"Resources/Root.plist", page(kSwitch + ", { cell = PSLinkCell; label = Pic; icon = pic.png; }")},
          {"Resources/other.png", "x"}},
         "Resources/Root.plist", 0, "\"pic.png\""},
        {"image-missing", "warning",
         {{"entry.plist", "{ entry = { cell = PSLinkCell; bundle = LintPrefs; label = Lint; detail = X; "
                          "icon = \"/Library/PreferenceBundles/LintPrefs.bundle/gone.png\"; }; }"}},
         "entry.plist", 0, "gone.png"},
        {"unreachable", "warning", {{"Resources/Orphan.plist", page(kSwitch)}}, "Resources/Orphan.plist", 0,
         "leads to this page"},
    };
    for (const CodeCase& c : cases) {
        // Files such as Advanced.plist or Orphan.plist from an earlier case would add findings of
        // their own to this one.
        std::filesystem::remove_all(bundle());
        writeBasics();
        // After the basics, so that a case can replace one of their files as well as add new ones.
        for (const auto& [relative, text] : c.files) write(relative, text);
        int status = 0;
        json list = findings(&status);
        auto found = withCode(list, c.code);
        // Exactly one finding of the case's own code; findings of other codes are let through
        // here. It has to stop the test, because front() on an empty vector is undefined.
        ASSERT_EQ(found.size(), 1u) << c.code << " " << c.messagePart << ": " << list.dump(1);
        const json& finding = found.front();
        EXPECT_EQ(finding["severity"], c.severity) << c.code;
        EXPECT_EQ(finding["file"], c.file) << c.code;
        // Only faults found while reading a file have a line. For the others the field must be
        // there as null, not as 0.
        if (c.line) {
            EXPECT_EQ(finding["line"], c.line) << c.code << " " << finding["message"];
        } else {
            EXPECT_TRUE(finding["line"].is_null()) << c.code;
        }
        EXPECT_NE(finding["message"].get<std::string>().find(c.messagePart), std::string::npos)
            << c.code << ": " << finding["message"];
        // This also limits the other findings: a warning case that brought an error along would
        // exit 1 and fail.
        EXPECT_EQ(status, std::string(c.severity) == "error" ? 1 : 0) << c.code << " " << codes(list);
    }
}

TEST_F(LintVerbTest, DefaultsThatReadTheSameDoNotConflict) {
    writeBasics(kSwitch + ", { cell = PSSwitchCell; label = Again; key = enabled; defaults = com.example.lint; default = YES; }, "
                          "{ cell = PSSliderCell; label = Speed; key = speed; defaults = com.example.lint; default = 2; min = 0; max = 4; }");
    // Written as XML because that form has typed numbers: this default is the real 2.0, while the
    // same key on the Root page has the text 2.
    write("Resources/Advanced.plist",
          "<?xml version=\"1.0\"?><plist><dict><key>title</key><string>A</string><key>items</key><array>"
          "<dict><key>cell</key><string>PSSliderCell</string><key>key</key><string>speed</string>"
          "<key>defaults</key><string>com.example.lint</string><key>default</key><real>2.0</real></dict>"
          "</array></dict></plist>");
    // Replaces the Root page written above with one that also links to Advanced. Without the link
    // that page would be reported as `unreachable` and the list would not be empty. The switch
    // defaults are 1 here and true further on, which count as equal.
    write("Resources/Root.plist", page(kSwitch + ", { cell = PSLinkCell; label = Advanced; pushToPlist = Advanced; }, "
                                                 "{ cell = PSSwitchCell; label = Again; key = enabled; "
                                                 "defaults = com.example.lint; default = true; }, "
                                                 "{ cell = PSSliderCell; label = Speed; key = speed; "
                                                 "defaults = com.example.lint; default = 2; min = 0; max = 4; }"));
    json list = findings();
    // The next check covers this one too, but a failure here says at once that the comparison of
    // defaults is to blame.
    EXPECT_TRUE(withCode(list, "key-conflict").empty()) << list.dump(1);
    EXPECT_TRUE(list.empty()) << list.dump(1);
}

TEST_F(LintVerbTest, TextFormIsOneLinePerFindingAndErrorsExitOne) {
    writeBasics(kSwitch + ", { cell = PSLinkCell; label = Tinted; tintColor = red; }");
    write("Resources/en.lproj/Root.strings", "\"On\" = \"On\";\n\n\"Off\" = \"Off\"\n");
    EXPECT_EQ(lint(quoted(bundle())), 1);
    // The whole output is compared, so the order of the findings counts as well as their wording.
    // The "R" is the first letter of "red" in upper case.
    EXPECT_EQ(output(),
              "error color-invalid Resources/Root.plist: item 2 \"Tinted\": `tintColor` \"red\" holds \"R\", which is "
              "not a hexadecimal digit; the device shows red\n"
              "error strings-parse Resources/en.lproj/Root.strings:4: does not read as a strings table, so the device "
              "drops all of it and shows raw keys: old-style property list: line 4: missing ';' after the value of "
              "\"Off\"\n");
    // The summary goes to standard error, so that standard output holds nothing but findings.
    EXPECT_NE(error().find("2 error(s)"), std::string::npos) << error();
}

TEST_F(LintVerbTest, ABundleThatCannotBeReadExitsTwo) {
    EXPECT_EQ(lint(quoted(folder_ / "nothing-here")), 2);
    EXPECT_NE(error().find("nothing-here"), std::string::npos) << error();
    std::filesystem::create_directories(folder_ / "empty");
    // A folder that exists but holds no bundle gets the same status as one that is missing, not a
    // list of findings.
    EXPECT_EQ(lint(quoted(folder_ / "empty")), 2);
    EXPECT_EQ(output(), "");
    writeBasics();
    // The bundle itself is fine here, so the status can only come from the device root.
    EXPECT_EQ(lint(quoted(bundle()), "--root " + quoted(folder_ / "no-such-root")), 2);
}

TEST_F(LintVerbTest, NoEntryIsAnError) {
    // writeBasics() is not used because it would write the entry plist that has to be absent.
    write("Resources/Info.plist", kInfo);
    write("Resources/Root.plist", page(kSwitch));
    int status = 0;
    json list = findings(&status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(withCode(list, "entry").size(), 1u) << list.dump(1);
    EXPECT_NE(withCode(list, "entry")[0]["message"].get<std::string>().find("no entry plist"), std::string::npos);
}

TEST_F(LintVerbTest, DeviceRootFindsImagesByAbsolutePath) {
    writeBasics(kSwitch + ", { cell = PSLinkCell; label = Pic; icon = \"/System/Library/icons/pic.png\"; }");
    EXPECT_TRUE(withCode(findings(), "image-missing").empty());  // not judged without a device root
    // The root must exist, or the run would end with status 2. It is empty, so the image is now
    // looked for and not found.
    std::filesystem::create_directories(folder_ / "root");
    // A missing image is a warning, so the status stays 0 and the finding has to be looked up in
    // the output.
    EXPECT_EQ(lint(quoted(bundle()), "--json --root " + quoted(folder_ / "root")), 0);
    EXPECT_EQ(withCode(json::parse(output())["findings"], "image-missing").size(), 1u) << output();
    // The row asks for pic.png and only the @2x file is there; a scaled version is enough.
    test::writeText(folder_ / "root/System/Library/icons/pic@2x.png", "x");
    EXPECT_EQ(lint(quoted(bundle()), "--json --root " + quoted(folder_ / "root")), 0);
    EXPECT_TRUE(withCode(json::parse(output())["findings"], "image-missing").empty()) << output();
}

// The real bundles: every one is read without a crash, and the faults they really have are
// found where they are.
TEST_F(LintVerbTest, RealBundlesAreReadAndTheirFaultsFound) {
    // Paths below the fixtures folder. Some bundles lie in a subfolder of their project, and the
    // name with that subfolder is also the key to use in `results`.
    const char* bundles[] = {"01-resolutionsetter",     "02-rescale",          "03-anispeed",
                             "04-betteralarm/preferences", "05-sshicon/Settings", "06-panoenabler/Preferences",
                             "07-photicon/preferences", "08-wificarrier/preferences", "09-axolotl/Preferences",
                             "10-ablaze/Preferences"};
    // Looking up a name that was not linted adds a null entry without findings, so a mistyped key
    // shows up below as a wrong count.
    std::map<std::string, json> results;
    for (const char* name : bundles) {
        int status = lint(quoted(test::dataPath(std::string("fixtures/bundles/") + name)), "--json");
        // Errors are expected in some of these bundles, so 1 is as good as 0. Status 2, or that of
        // a crash, is a failure.
        EXPECT_TRUE(status == 0 || status == 1) << name << " exited " << status << ": " << error();
        results[name] = json::parse(output())["findings"];
    }
    // The unterminated value in the English Root.strings: the whole table is lost.
    auto parse = withCode(results["02-rescale"], "strings-parse");
    // Guards the indexing below, which is undefined on an empty vector.
    ASSERT_EQ(parse.size(), 1u) << results["02-rescale"].dump(1);
    EXPECT_EQ(parse[0]["file"], "Resources/en.lproj/Root.strings");
    EXPECT_EQ(parse[0]["line"], 31);
    // A key only the German Localizable.strings has.
    auto missing = withCode(results["02-rescale"], "strings-missing");
    ASSERT_EQ(missing.size(), 1u);
    // Reported on the file that lacks the key. English is the one that falls short here, so the
    // comparison works in both directions and not only from English to the others.
    EXPECT_EQ(missing[0]["file"], "Resources/en.lproj/Localizable.strings");
    EXPECT_NE(missing[0]["message"].get<std::string>().find("CUSTOM_VALUES_SAVED"), std::string::npos);
    // A class name written as a cell type.
    auto unknown = withCode(results["06-panoenabler/Preferences"], "cell-unknown");
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0]["file"], "Resources/UI.plist");
    // Slider and text rows of one setting that disagree on its default.
    EXPECT_EQ(withCode(results["06-panoenabler/Preferences"], "key-conflict").size(), 8u);
    // Pages only the bundle's code opens (buttons with showController:).
    EXPECT_EQ(withCode(results["06-panoenabler/Preferences"], "unreachable").size(), 3u);
    // The icons were not copied into the fixtures, so every icon a plist names is missing.
    EXPECT_EQ(withCode(results["04-betteralarm/preferences"], "image-missing").size(), 5u);
    // No Info.plist committed.
    EXPECT_EQ(withCode(results["08-wificarrier/preferences"], "info-missing").size(), 1u);
    // Nothing else is an error in any of them.
    for (const auto& [name, list] : results) {
        for (const json& finding : list) {
            if (finding["severity"] == "error") {
                EXPECT_EQ(finding["code"], "strings-parse") << name << ": " << finding.dump();
            }
        }
    }
}

}  // namespace
}  // namespace ovp
