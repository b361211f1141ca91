// The headless Settings app over every real fixture bundle: each opens with the fallbacks
// its missing code needs, every page (the ones link rows push and every specifier plist of
// the bundle) loads with every row and a live cell per row, labels are localised, defaults
// read, and a switch's flip reaches the preference file under the device root.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <set>

#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/pages/PSListItemsController.h"
#include "platform/prefs/cells/PSSwitchTableCell.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"
#include "platform/ui/controls/UISwitch.h"
#include "tests/platform/prefs/PrefsTestEnvironment.h"

namespace ovp {

// A bundle's own page class, present as if the bundle's code were linked in: it loads Root
// itself, as bundle controllers do, and records its appearance operations.
class AppearanceTestPage : public PSListController {
    OVP_CLASS(AppearanceTestPage, PSListController)
public:
    PSSpecifierArray specifiers() override {
        if (loadedSpecifiers().empty()) setSpecifiers(loadSpecifiersFromPlistName("Root", shared_from_this()));
        return loadedSpecifiers();
    }
    void viewWillAppear(bool animated) override { record("willAppear"), PSListController::viewWillAppear(animated); }
    void viewDidAppear(bool animated) override { record("didAppear"), PSListController::viewDidAppear(animated); }
    void viewWillDisappear(bool animated) override {
        record("willDisappear"), PSListController::viewWillDisappear(animated);
    }
    void viewDidDisappear(bool animated) override { record("didDisappear"), PSListController::viewDidDisappear(animated); }

    static std::vector<std::string>& log() {
        static std::vector<std::string> calls;
        return calls;
    }

private:
    void record(const char* what) { log().push_back((specifier() ? specifier()->name() : "?") + " " + what); }
};

OVP_DEFINE_CLASS(AppearanceTestPage) {}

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
      "\"ResolutionSetterRootListController\" are not available; using {base}",
      "action \"setresolution\" is not answered"},
     ""},
    {"02-rescale",
     {"detail class \"RescaleRootListController\" and NSPrincipalClass",
      "getter \"getXValue\" is not answered by {base}; its rows read through readPreferenceValue:",
      "setter \"setYValue:\" is not answered", "action \"confirmRescale\" is not answered",
      "detail class \"RescaleCustomListController\" is not available; its page is {base} showing "
      "CustomList.plist",
      "strings table en.lproj/Root.strings cannot be read"},
     ""},
    {"03-anispeed", {}, ""},
    {"04-betteralarm",
     {"detail class \"BetterAlarmRootListController\" and NSPrincipalClass",
      "cell class \"BetterAlarmToggle\" is not available; its PSSwitchCell rows use PSSwitchTableCell",
      "detail class \"BetterAlarmAlarmsController\" is not available; its page is {base} showing Alarms.plist",
      "detail class \"BetterAlarmTimerController\" is not available; its page is {base} showing Timer.plist",
      "rows without a `cell` key show as PSTitleValueCell",
      "setter \"setSmartSnooze:specifier:\" is not answered",
      "detail class \"BetterAlarmListItemsController\" is not available; its page is PSListItemsController",
      "cell class \"BetterAlarmInput\" is not available; its PSEditTextCell rows use PSEditableTableCell"},
     "enabled"},
    // Its "respring" row is answered: every page restarts the home screen.
    {"05-sshicon", {"detail class \"SSHIconSettingsController\" and NSPrincipalClass"},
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
     {"root page: the entry's detail class \"WiFiCarrierController\" is not available; using {base}",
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
        for (std::string expected : fixture.fallbacks) {
            // The base page is the library's when it is linked in, else the framework's.
            for (size_t at; (at = expected.find("{base}")) != std::string::npos;) {
                expected.replace(at, 6, SettingsApp::basePageClass()->name());
            }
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
        RunLoop::main().advance(1.0);  // a page may post its notification after a pause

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

class SettingsAppClassesTest : public test::PrefsTest {
protected:
    // A bundle with this entry `detail` and NSPrincipalClass (empty: none), a Root page with
    // a link to a child page of the bundle's own class.
    std::string makeBundle(const std::string& detail, const std::string& principal) {
        fs::path bundle = root_ / "Tweak";
        std::string entry = "{ entry = { cell = PSLinkCell; label = Tweak; bundle = Tweak;";
        if (!detail.empty()) entry += " detail = " + detail + ";";
        test::writeText(bundle / "entry.plist", entry + " }; }");
        std::string info = "{ CFBundleIdentifier = com.test.tweakprefs; CFBundleExecutable = Tweak;";
        if (!principal.empty()) info += " NSPrincipalClass = " + principal + ";";
        test::writeText(bundle / "Resources/Info.plist", info + " }");
        test::writeText(bundle / "Resources/Root.plist",
                        "{ title = Main; items = ( { cell = PSGroupCell; },"
                        " { cell = PSLinkCell; label = Child; detail = AppearanceTestPage; } ); }");
        return bundle.string();
    }
};

TEST_F(SettingsAppClassesTest, TheRootPageClassFallsBackInOrder) {
    struct Case {
        const char* detail;
        const char* principal;
        std::string expectedClass;
        const char* report;  // nullptr: no fallback for the root page
    };
    const std::string base = SettingsApp::basePageClass()->name();
    const Case cases[] = {
        {"AppearanceTestPage", "Missing", "AppearanceTestPage", nullptr},
        {"Missing", "AppearanceTestPage", "AppearanceTestPage",
         "root page: the entry's detail class \"Missing\" is not available; using AppearanceTestPage"},
        {"Missing", "AlsoMissing", base,
         "the entry's detail class \"Missing\" and NSPrincipalClass \"AlsoMissing\" are not available; using "},
        {"PSSpecifier", "", base, "the entry's detail class \"PSSpecifier\" is not available"},  // not a page
        {"", "", base, "root page: the entry names no page class; using "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.detail) + " / " + c.principal);
        auto app = SettingsApp::open(makeBundle(c.detail, c.principal));
        ASSERT_TRUE(app) << app.error().description;
        auto root = (*app)->rootPage();
        EXPECT_EQ(root->className(), c.expectedClass);
        // The entry's row is the root page's own specifier; the page shows Root's rows.
        EXPECT_EQ(root->specifier()->name(), "Tweak");
        EXPECT_EQ(root->specifiers().size(), 2u);
        EXPECT_EQ(root->title(), "Main");
        bool reported = false;
        for (const auto& message : (*app)->fallbacks()) {
            if (message.starts_with("root page:")) {
                reported = true;
                EXPECT_TRUE(c.report && message.find(c.report) != std::string::npos) << message;
            }
        }
        EXPECT_EQ(reported, c.report != nullptr);
    }
}

TEST_F(SettingsAppClassesTest, PagesAppearInThePlatformsOrder) {
    AppearanceTestPage::log().clear();
    auto opened = SettingsApp::open(makeBundle("AppearanceTestPage", ""));
    ASSERT_TRUE(opened);
    auto app = *opened;
    auto& log = AppearanceTestPage::log();
    EXPECT_EQ(log, (std::vector<std::string>{"Tweak willAppear", "Tweak didAppear"}));
    log.clear();
    auto child = app->rootPage()->specifiers()[1];
    ASSERT_TRUE(app->tapRow(child));
    EXPECT_EQ(app->topPage()->className(), "AppearanceTestPage");
    EXPECT_EQ(log, (std::vector<std::string>{"Tweak willDisappear", "Child willAppear", "Tweak didDisappear",
                                             "Child didAppear"}));
    log.clear();
    ASSERT_TRUE(app->goBack());
    EXPECT_EQ(log, (std::vector<std::string>{"Child willDisappear", "Tweak willAppear", "Child didDisappear",
                                             "Tweak didAppear"}));
    EXPECT_FALSE(app->goBack());  // only the root is left
    log.clear();
}

}  // namespace
}  // namespace ovp
