// The preview's settings search: matches over both pages of a bundle in the language in
// effect, and opening a match on the second page from wherever the user is, with the row (or
// the group) to reveal; a route that no longer leads anywhere is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/Bundle.h"
#include "tests/tools/ovp/preview/PreviewSessionFixture.h"
#include "tools/ovp/preview/PreviewSearch.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::test {
namespace {

using nlohmann::json;
using preview::PreviewSearch;
using preview::PreviewSession;

class PreviewSearchTest : public PreviewSessionFixture {
protected:
    void SetUp() override {
        PreviewSessionFixture::SetUp();
        Bundle::setPreferredLanguages({"de"});
        openBundle(
            "Search",
            {{"Info.plist", "{ CFBundleIdentifier = com.test.search; CFBundleExecutable = Search; }"},
             {"Root.plist",
              "{ title = Search; items = ( { cell = PSGroupCell; label = MAIN; },"
              " { cell = PSSwitchCell; label = POWER; key = power; defaults = com.test.search; },"
              " { cell = PSLinkCell; label = MORE; detail = OvPListController; pushToPlist = More; } ); }"},
             {"More.plist",
              "{ title = More; items = ( { cell = PSGroupCell; label = SOUND; footerText = SOUND_FOOTER; },"
              " { cell = PSSwitchCell; label = CHIME; key = chime; defaults = com.test.search; },"
              " { cell = PSGroupCell; label = TEXT; },"
              " { cell = PSEditTextCell; label = GREETING; key = greeting; defaults = com.test.search; } ); }"},
             {"de.lproj/Root.strings", "MAIN = Haupt; POWER = Strom; MORE = Mehr;"},
             {"de.lproj/More.strings",
              "SOUND = Klang; SOUND_FOOTER = \"Ein Glockenton.\"; CHIME = Glocke; TEXT = Text; GREETING = Gruss;"}});
        search_ = std::make_unique<PreviewSearch>(*session_);
    }
    void TearDown() override {
        search_.reset();
        PreviewSessionFixture::TearDown();
    }

    std::unique_ptr<PreviewSearch> search_;
};

TEST_F(PreviewSearchTest, FindsRowsOnBothPagesInTheCurrentLanguage) {
    // A part of a word in lower case finds both the footer "Ein Glockenton." of the group "Klang"
    // and the label "Glocke"; the matches come in page order.
    json answer = search_->search("glock");
    ASSERT_EQ(answer["matches"].size(), 2u) << answer.dump(1);
    EXPECT_EQ(answer["matches"][0]["label"], "Klang");
    EXPECT_EQ(answer["matches"][0]["matched"], json({"footer"}));
    EXPECT_EQ(answer["matches"][1]["label"], "Glocke");
    EXPECT_EQ(answer["matches"][1]["path"], json({"Search", "Mehr"}));
    EXPECT_EQ(answer["matches"][1]["route"]["plists"], json({"More"}));
    // The route leads through item 2 of the first page: the group is item 0, the switch 1 and the
    // link to "More" 2.
    EXPECT_EQ(answer["matches"][1]["route"]["items"], json({2}));
    EXPECT_EQ(search_->search("strom")["matches"].size(), 1u);
    EXPECT_TRUE(search_->search("power-of-nothing")["matches"].empty());
    // One byte above the limit is enough for an empty answer; an overlong query is not an error.
    EXPECT_TRUE(search_->search(std::string(PreviewSearch::kMaximumQueryBytes + 1, 'a'))["matches"].empty());
}

// Opens matches one after another in the same session, so each also shows that the way does not
// depend on the page left open by the one before.
TEST_F(PreviewSearchTest, OpensTheMatchsPageAndRevealsTheRow) {
    json match = search_->search("gruss")["matches"][0];
    json screen = search_->open(match);
    ASSERT_EQ(screen["ok"], true) << screen.dump(1);
    EXPECT_EQ(screen["navigation"]["title"], "Mehr");
    EXPECT_EQ(screen["reveal"], json({{"section", 1}, {"row", 0}}));
    // Again from the second page: the way starts at the first page, so the stack stays two deep.
    screen = search_->open(match);
    EXPECT_EQ(screen["navigation"]["depth"], 2);
    // A group row reveals its section.
    json group = search_->search("klang")["matches"][0];
    screen = search_->open(group);
    ASSERT_EQ(screen["ok"], true) << screen.dump(1);
    // A group has no row of its own, so the row is null and not 0, which would mean the first
    // switch below it.
    EXPECT_EQ(screen["reveal"], json({{"section", 0}, {"row", nullptr}}));
    // A row on the first page.
    screen = search_->open(search_->search("strom")["matches"][0]);
    EXPECT_EQ(screen["navigation"]["depth"], 1);
    EXPECT_EQ(screen["reveal"], json({{"section", 0}, {"row", 0}}));
}

// Spoils the route step by step: an item that is no link, an index that is a string, and no route
// at all. Each must come back as an answer with "ok" false; an exception would fail the test.
TEST_F(PreviewSearchTest, RefusesARouteThatLeadsNowhere) {
    json match = search_->search("gruss")["matches"][0];
    match["route"]["items"] = json({1});  // the switch on the first page opens no page
    json screen = search_->open(match);
    EXPECT_EQ(screen["ok"], false);
    EXPECT_TRUE(screen.contains("error"));
    match["route"] = json::object({{"items", json({"x"})}, {"plists", json({"More"})}});
    EXPECT_EQ(search_->open(match)["ok"], false);
    EXPECT_EQ(search_->open(json::object())["ok"], false);
}

}  // namespace
}  // namespace ovp::test
