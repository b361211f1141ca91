// The headless Settings app over every real fixture bundle: each opens with the fallbacks
// its missing code needs, every page (the ones link rows push and every specifier plist of
// the bundle) loads with every row and a live cell per row, labels are localised, defaults
// read, and a switch's flip reaches the preference file under the device root.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <set>

#include "platform/foundation/PreferenceStore.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/PSKeys.h"
#include "platform/prefs/PSListItemsController.h"
#include "platform/prefs/PSSwitchTableCell.h"
#include "platform/prefs/SettingsApp.h"
#include "platform/prefs/SpecifierPlistLoader.h"
#include "platform/ui/UISwitch.h"
#include "tests/prefs/PrefsTestEnvironment.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

struct Fixture {
    const char* open;                      // the folder a user names
    std::vector<const char*> fallbacks;    // a piece of every fallback message, in order
    const char* switchKey;                 // a switch of the root page to flip ("" for none)
};

// A piece of a fallback message each fixture must report (the walk below reaches every page).
const Fixture kFixtures[] = {
    {"01-resolutionsetter",
     {"root page: the entry's detail class \"ResolutionSetterRootListController\" and NSPrincipalClass "
      "\"ResolutionSetterRootListController\" are not available; using PSListController",
      "action \"setresolution\" is not answered"},
     ""},
    {"02-rescale",
     {"detail class \"RescaleRootListController\" and NSPrincipalClass",
      "getter \"getXValue\" is not answered by PSListController; its rows read through readPreferenceValue:",
      "setter \"setYValue:\" is not answered", "action \"confirmRescale\" is not answered",
      "detail class \"RescaleCustomListController\" is not available; its page is PSListController showing "
      "CustomList.plist",
      "strings table en.lproj/Root.strings cannot be read"},
     ""},
    {"03-anispeed", {}, ""},
    {"04-betteralarm",
     {"detail class \"BetterAlarmRootListController\" and NSPrincipalClass",
      "cell class \"BetterAlarmToggle\" is not available; its PSSwitchCell rows use PSSwitchTableCell",
      "detail class \"BetterAlarmAlarmsController\" is not available; its page is PSListController showing Alarms.plist",
      "detail class \"BetterAlarmTimerController\" is not available; its page is PSListController showing Timer.plist",
      "rows without a `cell` key show as PSTitleValueCell",
      "setter \"setSmartSnooze:specifier:\" is not answered",
      "detail class \"BetterAlarmListItemsController\" is not available; its page is PSListItemsController",
      "cell class \"BetterAlarmInput\" is not available; its PSEditTextCell rows use PSEditableTableCell"},
     "enabled"},
    {"05-sshicon", {"detail class \"SSHIconSettingsController\" and NSPrincipalClass", "action \"respring\""},
     "Enabled"},
    {"06-panoenabler/Preferences",
     {"root page: the entry's detail class \"PanoPreferenceController\" and NSPrincipalClass "
      "\"PanoPreferencesController\" are not available",
      "root page: the bundle has no Root.plist; showing PanoPreferences.plist",
      "footer view class \"BannerCell\" is not available; the group shows its footer text",
      "`cell` \"PSTableCell\" is not a cell type; its rows show as PSTitleValueCell",
      "cell class \"PanoDirectionCell\" is not available"},
     "PanoEnabled"},
    {"07-photicon",
     {"rows without a `cell` key show as PSTitleValueCell",
      "cell class \"CRPSTableViewCell\" is not available; its PSTitleValueCell rows use PSTableCell"},
     "PHEnabled"},
    {"08-wificarrier/preferences",
     {"root page: the entry's detail class \"WiFiCarrierController\" is not available; using PSListController",
      "footer view class \"WiFiCarrierLogo\" is not available"},
     "enabled"},
    {"09-axolotl", {"cell class \"MTTintedSwitchCell\" is not available", "cell class \"MTContactCell\""},
     "enabled"},
    {"10-ablaze/Preferences", {"detail class \"AblazePreferencesRootListController\" and NSPrincipalClass"},
     "enableMusic"},
};

class SettingsAppTest : public test::PrefsTest {};

size_t itemCount(const Bundle& bundle, const std::string& plistName) {
    auto plist = SpecifierPlistLoader::readPlist(bundle, plistName);
    return plist ? plist->get("items").count() : 0;
}

// Every row of the page has its cell, titled by its name; rows that read the framework's
// store show their default (the device root is empty).
void checkPage(PSListController& page, const std::string& where) {
    page.loadViewIfNeeded();
    auto table = page.table();
    ASSERT_TRUE(table) << where;
    table->layoutIfNeeded();
    for (const auto& row : page.specifiers()) {
        if (row->cellType() == PSGroupCell) continue;
        auto path = page.indexPathForSpecifier(row);
        ASSERT_TRUE(path) << where << ": " << row->description();
        auto cell = std::dynamic_pointer_cast<PSTableCell>(table->cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell) << where << ": " << row->description();
        EXPECT_EQ(cell->title().value_or(""), row->name()) << where;
        if (row->getter() == kPSDefaultGetterSelector && row->cellType() != PSButtonCell &&
            row->cellType() != PSStaticTextCell) {
            EXPECT_TRUE(cell->value() == row->propertyForKey(PSDefaultValueKey)) << where << ": " << row->description();
        }
    }
}

TEST_F(SettingsAppTest, EveryPageOfEveryFixtureOpens) {
    for (const Fixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.open);
        auto opened = SettingsApp::open(test::dataPath(std::string("fixtures/bundles/") + fixture.open).string());
        ASSERT_TRUE(opened) << opened.error().description;
        auto app = *opened;
        auto root = app->rootPage();
        ASSERT_TRUE(root);
        EXPECT_EQ(app->topPage(), root);
        EXPECT_TRUE(root->isAppeared());

        // The root page has every row of its plist.
        if (app->location().plistOnly) {
            EXPECT_EQ(root->specifiers().size(), app->location().entryFile.get("items").count());
        } else {
            EXPECT_EQ(root->specifiers().size(), itemCount(*app->bundle(), app->rootPlistName()));
        }
        checkPage(*root, "root");

        // Every link row pushes its page, which loads; back returns to the root.
        for (const auto& row : root->specifiers()) {
            if (row->cellType() != PSLinkCell && row->cellType() != PSLinkListCell) continue;
            if (!row->detailControllerClass()) continue;
            ASSERT_TRUE(app->tapRow(row)) << row->description();
            auto pushed = app->topPage();
            ASSERT_TRUE(pushed && pushed != root) << row->description();
            EXPECT_EQ(pushed->specifier(), row);
            EXPECT_EQ(pushed->title(), row->name());
            EXPECT_FALSE(pushed->specifiers().empty()) << row->description();
            checkPage(*pushed, row->name());
            EXPECT_TRUE(app->goBack());
            EXPECT_EQ(app->topPage(), root);
        }

        // Every specifier plist of the bundle opens as a page with every row.
        for (const std::string& name : app->specifierPlistNames()) {
            auto page = app->pushPlist(name);
            ASSERT_TRUE(page) << name;
            EXPECT_EQ(page->specifiers().size(), itemCount(*app->bundle(), name)) << name;
            checkPage(*page, name);
            EXPECT_TRUE(app->goBack());
        }
        // Each fallback is reported once; the ones this bundle needs are among them.
        const auto& reported = app->fallbacks();
        std::set<std::string> unique(reported.begin(), reported.end());
        EXPECT_EQ(unique.size(), reported.size());
        for (const char* expected : fixture.fallbacks) {
            bool found = std::any_of(reported.begin(), reported.end(), [&](const std::string& message) {
                return message.find(expected) != std::string::npos;
            });
            EXPECT_TRUE(found) << expected;
        }
        if (fixture.fallbacks.empty()) {
            EXPECT_TRUE(reported.empty()) << reported.front();
        }
    }
}

TEST_F(SettingsAppTest, FlippingASwitchReachesThePreferenceFile) {
    for (const Fixture& fixture : kFixtures) {
        if (!*fixture.switchKey) continue;
        SCOPED_TRACE(fixture.open);
        auto app = SettingsApp::open(test::dataPath(std::string("fixtures/bundles/") + fixture.open).string());
        ASSERT_TRUE(app);
        auto root = (*app)->rootPage();
        std::shared_ptr<PSSpecifier> row;
        for (const auto& candidate : root->specifiers()) {
            if (candidate->propertyForKey(PSKeyNameKey) == Value(fixture.switchKey)) row = candidate;
        }
        ASSERT_TRUE(row);
        root->table()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<PSSwitchTableCell>(root->cachedCellForSpecifier(row));
        ASSERT_TRUE(cell);
        auto toggle = std::dynamic_pointer_cast<UISwitch>(cell->control());
        ASSERT_TRUE(toggle);
        bool before = row->propertyForKey(PSDefaultValueKey).boolValue();
        EXPECT_EQ(toggle->isOn(), before);  // nothing stored: the row's default
        ASSERT_TRUE(toggle->hostFlip());

        std::string domain = row->propertyForKey(PSDefaultsKey).stringValue();
        auto stored = PreferenceStore::read(domain);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->get(fixture.switchKey), Value(!before));
        auto file = PreferenceStore::pathForDomain(domain);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->string().starts_with(root_.path().string()));
        // The page reads the stored value back, and a row's notification went out.
        EXPECT_EQ(row->performGetter(), Value(!before));
        const Value& notification = row->propertyForKey(PSValueChangedNotificationKey);
        if (notification.isString()) {
            auto posted = DarwinNotifyCenter::center().postedNotifications();
            EXPECT_EQ(std::count(posted.begin(), posted.end(), *notification.asString()), 1);
        }
    }
}

TEST_F(SettingsAppTest, LabelsAreLocalisedThroughThePlistsTable) {
    struct Case {
        const char* open;
        std::vector<std::string> languages;
        const char* key;       // the label as the plist has it
        const char* expected;  // what the page shows
    };
    const Case cases[] = {
        {"02-rescale", {"de"}, "DEVICE_IPAD_PRO", "iPad Pro (12.9\")"},
        {"02-rescale", {"de"}, "CUSTOM_TITLE", "Eigene Auflösung"},
        // The English Root.strings lacks its last ";", so none of it reads, as on a device.
        {"02-rescale", {"en"}, "DEVICE_IPAD_PRO", "DEVICE_IPAD_PRO"},
        {"09-axolotl", {"en"}, "AXEnableSwitch", "Enable Axolotl"},
        {"09-axolotl", {"de"}, "AXEnableSwitch", "Axolotl aktivieren"},
        {"09-axolotl", {"de"}, "AXEnableLabel", "Tweak aktivieren"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.open) + " " + c.languages.front() + " " + c.key);
        Bundle::setPreferredLanguages(c.languages);
        auto app = SettingsApp::open(test::dataPath(std::string("fixtures/bundles/") + c.open).string());
        ASSERT_TRUE(app);
        auto root = (*app)->rootPage();
        // The row of that label: its position in the plist.
        auto plist = SpecifierPlistLoader::readPlist(*(*app)->bundle(), (*app)->rootPlistName());
        ASSERT_TRUE(plist);
        const Array& items = *plist->get("items").asArray();
        auto position = std::find_if(items.begin(), items.end(), [&](const Value& item) { return item["label"] == Value(c.key); });
        ASSERT_NE(position, items.end());
        auto row = root->specifiers()[static_cast<size_t>(position - items.begin())];
        EXPECT_EQ(row->name(), c.expected);
    }
}

}  // namespace
}  // namespace ovp
