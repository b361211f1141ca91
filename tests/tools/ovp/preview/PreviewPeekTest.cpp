// The peek in the web preview's model: a firm press on a colour row shows the colour page as it
// is drawn, with its quick actions; the changelog peeks as its page with the headers' marks and,
// once opened, folds and opens its versions by the "header" event, which refuses what no finger
// could tap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/TestSupport.h"
#include "tests/tools/ovp/preview/PreviewSessionFixture.h"

namespace ovp::test {
namespace {

using nlohmann::json;

class PreviewPeekTest : public PreviewSessionFixture {
protected:
    void SetUp() override {
        PreviewSessionFixture::SetUp();
        openFolder(dataPath("fixtures/peek"));
    }
    json press(const std::string& title) {
        const json row = rowTitled(session_->screen(), title);
        if (row.is_null()) {
            ADD_FAILURE() << "no row " << title;
            return nullptr;
        }
        return act({{"type", "firmPress"}, {"section", row["section"]}, {"row", row["row"]}});
    }
    static std::vector<std::string> headers(const json& groups) {
        std::vector<std::string> texts;
        for (const json& group : groups) texts.push_back(group["headerView"].is_object() ? group["headerView"]["text"] : "-");
        return texts;
    }
    static std::vector<size_t> rowCounts(const json& groups) {
        std::vector<size_t> counts;
        for (const json& group : groups) counts.push_back(group["rows"].size());
        return counts;
    }
};

TEST_F(PreviewPeekTest, TheColourRowPeeksAsTheColourPageWithItsQuickActions) {
    json screen = press("Colour");
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    const json& content = screen["peek"]["content"];
    EXPECT_EQ(content["kind"], "preview");
    EXPECT_EQ(content["page"], "colour");
    EXPECT_EQ(content["color"], "#ff8000");
    EXPECT_EQ(content["information"], "#FF8000\n\nR: 255\nG: 128\nB: 0\nA: 100\n\nH: 30\nS: 100\nB: 100\nA: 100");
    std::vector<std::string> titles;
    for (const json& action : screen["peek"]["actions"]) titles.push_back(action["title"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"Open", "Copy Hex", "Reset"}));
    EXPECT_EQ(act({{"type", "header"}, {"section", 0}})["ok"], false) << "the peek takes the next touch";

    // Opened, the page is the screen's own.
    screen = act({{"type", "peekPop"}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_EQ(screen["page"]["page"], "colour");
    EXPECT_EQ(screen["pageClass"], "OvPColorPreviewController");
}

TEST_F(PreviewPeekTest, TheChangelogFoldsByItsHeaders) {
    json screen = press("History");
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    const json& peeked = screen["peek"]["content"];
    ASSERT_EQ(peeked["kind"], "page") << peeked.dump();
    EXPECT_EQ(headers(peeked["groups"]), (std::vector<std::string>{" \u25BC  1.1", " \u25B6\uFE0E  1.0"}));

    screen = act({{"type", "peekPop"}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_EQ(rowCounts(screen["groups"]), (std::vector<size_t>{2, 0}));
    EXPECT_TRUE(screen["groups"][1]["headerView"]["background"].is_string()) << "odd headers are shaded";
    EXPECT_TRUE(screen["groups"][0]["headerView"]["background"].is_null());
    EXPECT_EQ(screen["groups"][0]["headerView"]["fontSize"], 19);

    // One open at a time: opening the second folds the first, in one tap.
    screen = act({{"type", "header"}, {"section", 1}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_EQ(rowCounts(screen["groups"]), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(headers(screen["groups"]), (std::vector<std::string>{" \u25B6\uFE0E  1.1", " \u25BC  1.0"}));
    screen = act({{"type", "header"}, {"section", 1}});
    EXPECT_EQ(rowCounts(screen["groups"]), (std::vector<size_t>{0, 0}));
    EXPECT_EQ(screen["groups"][1]["headerView"]["fontSize"], 17);

    EXPECT_EQ(act({{"type", "header"}, {"section", 2}})["ok"], false);
    EXPECT_EQ(act({{"type", "header"}})["ok"], false);
}

TEST_F(PreviewPeekTest, PlainHeadersTakeNoTap) {
    EXPECT_TRUE(session_->screen()["groups"][0]["headerView"].is_null());
    const json screen = act({{"type", "header"}, {"section", 0}});
    EXPECT_EQ(screen["ok"], false);
    EXPECT_NE(screen["error"].get<std::string>().find("takes no tap"), std::string::npos) << screen.dump();
}

}  // namespace
}  // namespace ovp::test
