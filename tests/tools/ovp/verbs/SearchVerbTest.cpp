// `ovp search` through the built binary: rows found across two pages by label, footer and
// key, in two languages, each with the labels of the pages leading to it; no match and an
// unreadable bundle as failures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tests/support/CommandLine.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using nlohmann::json;
using test::quoted;
using test::shell;
// A two-page bundle is written from scratch for each test, then searched by the built command with
// its output captured in files. search() gives the exit status and leaves the text for the test to
// read, while matches() adds --json and returns the parsed match list. Page labels are keys into
// per-language string tables, so the same row is found under different words depending on --lang.
const std::string& ovp = test::ovpCommand();

class SearchVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Paths are relative to the bundle. Nothing here makes the Resources or language folders,
        // so writeText has to create them.
        auto write = [&](const std::string& relative, const std::string& text) { test::writeText(bundle_ / relative, text); };
        write("entry.plist", "{ entry = { cell = PSLinkCell; bundle = Finder; label = Finder; }; }");
        write("Resources/Info.plist", "{ CFBundleIdentifier = com.example.finder; CFBundleExecutable = Finder; }");
        // The link row's pushToPlist leads to the second page. Its label, not that page's own
        // title, is what appears in the paths checked below.
        write("Resources/Root.plist",
              "{ title = TITLE; items = ("
              " { cell = PSGroupCell; label = GENERAL; footerText = GENERAL_FOOTER; },"
              " { cell = PSSwitchCell; label = ENABLED; key = enabled; defaults = com.example.finder; },"
              " { cell = PSLinkCell; label = MORE; detail = OvPListController; pushToPlist = More; } ); }");
        write("Resources/More.plist",
              "{ title = More; items = ("
              " { cell = PSGroupCell; label = SOUNDS; },"
              " { cell = PSSwitchCell; label = CHIME; key = playChime; defaults = com.example.finder; },"
              " { cell = PSEditTextCell; label = GREETING; key = greetingText; defaults = com.example.finder; } ); }");
        // Each page has its own table, named after its plist, in each language folder. A label
        // missing from one would be searched as its raw key.
        write("Resources/en.lproj/Root.strings",
              "\"TITLE\" = \"Finder\"; \"GENERAL\" = \"General\"; \"GENERAL_FOOTER\" = \"Play a sound when found.\";"
              " \"ENABLED\" = \"Enabled\"; \"MORE\" = \"More Options\";");
        write("Resources/de.lproj/Root.strings",
              "\"TITLE\" = \"Finder\"; \"GENERAL\" = \"Allgemein\"; \"GENERAL_FOOTER\" = \"Spielt einen Ton.\";"
              " \"ENABLED\" = \"Aktiviert\"; \"MORE\" = \"Weitere Optionen\";");
        write("Resources/en.lproj/More.strings",
              "\"SOUNDS\" = \"Sounds\"; \"CHIME\" = \"Play Chime\"; \"GREETING\" = \"Greeting\";");
        // A hex escape takes in every hex digit that follows it. The letters after these are n and
        // u, so the literals need not be split.
        write("Resources/de.lproj/More.strings",
              "\"SOUNDS\" = \"T\xC3\xB6ne\"; \"CHIME\" = \"Glocke spielen\"; \"GREETING\" = \"Begr\xC3\xBC\xC3\x9Fung\";");
    }
    int search(const std::string& arguments) {
        return shell(ovp + " search " + quoted(bundle_) + " " + arguments + " > " + quoted(folder_ / "out.txt") +
                     " 2> " + quoted(folder_ / "err.txt"));
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
    // search the parse still runs, and throws if the output is empty.
    json matches(const std::string& arguments) {
        EXPECT_EQ(search(arguments + " --json"), 0) << test::readText(folder_ / "err.txt");
        return json::parse(test::readText(folder_ / "out.txt"))["matches"];
    }

    test::TemporaryFolder folder_;
    // Built from folder_, so it must stay declared after it: members are initialised in
    // declaration order.
    std::filesystem::path bundle_ = folder_ / "Finder";
};

TEST_F(SearchVerbTest, FindsLabelsFootersAndKeysAcrossPagesWithTheirPath) {
    // "play" meets the footer "Play a sound when found." on the first page, and both "Play Chime"
    // and playChime on the second, whatever the case. That makes two matches, in page order.
    json found = matches("play --lang en");
    ASSERT_EQ(found.size(), 2u) << found.dump(1);
    EXPECT_EQ(found[0]["plist"], "Root");
    EXPECT_EQ(found[0]["item"], 0);
    EXPECT_EQ(found[0]["label"], "General");
    EXPECT_EQ(found[0]["footer"], "Play a sound when found.");
    EXPECT_EQ(found[0]["matched"], json({"footer"}));
    EXPECT_EQ(found[0]["path"], json({"Finder"}));
    EXPECT_EQ(found[1]["plist"], "More");
    EXPECT_EQ(found[1]["item"], 1);
    EXPECT_EQ(found[1]["label"], "Play Chime");
    EXPECT_EQ(found[1]["key"], "playChime");
    // One row matched in two places is still one result, with both places listed, label before
    // key.
    EXPECT_EQ(found[1]["matched"], json({"label", "key"}));
    EXPECT_EQ(found[1]["path"], json({"Finder", "More Options"}));
    // A group has no key. Indexing a non-const JSON object inserts a null for an absent name, so
    // this holds whether the field is null or left out.
    EXPECT_TRUE(found[0]["key"].is_null());
    // A key alone, on the second page.
    json byKey = matches("greetingtext --lang en");
    ASSERT_EQ(byKey.size(), 1u);
    EXPECT_EQ(byKey[0]["matched"], json({"key"}));
    EXPECT_EQ(byKey[0]["label"], "Greeting");
}

TEST_F(SearchVerbTest, LabelsAndPathsComeInTheLanguageAsked) {
    EXPECT_EQ(search("Glocke --lang en"), 1);  // the German label is not the English one
    json found = matches("glocke --lang de");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["label"], "Glocke spielen");
    EXPECT_EQ(found[0]["path"], json({"Finder", "Weitere Optionen"}));
    // Full case folding: "ß" matches "SS".
    json folded = matches("BEGR\xC3\x9CSSUNG --lang de");
    ASSERT_EQ(folded.size(), 1u);
    EXPECT_EQ(folded[0]["key"], "greetingText");
    // The text form: the path, the row, its key and where it is.
    ASSERT_EQ(search("glocke --lang de"), 0);
    // The text form counts items from one and the JSON form from zero: this row is "item 2" here
    // and item 1 in the JSON.
    EXPECT_EQ(test::readText(folder_ / "out.txt"),
              "Finder > Weitere Optionen > \"Glocke spielen\"\tkey playChime\t(More.plist item 2)\n");
}

TEST_F(SearchVerbTest, NoMatchAndNoBundleFail) {
    EXPECT_EQ(search("nothing-like-this"), 1);
    EXPECT_NE(test::readText(folder_ / "err.txt").find("no row matches"), std::string::npos);
    // A bundle that cannot be read gives status 2, distinct from 1 for a search that found
    // nothing.
    EXPECT_EQ(shell(ovp + " search " + quoted(folder_ / "missing") + " x 2> /dev/null"), 2);
}

}  // namespace
}  // namespace ovp
