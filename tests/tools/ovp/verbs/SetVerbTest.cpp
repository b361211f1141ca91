// `ovp set`: one row write through the bundle's page, the notifications it printed, and one
// clear line with nothing written for every kind of wrong input.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"
#include "tests/support/CommandLine.h"

namespace ovp {
namespace {

using test::item;
using test::quoted;
// The built command writes a preference under a temporary device root, and the test process then
// reads it back through PreferenceStore. Both sides must point at the same root: the command gets
// it through --root, the test process through DeviceRoot::setRoot. Captured output goes to a
// separate folder, so it does not mix with the device files. Every write in the fixture's tests
// goes to one domain, which lets a single read show whether anything was stored.
const std::string& ovp = test::ovpCommand();
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;

class SetVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This affects only the test process and is needed by stored(). The command is a separate
        // process and does not see it.
        DeviceRoot::setRoot(root.path());
        // One row for each way of reading a value. The slider's limits, the segment's listed
        // values and the title row, which takes none, each give a wrong-input case below, and only
        // the first two keyed rows name a notification.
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
        });
        // Reachable only with --plist Other. Its different notification name shows that the row's
        // own post is printed.
        files.addPage("Other", {item({{"cell", Value("PSSwitchCell")}, {"label", Value("Only")},
                                      {"key", Value("only")}, {"defaults", Value(kDomain)},
                                      {"PostNotification", Value("com.example.tweak/other")}})});
    }
    // The arguments are pasted unquoted so that one string can hold a key, a value and options. A
    // value with a space needs its own quotes, as in 'Ada Lovelace'.
    int set(const std::string& arguments) {
        return test::shell(ovp + " set " + quoted(files.path()) + " " + arguments + " --root " + quoted(root.path()) +
                           " > " + quoted(output / "out.txt") + " 2> " + quoted(output / "err.txt"));
    }
    std::string out() { return test::readText(output / "out.txt"); }
    std::string err() { return test::readText(output / "err.txt"); }
    // A failed read comes back as an empty dictionary, so "nothing stored" and "no file" look the
    // same to the tests.
    static Dictionary stored() {
        auto content = PreferenceStore::read(kDomain);
        return content ? *content : Dictionary();
    }
    test::TemporaryFolder root, output;
    test::CoreTestBundle files;
};

TEST_F(SetVerbTest, WritesTheRowAsItsKindReadsTheValueAndPrintsThePosts) {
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
        {"name 'Ada Lovelace'", "name", Value("Ada Lovelace"), ""},
        {"only false --plist Other", "only", Value(false), "com.example.tweak/other\n"},
    };
    // The cases share one root and build on each other: "speed 7" overwrites the 2.5 stored just
    // before it. Each case therefore checks only its own key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        ASSERT_EQ(set(c.arguments), 0) << err();
        EXPECT_EQ(stored().get(c.key), c.stored);
        // The whole output is compared, so a row without a notification must print nothing at all.
        EXPECT_EQ(out(), c.printed);
    }
}

TEST_F(SetVerbTest, WrongInputIsOneLineAndWritesNothing) {
    const struct {
        std::string arguments;
        const char* says;
    } cases[] = {
        {"enabled maybe", "true or false"},
        {"speed fast", "not a number"},
        {"speed 11", "outside"},
        {"mode 2", "listed values"},
        {"version 3", "takes no value"},
        {"missing 1", "no row with the key \"missing\""},
        {"only true --plist Absent", "Absent"},
    };
    // Nothing is cleared between cases. A stray write by one would make the emptiness check fail
    // there and in those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_NE(set(c.arguments), 0);
        const std::string message = err();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // Exactly one line end means one message, with no usage text or second error after it.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_TRUE(stored().empty());
    }
    // Calls the shell directly because set() always passes the fixture's existing bundle.
    EXPECT_NE(test::shell(ovp + " set " + quoted(root / "no-bundle") + " enabled true --root " + quoted(root.path()) +
                          " 2> " + quoted(output / "err.txt")),
              0);
    EXPECT_NE(err().find("no-bundle"), std::string::npos) << err();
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
    auto before = DeviceRoot::root();
    DeviceRoot::setRoot(root.path());
    auto stored = PreferenceStore::read("com.example.exampleprefs");
    // The root is process-wide, so it is put back before the assertion below, which could leave
    // the test early.
    DeviceRoot::setRoot(before);
    ASSERT_TRUE(stored);
    // The refused "purple" came after "light", so finding "light" also shows that a refusal leaves
    // the stored value alone.
    EXPECT_EQ(stored->get("theme"), Value("light"));
}

}  // namespace
}  // namespace ovp
