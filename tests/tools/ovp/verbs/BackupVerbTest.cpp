// `ovp backup`: the backup pages driven from the command line on a tweak bundle with a backups
// row: what each verb prints, the files it leaves, and one clear line with nothing changed for
// every failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/plist/PropertyList.h"
#include "src/backup/OvPShareString.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/CommandLine.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::item;
using test::quoted;
// Runs the built command through the shell on a generated tweak bundle and a temporary device
// root, then checks exit status, printed text and files. SetUp writes the bundle and works out
// where the preference file and the backups belong; a test then seeds files, calls backup() and
// reads out(), err() or the files. A run overwrites the captured output of the one before, so a
// test has to look at it before the next call. The captures lie outside the device root, which
// keeps them out of deviceFiles().
const std::string& ovp = test::ovpCommand();
constexpr const char* kTweak = test::CoreTestBundle::kIdentifier;

class BackupVerbTest : public ::testing::Test {
protected:
    // One switch row stores `enabled`, and one backups row names the defaults and a further backup
    // folder. The two rows post different notifications, so the printed lines tell which row
    // posted and in what order.
    void SetUp() override {
        files.addPage("Root", {
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Enabled")}, {"key", Value("enabled")},
                  {"defaults", Value(kTweak)}, {"PostNotification", Value("com.example.tweak/changed")}}),
            item({{"cell", Value("PSLinkCell")}, {"label", Value("Backups")},
                  {"detail", Value("OvPBackupListViewController")}, {"defaultsPath", Value("defaults.plist")},
                  {"additionalDirectories", Value(Array{Value("/var/mobile/Shared")})},
                  {"PostNotification", Value("com.example.tweak/defaults")}}),
        });
        // The defaults hold true, the opposite of the false that the defaults test writes first,
        // so a run that changed nothing would be noticed.
        files.writePlist("defaults.plist", Dictionary{{"enabled", Value(true)}});
        // Only paths are set here. writeSettings() makes the preference folder when a test wants
        // one, and the backups folder is left for the command to make.
        preferences = root / "var/mobile/Library/Preferences/com.example.tweak.plist";
        backups = root / "var/mobile/Library/Preferences/OvPreferences/Backups/com.example.tweak";
    }
    // Returns the shell's status, 0 for success. Arguments reach the shell as they are, so callers
    // quote paths and names. The redirections empty both capture files even when the command
    // prints nothing.
    int backup(const std::string& arguments, const std::string& input = "") {
        std::string command = ovp + " backup " + arguments + " --root " + quoted(root.path()) + " > " +
                              quoted(output / "out.txt") + " 2> " + quoted(output / "err.txt");
        // With empty input there is no redirection and the command inherits the test's own
        // standard input, so a test of reading from standard input must pass some text.
        if (!input.empty()) {
            test::writeText(output / "in.txt", input);
            command += " < " + quoted(output / "in.txt");
        }
        return test::shell(command);
    }
    std::string bundle() { return quoted(files.path()); }
    std::string out() { return test::readText(output / "out.txt"); }
    std::string err() { return test::readText(output / "err.txt"); }
    void writeSettings(bool enabled) {
        std::filesystem::create_directories(preferences.parent_path());
        test::writeBytes(preferences, plist({{"enabled", Value(enabled)}}));
    }
    // The result is dereferenced directly, so callers pass only dictionaries that can be written
    // as a property list.
    static Bytes plist(const Dictionary& settings) { return *PropertyList::write(Value(settings), PropertyListFormat::Xml); }
    // Takes the settings as raw bytes rather than a dictionary, so that a failure case can wrap
    // bytes that are no property list. Another `tweak` makes a backup that belongs to a different
    // bundle.
    static std::string shareString(const std::string& name, const Bytes& settings, const std::string& tweak = kTweak) {
        OvPBackupBundle bundle;
        bundle.name = name;
        bundle.bundle = tweak;
        bundle.plist = settings;
        return *OvPShareString::encode(bundle);
    }
    // The files under the device root, to see that a failure changed nothing.
    std::vector<std::string> deviceFiles() {
        std::vector<std::string> found;
        // The directory iterator would throw on a root that does not exist; that counts as no
        // files.
        if (!std::filesystem::exists(root.path())) return found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
            // Leaves out paths with a part that starts with a dot. The search covers the full
            // path, the root's own part included.
            if (entry.is_regular_file() && entry.path().string().find("/.") == std::string::npos) {
                // Path and content go into one string, so comparing two lists shows a file that
                // was added, removed, renamed or rewritten. Empty folders are not recorded.
                found.push_back(std::filesystem::relative(entry.path(), root.path()).string() + "=" +
                                test::readText(entry.path()));
            }
        }
        // Directory iteration has no fixed order, so two equal trees could otherwise compare as
        // different.
        std::sort(found.begin(), found.end());
        return found;
    }

    test::TemporaryFolder root, output;
    test::CoreTestBundle files;
    std::filesystem::path preferences, backups;
};

TEST_F(BackupVerbTest, CreateListRestoreAndDeleteGoThroughThePages) {
    writeSettings(false);
    // A slash cannot stand in a file name, so the name is stored with a dash. The command prints
    // the stored name, which is the one restore and delete take below.
    ASSERT_EQ(backup("create " + bundle() + " 'Before/after'"), 0) << err();
    EXPECT_EQ(out(), "Before-after\n");
    EXPECT_EQ(test::readBytes(backups / "Before-after.plist"), test::readBytes(preferences));
    // This folder is the one the backups row lists in `additionalDirectories`; a backup found
    // there is listed but marked read-only.
    std::filesystem::create_directories(root / "var/mobile/Shared");
    test::writeBytes(root / "var/mobile/Shared/Theirs.plist", plist({}));

    ASSERT_EQ(backup("list " + bundle() + " --json"), 0) << err();
    auto listed = nlohmann::json::parse(out());
    EXPECT_EQ(listed["tweak"], kTweak);
    EXPECT_EQ(listed["restoresDefaults"], true);
    ASSERT_EQ(listed["backups"].size(), 2u);
    EXPECT_EQ(listed["backups"][0]["name"], "Before-after");
    EXPECT_EQ(listed["backups"][0]["readOnly"], false);
    EXPECT_EQ(listed["backups"][1]["name"], "Theirs");
    EXPECT_EQ(listed["backups"][1]["readOnly"], true);

    // The preference file now says true and the backup false, so equal bytes after the restore can
    // only come from the backup.
    writeSettings(true);
    ASSERT_EQ(backup("restore " + bundle() + " Before-after"), 0) << err();
    EXPECT_EQ(test::readBytes(preferences), test::readBytes(backups / "Before-after.plist"));
    // The settings page's rows, refreshed, post their notifications.
    EXPECT_EQ(out(), "com.example.tweak/changed\ncom.example.tweak/defaults\n");

    // The refusal has to leave the file in place as well as report it, hence the check on the disk
    // after the message.
    EXPECT_NE(backup("delete " + bundle() + " Theirs"), 0);
    EXPECT_NE(err().find("read-only"), std::string::npos) << err();
    EXPECT_TRUE(std::filesystem::exists(root / "var/mobile/Shared/Theirs.plist"));
    ASSERT_EQ(backup("delete " + bundle() + " Before-after"), 0) << err();
    EXPECT_FALSE(std::filesystem::exists(backups / "Before-after.plist"));
}

TEST_F(BackupVerbTest, ImportPrintsTheStoredNameFromTheArgumentOrStandardInput) {
    const Bytes settings = plist({{"enabled", Value(true)}});
    const std::string text = shareString("Shared", settings);
    ASSERT_EQ(backup("import " + bundle() + " " + quoted(text)), 0) << err();
    EXPECT_EQ(out(), "Shared\n");
    // The same string again meets the stored "Shared", so the new one becomes "Shared (1)" instead
    // of replacing it. The added newline, as a pipe would often bring, must not spoil the
    // decoding.
    ASSERT_EQ(backup("import " + bundle(), text + "\n"), 0) << err();
    EXPECT_EQ(out(), "Shared (1)\n");
    EXPECT_EQ(test::readBytes(backups / "Shared (1).plist"), settings);
}

TEST_F(BackupVerbTest, DefaultsRestoresTheDefaultsAndPrintsThePosts) {
    writeSettings(false);
    ASSERT_EQ(backup("defaults " + bundle()), 0) << err();
    EXPECT_EQ(test::readBytes(preferences), test::readBytes(files.path() / "defaults.plist"));
    // The backups row's own notification at once, then those of the refreshed settings page.
    EXPECT_EQ(out(), "com.example.tweak/defaults\ncom.example.tweak/changed\ncom.example.tweak/defaults\n");
}

TEST_F(BackupVerbTest, EveryFailureIsOneLineAndChangesNothing) {
    writeSettings(false);
    ASSERT_EQ(backup("create " + bundle() + " Kept"), 0) << err();
    // The create case runs with no preference file on the device, and a failing restore that wrote
    // one would show up as an extra entry against `before`.
    std::filesystem::remove(preferences);
    // Taken once, after all the setup. Each case is compared with this same list, so the first
    // failure message names the case that changed something.
    const auto before = deviceFiles();
    const struct {
        std::string arguments;
        std::string said;
    } cases[] = {
        {"create " + bundle() + " Kept", "ERROR copying backup: ["},
        {"create " + bundle() + " ''", "cannot be a backup name"},
        {"create " + bundle() + " ..", "cannot be a backup name"},
        {"restore " + bundle() + " Missing", "no backup named \"Missing\""},
        {"delete " + bundle() + " Missing", "no backup named \"Missing\""},
        {"import " + bundle() + " not-a-share-string", "not Base64"},
        {"import " + bundle() + " " + quoted(shareString("N", plist({}), "com.other.tweak")), "Invalid Backup"},
        {"import " + bundle() + " " + quoted(shareString("N", Bytes{'x'})), "settings are not a property list"},
        {"restore /nonexistent/bundle Kept", "/nonexistent/bundle"},
    };
    for (const auto& item : cases) {
        EXPECT_NE(backup(item.arguments), 0) << item.arguments;
        const std::string said = err();
        // Exactly one newline: a message without a line end fails here just as one spread over
        // several lines does.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << item.arguments << ": " << said;
        EXPECT_NE(said.find(item.said), std::string::npos) << item.arguments << ": " << said;
        EXPECT_EQ(out(), "") << item.arguments;
        EXPECT_EQ(deviceFiles(), before) << item.arguments;
    }

    // The restore of a backup whose settings are damaged keeps the preference file.
    writeSettings(true);
    const auto settings = test::readText(preferences);
    // Overwrites the stored backup itself, so the name is still found and the restore fails only
    // once it deals with the content.
    test::writeText(backups / "Kept.plist", "damaged");
    EXPECT_NE(backup("restore " + bundle() + " Kept"), 0);
    EXPECT_NE(err().find("ERROR restoring backup: ["), std::string::npos) << err();
    EXPECT_EQ(test::readText(preferences), settings);
}

TEST_F(BackupVerbTest, DefaultsNeedsADefaultsPath) {
    // Writes the Root page with a backups row that has no `defaultsPath`. The defaults.plist from
    // SetUp still lies in the bundle, so its presence alone must not be enough.
    files.addPage("Root", {item({{"cell", Value("PSLinkCell")}, {"label", Value("Backups")},
                                 {"detail", Value("OvPBackupListViewController")}})});
    writeSettings(false);
    const auto settings = test::readText(preferences);
    EXPECT_NE(backup("defaults " + bundle()), 0);
    EXPECT_NE(err().find("names no defaults"), std::string::npos) << err();
    EXPECT_EQ(test::readText(preferences), settings);
}

}  // namespace
}  // namespace ovp
