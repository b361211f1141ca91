// The library's list pages in the preview's screen: the colour choice list's swatch on each row
// (one per cell, recoloured when the table reuses it), the editable list's deletable rows and
// the "delete" event, and the in-process reload notification in the panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/notify/NotificationCenter.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "src/pages/OvPEditableListController.h"
#include "src/core/OvPListController.h"
#include "tests/tools/ovp/preview/PreviewSessionFixture.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::test {
namespace {

using nlohmann::json;
using preview::PreviewSession;

constexpr const char* kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.test.lists</string>
<key>CFBundleExecutable</key><string>ListsTest</string>
</dict></plist>)";

// A colour choice row.
constexpr const char* kRoot = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>title</key><string>Lists</string>
<key>items</key><array>
  <dict><key>cell</key><string>PSLinkListCell</string><key>label</key><string>Accent</string>
        <key>detail</key><string>OvListColorsController</string>
        <key>key</key><string>accent</string><key>defaults</key><string>com.test.lists</string>
        <key>default</key><string>#FF0000</string>
        <key>validValues</key><array><string>#FF0000</string><string>#00FF00</string><string>nonsense</string></array>
        <key>validTitles</key><array><string>#FF0000</string><string>#00FF00</string><string>nonsense</string></array></dict>
</array></dict></plist>)";

class PreviewListPagesTest : public PreviewSessionFixture {
protected:
    void SetUp() override {
        PreviewSessionFixture::SetUp();
        openBundle("ListsTest", {{"Info.plist", kInfo}, {"Root.plist", kRoot}});
    }

    json tap(const json& screen, const std::string& title) {
        const json row = rowTitled(screen, title);
        EXPECT_TRUE(row.is_object()) << title << " is not shown: " << screen.dump();
        return act({{"type", "tap"}, {"section", row["section"]}, {"row", row["row"]}});
    }
};

TEST_F(PreviewListPagesTest, EachColourChoiceShowsItsSwatchAndAReusedCellKeepsOne) {
    json screen = tap(session_->screen(), "Accent");
    ASSERT_EQ(screen["pageClass"], "OvListColorsController") << screen.dump();
    struct Case {
        const char* title;
        const char* color;
    };
    // A title that is no colour string shows the reader's opaque red.
    for (const Case& expected : {Case{"#FF0000", "#FF0000"}, Case{"#00FF00", "#00FF00"}, Case{"nonsense", "#FF0000"}}) {
        const json row = rowTitled(screen, expected.title);
        ASSERT_TRUE(row.is_object()) << expected.title;
        const json& draws = row["cell"]["draws"];
        EXPECT_EQ(draws["kind"], "choiceSwatch") << expected.title;
        EXPECT_EQ(draws["color"], expected.color) << expected.title;
        EXPECT_EQ(draws["width"], 58);
        EXPECT_EQ(draws["height"], 29);
        EXPECT_DOUBLE_EQ(draws["radius"].get<double>(), 7.25);
        EXPECT_EQ(draws["borderWidth"], 2);
        EXPECT_FALSE(draws["borderColor"].is_null());
    }
    // A choice redraws the rows from reused cells: each still shows its own colour.
    screen = tap(screen, "#00FF00");
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_EQ(rowTitled(screen, "#00FF00")["cell"]["draws"]["color"], "#00FF00");
    EXPECT_EQ(rowTitled(screen, "#FF0000")["cell"]["draws"]["color"], "#FF0000");
    // The plain page under it draws no swatch.
    screen = act({{"type", "back"}});
    EXPECT_TRUE(rowTitled(screen, "Accent")["cell"]["draws"].is_null());
}

// An editable list (rows made in code, as a bundle's subclass makes them) with a locked row.
TEST_F(PreviewListPagesTest, AnEditableListsFreeRowsAreDeletableAndItsLockedOnesRefuse) {
    auto navigation = session_->navigationController();
    auto root = std::dynamic_pointer_cast<PSListController>(navigation->topViewController());
    ASSERT_TRUE(root);
    auto list = std::make_shared<OvPEditableListController>();
    list->init();
    auto kept = PSSpecifier::preferenceSpecifierNamed("Kept", list, "", "", nullptr, PSStaticTextCell, nullptr);
    kept->setProperty(Value(true), OvPEditableListController::kLockEditingKey);
    auto free = PSSpecifier::preferenceSpecifierNamed("Free", list, "", "", nullptr, PSStaticTextCell, nullptr);
    list->setSpecifiers({PSSpecifier::groupSpecifierWithName("All"), kept, free});
    root->pushController(list, false);
    RunLoop::main().runUntilIdle();

    json screen = session_->screen();
    ASSERT_TRUE(rowTitled(screen, "Kept").is_object()) << screen["groups"].dump();
    EXPECT_EQ(rowTitled(screen, "Kept")["deletable"], false);
    EXPECT_EQ(rowTitled(screen, "Free")["deletable"], true);

    const json lockedRow = rowTitled(screen, "Kept");
    json refused = act({{"type", "delete"}, {"section", lockedRow["section"]}, {"row", lockedRow["row"]}});
    EXPECT_EQ(refused["ok"], false);
    EXPECT_NE(refused["error"].get<std::string>().find("cannot be deleted"), std::string::npos) << refused["error"];
    EXPECT_TRUE(rowTitled(refused, "Kept").is_object());

    const json freeRow = rowTitled(screen, "Free");
    json deleted = act({{"type", "delete"}, {"section", freeRow["section"]}, {"row", freeRow["row"]}});
    EXPECT_EQ(deleted["ok"], true) << deleted.dump();
    EXPECT_TRUE(rowTitled(deleted, "Free").is_null());
    EXPECT_TRUE(rowTitled(deleted, "Kept").is_object());

    // A plain page's rows offer no Delete.
    screen = act({{"type", "back"}});
    const json accent = rowTitled(screen, "Accent");
    EXPECT_EQ(accent["deletable"], false);
    EXPECT_EQ(act({{"type", "delete"}, {"section", accent["section"]}, {"row", accent["row"]}})["ok"], false);
}

TEST_F(PreviewListPagesTest, TheReloadNotificationShowsInThePanelAsInProcess) {
    session_->open();  // opened again, it still records each post once
    NotificationCenter::defaultCenter().postNotificationName(OvPListController::kReloadSettingsNotification);
    NotificationCenter::defaultCenter().postNotificationName("SomethingElse");
    const json notifications = session_->screen()["notifications"];
    ASSERT_EQ(notifications.size(), 1u) << notifications.dump();
    EXPECT_EQ(notifications[0]["name"], "kOvPReloadSettings");
    EXPECT_EQ(notifications[0]["center"], "process");
    // Once the session is gone nothing records into it.
    session_.reset();
    NotificationCenter::defaultCenter().postNotificationName(OvPListController::kReloadSettingsNotification);
}

}  // namespace
}  // namespace ovp::test
