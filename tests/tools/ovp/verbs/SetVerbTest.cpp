// `ovp set`: one row write through the bundle's page, the notifications it printed, and one
// clear line with nothing written for every kind of wrong input.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"
#include "tests/support/CommandLine.h"

namespace ovp {
namespace {

using test::item;
using test::quoted;
// Most tests here build a small bundle in a temporary folder, run the built binary on one row, and
// compare three results: the notification names on standard output, the message on standard error,
// and the preference store read back inside the test process. The binary learns the device root
// from --root while the reads go through DeviceRoot, so both have to name the same folder. The
// last two tests have no fixture and use the example bundle, setting up their own root and
// command.
const std::string& ovp = test::ovpCommand();
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;

class SetVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This points the test process at the folder that set() passes as --root. Without it
        // stored() would read some other root.
        DeviceRoot::setRoot(root.path());
        // Each row serves particular cases: Speed has a range, Mode has values with titles,
        // Version is a row that takes no value, and Steps is segmented. Slashed and Dotted have
        // domains that cannot serve as a preference file's name, for the test of writes that do
        // not land. Mode, Name and Steps have no PostNotification, so a write to them prints
        // nothing.
        files.addPage("Root", {
            item({{"cell", Value("PSGroupCell")}, {"label", Value("General")}}),
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Enabled")}, {"key", Value("enabled")},
                  {"defaults", Value(kDomain)}, {"PostNotification", Value("com.example.tweak/changed")}}),
            item({{"cell", Value("PSSliderCell")}, {"label", Value("Speed")}, {"key", Value("speed")},
                  {"defaults", Value(kDomain)}, {"min", Value(0)}, {"max", Value(10)},
                  {"PostNotification", Value("com.example.tweak/changed")}}),
            item({{"cell", Value("PSSegmentCell")}, {"label", Value("Mode")}, {"key", Value("mode")},
                  {"defaults", Value(kDomain)}, {"validValues", Value(Array{Value(0), Value(1)})},
                  {"validTitles", Value(Array{Value("Off"), Value("On")})}}),
            item({{"cell", Value("PSEditTextCell")}, {"label", Value("Name")}, {"key", Value("name")},
                  {"defaults", Value(kDomain)}}),
            item({{"cell", Value("PSTitleValueCell")}, {"label", Value("Version")}, {"key", Value("version")},
                  {"defaults", Value(kDomain)}}),
            item({{"cell", Value("PSSliderCell")}, {"label", Value("Steps")}, {"key", Value("steps")},
                  {"defaults", Value(kDomain)}, {"min", Value(0)}, {"max", Value(1)}, {"isSegmented", Value(true)},
                  {"segmentCount", Value(4)}}),
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Slashed")}, {"key", Value("slashed")},
                  {"defaults", Value("com/example")}, {"PostNotification", Value("com.example.tweak/changed")}}),
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Dotted")}, {"key", Value("dotted")},
                  {"defaults", Value("..")}, {"PostNotification", Value("com.example.tweak/changed")}}),
        });
        // A second page, with a key and a notification of its own, so a case can tell that --plist
        // chose the page.
        files.addPage("Other", {item({{"cell", Value("PSSwitchCell")}, {"label", Value("Only")},
                                      {"key", Value("only")}, {"defaults", Value(kDomain)},
                                      {"PostNotification", Value("com.example.tweak/other")}})});
    }
    // The arguments reach the shell unquoted, so one string can hold the key, the value and
    // options, and a value with a space carries its own quotes, as 'Ada Lovelace' does.
    int set(const std::string& arguments) {
        return test::shell(ovp + " set " + quoted(files.path()) + " " + arguments + " --root " + quoted(root.path()) +
                           " > " + quoted(output / "out.txt") + " 2> " + quoted(output / "err.txt"));
    }
    std::string out() { return test::readText(output / "out.txt"); }
    std::string err() { return test::readText(output / "err.txt"); }
    std::filesystem::path preferenceFile() const {
        return root / ("var/mobile/Library/Preferences/" + std::string(kDomain) + ".plist");
    }
    // A read that yields no content becomes an empty dictionary, so "nothing was written" can be
    // tested with empty() whether or not a file exists.
    static Dictionary stored() {
        auto content = PreferenceStore::read(kDomain);
        return content ? *content : Dictionary();
    }
    // The captured output has a folder of its own, so the redirections never put files on the
    // device root.
    test::TemporaryFolder root, output;
    test::CoreTestBundle files;
};

TEST_F(SetVerbTest, WritesTheRowAsItsKindReadsTheValueAndPrintsThePosts) {
    // Mode accepts a value or its title: "On" is the second title, so the second value, 1, is
    // stored. Steps has four segments from 0 to 1, each 0.25 wide: 0.3 is nearest to 0.25, and 0.9
    // is nearest to 1.0. The 0.3 for Speed is expected as the float 0.3f widened to double, which
    // is not equal to the double 0.3.
    const struct {
        const char* arguments;
        const char* key;
        Value stored;
        const char* printed;
    } cases[] = {
        {"enabled true", "enabled", Value(true), "com.example.tweak/changed\n"},
        {"speed 2.5", "speed", Value(2.5), "com.example.tweak/changed\n"},
        {"speed 7", "speed", Value(7), "com.example.tweak/changed\n"},
        {"mode 1", "mode", Value(1), ""},
        {"mode On", "mode", Value(1), ""},
        // A slider keeps a float, and a segmented one snaps to its steps.
        {"speed 0.3", "speed", Value(static_cast<double>(0.3f)), "com.example.tweak/changed\n"},
        {"steps 0.3", "steps", Value(0.25), ""},
        {"steps 0.9", "steps", Value(1.0), ""},
        {"name 'Ada Lovelace'", "name", Value("Ada Lovelace"), ""},
        {"only false --plist Other", "only", Value(false), "com.example.tweak/other\n"},
    };
    // The cases share one root, so earlier values stay in the store and each case compares only
    // its own key. Speed and Mode are written more than once, which also covers overwriting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ASSERT_EQ(set(c.arguments), 0) << err();
        EXPECT_EQ(stored().get(c.key), c.stored);
        EXPECT_EQ(out(), c.printed);
    }
}

TEST_F(SetVerbTest, WrongInputIsOneLineAndWritesNothing) {
    // Speed ends at 10, so 11 is just past the range, and Mode lists only 0 and 1, so 2 is a
    // number but not a choice. "Auto" is neither a value nor a title, and its message has to list
    // both for each choice.
    const struct {
        std::string arguments;
        const char* says;
    } cases[] = {
        {"enabled maybe", "true or false"},
        {"speed fast", "not a number"},
        {"speed 11", "outside"},
        {"mode 2", "listed values"},
        {"mode Auto", "not one of them: 0 (Off), 1 (On)"},
        {"version 3", "takes no value"},
        {"missing 1", "no row with the key \"missing\""},
        {"only true --plist Absent", "Absent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_NE(set(c.arguments), 0);
        const std::string message = err();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        // No case in this test succeeds, so the store has to be empty after each one and not
        // merely unchanged.
        EXPECT_TRUE(stored().empty());
    }
    // Run by hand because set() always passes the fixture's bundle, and this case needs a bundle
    // path that does not exist.
    EXPECT_NE(test::shell(ovp + " set " + quoted(root / "no-bundle") + " enabled true --root " + quoted(root.path()) +
                          " 2> " + quoted(output / "err.txt")),
              0);
    EXPECT_NE(err().find("no-bundle"), std::string::npos) << err();
}

TEST_F(SetVerbTest, AWriteThatDidNotLandFailsWithOneLineAndPostsNothing) {
    // The order matters. The first two cases fail because of their domain. The third needs a
    // folder where the preference file belongs, and the fourth replaces that folder with a FIFO.
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"slashed true", "\"com/example\""},
        {"dotted true", "\"..\""},
        {"enabled true", "is a folder"},  // made below, before the rows of the bundle's domain
        {"speed 3", "is a FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Also creates the parent folders, which mkfifo in the next case relies on.
        if (std::string(c.says) == "is a folder") std::filesystem::create_directories(preferenceFile());
        if (std::string(c.says) == "is a FIFO") {
            // remove() takes away a folder only when it is empty, so this step depends on the
            // failed write before it having left nothing inside.
            std::filesystem::remove(preferenceFile());
            // An ordinary blocking open of a FIFO for reading waits for a writer, and there is
            // none here, so a command that treated it as a plain file could hang instead of
            // failing.
            ASSERT_EQ(::mkfifo(preferenceFile().c_str(), 0600), 0);
        }
        EXPECT_NE(set(c.arguments), 0);
        const std::string message = err();
        // rfind with position 0 can match only at the start, so this checks the prefix of the
        // message.
        EXPECT_EQ(message.rfind("ovp: set: row ", 0), 0u) << message;
        EXPECT_NE(message.find("was not stored"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(out(), "");  // nothing posted
    }
}

TEST_F(SetVerbTest, ARowWriteRenamesOntoThePreferenceFileOnce) {
    // The watch below is placed on the folder, which has to exist first. The stored name also
    // gives the last check something that the second write must keep.
    ASSERT_EQ(set("name first"), 0) << err();  // the file exists, with its folder
    // Non-blocking, so that the read loop ends with an error once the queue is empty instead of
    // waiting for more events. Close-on-exec keeps the descriptor out of the command started
    // below.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Both halves of each rename: the kernel merges identical events queued back to back.
    ASSERT_GE(::inotify_add_watch(watch, preferenceFile().parent_path().c_str(), IN_MOVED_FROM | IN_MOVED_TO), 0);
    ASSERT_EQ(set("enabled true"), 0) << err();
    size_t renames = 0;
    // The buffer is read through inotify_event pointers, so it needs that type's alignment.
    alignas(inotify_event) char buffer[16384];
    for (ssize_t count; (count = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Only renames that arrive at the preference file's own name count; other files in the
            // folder are ignored. The name is padded with null bytes, and building a string from
            // it stops at the first one.
            if ((event->mask & IN_MOVED_TO) && event->len > 0 &&
                std::string(event->name) == preferenceFile().filename().string()) {
                ++renames;
            }
            // Records vary in length: a fixed header, then len bytes of name including the
            // padding. Stepping by the header alone would land inside the name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(renames, 1u);
    // The whole dictionary is compared, so the write of "enabled" must have kept "name" from the
    // first one.
    EXPECT_EQ(stored(), (Dictionary{{"name", Value("first")}, {"enabled", Value(true)}}));
}

TEST_F(SetVerbTest, AMissingRootFolderIsCreatedAndSaid) {
    // Neither "new" nor "device" exists yet, so the command has to create two levels.
    const auto fresh = output / "new" / "device";
    ASSERT_EQ(test::shell(ovp + " set " + quoted(files.path()) + " enabled true --root " + quoted(fresh) + " > " +
                          quoted(output / "out.txt") + " 2> " + quoted(output / "err.txt")),
              0)
        << err();
    // The note belongs on standard error, leaving standard output with nothing but the
    // notification names.
    EXPECT_EQ(err(), "note: created the device root folder " + fresh.string() + "\n");
    EXPECT_EQ(out(), "com.example.tweak/changed\n");
    // stored() follows DeviceRoot, so it is pointed at the new folder for one read and then set
    // back to the fixture's.
    DeviceRoot::setRoot(fresh);
    EXPECT_EQ(stored().get("enabled"), Value(true));
    DeviceRoot::setRoot(root.path());
}

// A list row whose choices come from the bundle's code takes a choice only with the stand-in
// file that answers for that code.
TEST(SetVerbStandInsTest, ADataSourcesValuesComeFromTheStandInFile) {
    test::TemporaryFolder root;
    const std::filesystem::path example = std::filesystem::path(OVP_SOURCE_DIR) / "examples/ExamplePrefs";
    auto set = [&](const std::string& arguments) {
        return test::shell(ovp + " set " + quoted(example) + " theme " + arguments + " --root " + quoted(root.path()) +
                           " > /dev/null 2> " + quoted(root.path() / "err.txt"));
    };
    EXPECT_EQ(set("light"), 1);  // nobody lists the choices
    const std::string standIns = " --standins " + quoted(example / "standins.plist");
    EXPECT_EQ(set("light" + standIns), 0) << test::readText(root.path() / "err.txt");
    EXPECT_EQ(set("purple" + standIns), 1);
    EXPECT_NE(test::readText(root.path() / "err.txt").find("not one of them"), std::string::npos);
    // This test does not use the fixture that sets DeviceRoot, so it saves the current root,
    // switches for one read and puts it back before the assertion can leave the function.
    auto before = DeviceRoot::root();
    DeviceRoot::setRoot(root.path());
    auto stored = PreferenceStore::read("com.example.exampleprefs");
    DeviceRoot::setRoot(before);
    ASSERT_TRUE(stored);
    // The refused "purple" ran after "light", so this also shows that a refusal leaves the stored
    // choice alone.
    EXPECT_EQ(stored->get("theme"), Value("light"));
}

// The colour rows of the example's Previews page: `set` opens the page as `page` does, with the
// colour component's stand-ins, so a colour row takes a colour string (a gradient row several),
// writes it through the row's cell and posts the row's notification; `page` then shows it.
// Text the row's swatch cannot read is one line and writes nothing.
TEST(SetVerbColourRowsTest, AColourRowTakesWhatItsSwatchShows) {
    test::TemporaryFolder root;
    const std::string example = quoted(std::filesystem::path(OVP_SOURCE_DIR) / "examples/ExamplePrefs");
    const std::string options = " --plist Previews --root " + quoted(root.path());
    const std::string out = quoted(root.path() / "out.txt"), err = quoted(root.path() / "err.txt");
    // The value is quoted here because an unquoted word beginning with # would start a shell
    // comment and never reach the command.
    auto set = [&](const std::string& key, const std::string& value) {
        return test::shell(ovp + " set " + example + " " + key + " " + quoted(value) + options + " > " + out + " 2> " + err);
    };
    struct Case { const char* key; const char* value; bool taken; };
    // Six or eight hexadecimal digits are taken, and the gradient row takes several such colours
    // separated by commas. A colour name, a leading #, five digits, an empty last item and one
    // unreadable item among good ones are refused.
    const Case cases[] = {
        {"accentColor", "34C759", true},
        {"accentColor", "80FF0000", true},
        {"backdrop", "FF5E5CE6,34C759", true},
        {"accentColor", "blue", false},
        {"accentColor", "#34C759", false},
        {"accentColor", "12345", false},
        {"backdrop", "FF5E5CE6,", false},
        {"backdrop", "FF5E5CE6,green", false},
    };
    // Starts with what the page shows before any write. A taken case replaces its entry and a
    // refused one leaves it: after "80FF0000" is stored, "blue" is refused and the page must still
    // show 80FF0000.
    std::map<std::string, std::string> expected = {{"accentColor", "FF9500"}, {"backdrop", "FF5E5CE6,FF34C759"}};
    for (const Case& c : cases) {
        const int status = set(c.key, c.value);
        if (c.taken) {
            EXPECT_EQ(status, 0) << c.value << ": " << test::readText(root.path() / "err.txt");
            EXPECT_EQ(test::readText(root.path() / "out.txt"), "com.example.exampleprefs/changed\n") << c.value;
            expected[c.key] = c.value;
        } else {
            EXPECT_EQ(status, 1) << c.value;
            EXPECT_EQ(test::readText(root.path() / "out.txt"), "") << c.value;
            const std::string line = test::readText(root.path() / "err.txt");
            EXPECT_NE(line.find("set: row \"" + std::string(c.key) + "\" is a"), std::string::npos) << line;
        }
        // Reuses out.txt and err.txt, so the checks on the output of set have to come before this.
        // Both colour rows are compared after each case, which would also reveal a write that
        // changed the other row.
        ASSERT_EQ(test::shell(ovp + " page " + example + options + " --json > " + out + " 2> " + err), 0);
        const nlohmann::json page = nlohmann::json::parse(test::readText(root.path() / "out.txt"));
        for (const auto& row : page["rows"]) {
            if (row["key"] == "accentColor" || row["key"] == "backdrop") {
                EXPECT_EQ(row["value"], expected[row["key"].get<std::string>()]) << c.value << " " << row.dump();
            }
        }
    }
}

}  // namespace
}  // namespace ovp
