// `ovp run` through the built binary on the example bundle: one screen line per event with the
// screen the preview would show, the page's clock moved only by "advance", a language chosen by
// --lang, and a bad event reported in its line and in the exit status. A swipe-to-delete
// removes a backup and a locked row refuses it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CommandLine.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using nlohmann::json;
using test::quoted;
using test::shell;
// The tests write a JSON array of events into a temporary folder, run the built binary on it
// through the shell, and parse the redirected standard output into one JSON value per screen.
// run() comes first in each check, because lines() and error() read the files that its
// redirections left, and the next run overwrites them. The device root sits in the same folder and
// outlives a single run, so stored preferences carry over within a test unless the test removes
// them. Screens are indexed in event order, so screens[n] is the state after event n.
const std::string& ovp = test::ovpCommand();

class RunVerbTest : public ::testing::Test {
protected:
    // Returns the command's exit status. The extra text goes into the command line unquoted so
    // that it can hold several options, which means a path inside it has to be quoted by the
    // caller. The events are not checked here, so malformed text can be passed on purpose.
    int run(const std::string& events, const std::string& extra = "") {
        test::writeText(folder_ / "events.json", events);
        return shell(ovp + " run " + quoted(std::string(OVP_SOURCE_DIR) + "/examples/ExamplePrefs") + " " +
                     quoted(folder_ / "events.json") + " --root " + quoted(folder_ / "root") + " " + extra + " > " +
                     quoted(folder_ / "out.txt") + " 2> " + quoted(folder_ / "err.txt"));
    }
    // Each output line has to be a complete JSON document: json::parse throws on anything else, a
    // blank line included, and the test then fails. Empty output gives an empty vector.
    std::vector<json> lines() {
        std::vector<json> screens;
        std::istringstream out(test::readText(folder_ / "out.txt"));
        for (std::string line; std::getline(out, line);) screens.push_back(json::parse(line));
        return screens;
    }
    std::string error() { return test::readText(folder_ / "err.txt"); }

    // Finds the first row with the key, searching the groups in order. The screen is const, so
    // "groups" and each group's "rows" have to be present; only "key" may be absent, and value()
    // then falls back to an empty string.
    static json row(const json& screen, const std::string& key) {
        for (const json& group : screen["groups"]) {
            for (const json& candidate : group["rows"]) {
                if (candidate.value("key", std::string()) == key) return candidate;
            }
        }
        // A JSON null stands for "no such row". Indexing the returned temporary with a field name
        // gives null again, so a comparison with an expected value fails in the ordinary way
        // instead of throwing.
        return nullptr;
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's root or output.
    test::TemporaryFolder folder_;
};

TEST_F(RunVerbTest, EachEventPrintsTheScreenAfterIt) {
    ASSERT_EQ(run(R"([{"type": "switch", "section": 0, "row": 0},
                      {"type": "advance", "seconds": 1},
                      {"type": "switch", "section": 0, "row": 0},
                      {"type": "tap", "section": 3, "row": 0},
                      {"type": "back"}])"),
              0)
        << error();
    const auto screens = lines();
    // An ASSERT, since the indexing below would run past the vector if a line were missing.
    ASSERT_EQ(screens.size(), 5u);
    for (const json& screen : screens) EXPECT_EQ(screen["ok"], true) << screen.dump();
    // The group toggle hides its group's other rows, and the store has the value.
    EXPECT_EQ(row(screens[0], "enabled")["on"], false);
    EXPECT_EQ(screens[0]["groups"][0]["rows"].size(), 1u);
    EXPECT_EQ(screens[0]["preferences"][0]["content"]["enabled"], false);
    // Nothing is posted until the clock moves past the debounce.
    EXPECT_TRUE(screens[0]["notifications"].empty());
    // The size is asserted before element 0 is read. The one second of the advance event is enough
    // for the post that was still pending on screen 0.
    ASSERT_EQ(screens[1]["notifications"].size(), 1u);
    EXPECT_EQ(screens[1]["notifications"][0]["name"], "com.example.exampleprefs/changed");
    EXPECT_FALSE(screens[1]["notifications"][0].contains("time")) << "wall-clock times would differ run to run";
    EXPECT_EQ(row(screens[2], "enabled")["on"], true);
    EXPECT_EQ(screens[3]["navigation"]["title"], "Advanced");
    EXPECT_EQ(screens[4]["navigation"]["title"], "Example");

    // The same events give the same lines.
    const std::string first = test::readText(folder_ / "out.txt");
    // The first run left its switch writes in this root. The second has to start from the same
    // empty state, or its screens could differ for that reason alone.
    std::filesystem::remove_all(folder_ / "root");
    // The argument is read in full before run() rewrites events.json with the same text. The first
    // output was copied above because this run replaces out.txt.
    ASSERT_EQ(run(test::readText(folder_ / "events.json")), 0) << error();
    EXPECT_EQ(test::readText(folder_ / "out.txt"), first);
}

// A good event follows the bad one, which shows that the failure neither stops the run nor is
// forgotten by the exit status: two lines come out, only the first has "ok" false, and the status
// is still not 0.
TEST_F(RunVerbTest, AnEventThatCannotApplyIsReportedInItsLineAndTheExitStatus) {
    EXPECT_NE(run(R"([{"type": "tap", "section": 9, "row": 9}, {"type": "switch", "section": 0, "row": 0}])"), 0);
    const auto screens = lines();
    ASSERT_EQ(screens.size(), 2u) << "the run goes on after a bad event";
    EXPECT_EQ(screens[0]["ok"], false);
    EXPECT_NE(screens[0]["error"].get<std::string>().find("no row 9 of group 9"), std::string::npos);
    EXPECT_EQ(screens[1]["ok"], true);
    EXPECT_NE(error().find("1 of 2 events could not apply"), std::string::npos) << error();
}

// Swipe-to-delete for scripts: the backup list's backups carry "deletable" and take "delete";
// its locked rows refuse it.
TEST_F(RunVerbTest, DeleteRemovesABackupAndALockedRowRefusesIt) {
    // Event 1 opens the Backups page, events 2 to 4 create a backup named "Mine" through the
    // alert, event 5 deletes it, and event 6 tries the same on a row of section 0. That last
    // refusal alone accounts for the expected status of 1.
    EXPECT_EQ(run(R"([{"type": "switch", "section": 0, "row": 0},
                      {"type": "tap", "section": 3, "row": 2},
                      {"type": "tap", "section": 0, "row": 0},
                      {"type": "alertText", "index": 0, "text": "Mine"},
                      {"type": "alert", "index": 0},
                      {"type": "delete", "section": 1, "row": 0},
                      {"type": "delete", "section": 0, "row": 0}])"),
              1);
    const auto screens = lines();
    ASSERT_EQ(screens.size(), 7u);
    for (size_t index = 0; index < 6; ++index) EXPECT_EQ(screens[index]["ok"], true) << screens[index].dump();
    // Looks rows up by title, the text typed into the alert, where row() goes by key. Null again
    // means that no row matched, which the checks below use both ways.
    auto rowTitled = [](const json& screen, const std::string& title) -> json {
        for (const json& group : screen["groups"]) {
            for (const json& candidate : group["rows"]) {
                if (candidate["title"] == title) return candidate;
            }
        }
        return nullptr;
    };
    EXPECT_EQ(screens[1]["navigation"]["title"], "Backups");
    EXPECT_EQ(rowTitled(screens[1], "Create New Backup")["deletable"], false);
    const json mine = rowTitled(screens[4], "Mine");
    // Stops here if the backup was never listed, because reading a field of a const null throws.
    // It also gives the later absence checks their meaning: the row did exist before the delete.
    ASSERT_TRUE(mine.is_object()) << screens[4].dump();
    EXPECT_EQ(mine["deletable"], true);
    // Ties the row to the delete event, which aimed at section 1, row 0.
    EXPECT_EQ(mine["section"], 1);
    EXPECT_TRUE(rowTitled(screens[5], "Mine").is_null()) << "the deleted backup's row is still shown";
    EXPECT_EQ(screens[6]["ok"], false);
    EXPECT_NE(screens[6]["error"].get<std::string>().find("cannot be deleted"), std::string::npos) << screens[6]["error"];
    EXPECT_TRUE(rowTitled(screens[6], "Create New Backup").is_object());
    bool found = false;
    // Searches the whole tree by file name, so the check does not depend on where backups are
    // kept. The iterator throws if the root folder does not exist.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ / "root")) {
        found = found || entry.path().filename() == "Mine.plist";
    }
    EXPECT_FALSE(found) << "Mine.plist is still on the device root";
}

TEST_F(RunVerbTest, LangShowsTheBundlesOtherLanguage) {
    // The only event is a "back" with no page opened before it, so status 1 is expected, yet its
    // line still carries the screen that the language checks read.
    ASSERT_EQ(run(R"([{"type": "back"}])", "--lang de"), 1);
    const auto screens = lines();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]["language"]["current"], "de");
    // JSON arrays compare in order, so this also fixes the order of the languages.
    EXPECT_EQ(screens[0]["language"]["available"], json::array({"de", "en"}));
    EXPECT_EQ(row(screens[0], "enabled")["title"], "Aktiviert");
}

// The bundle's own code answers through the stand-in file: the theme row's titles data source.
TEST_F(RunVerbTest, StandInsAnswerForTheBundlesCode) {
    // Advancing by zero seconds gives one screen to inspect without touching a row.
    const std::string events = R"([{"type": "advance", "seconds": 0}])";
    ASSERT_EQ(run(events, "--standins " + quoted(std::string(OVP_SOURCE_DIR) + "/examples/ExamplePrefs/standins.plist")),
              0)
        << error();
    auto screens = lines();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(row(screens[0], "theme")["detail"], "Follow the System") << row(screens[0], "theme").dump();
    ASSERT_EQ(run(events), 0) << error();
    screens = lines();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_NE(row(screens[0], "theme")["detail"], "Follow the System");
    EXPECT_NE(run(events, "--standins " + quoted(folder_ / "missing.plist")), 0);
}

TEST_F(RunVerbTest, BadInputIsOneLineAndNoScreen) {
    struct Case {
        const char* events;
        const char* extra;
        const char* message;
    };
    // Each case has one thing wrong. The first two have bad events and no options; the last two
    // have a valid empty array and a bad option, so the message can only come from the option.
    const Case cases[] = {
        {"not json", "", "is not JSON"},
        {R"({"type": "tap"})", "", "holds no array of events"},
        {"[]", "--lang ../x", "is not a language code"},
        {"[]", "--plist Missing", "Missing"},
    };
    for (const Case& test : cases) {
        EXPECT_NE(run(test.events, test.extra), 0) << test.events;
        EXPECT_NE(error().find(test.message), std::string::npos) << test.events << ": " << error();
        // The loop variable is also called test, but a name before :: is looked up only among
        // namespaces, types and templates, so this still reaches the helper.
        EXPECT_TRUE(test::readText(folder_ / "out.txt").empty()) << test.events;
    }
}

}  // namespace
}  // namespace ovp
