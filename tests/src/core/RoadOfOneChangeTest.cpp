// The road of one change, end to end: a bundle page shown in the headless Settings app, a
// finger flips a switch, the page stores the value (cache, store, file), calls the row's
// callback, hides the rows of its group, and 0.5 seconds after the change posts the row's
// Darwin notification, which a second real process receives before it reads the new value
// through the system preference store. Leaving a child page hands its cache to the parent.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/notify/DarwinObserver.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/cells/PSControlTableCell.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/controls/UISwitch.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPListControllerSettings.h"
#include "src/core/OvPPreferenceFile.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/CrossProcessSupport.h"
#include "tests/support/TestSupport.h"

namespace ovp {

// The bundle's own root page class, with the callback its switch names.
class RoadTestPage : public OvPListController {
    OVP_CLASS(RoadTestPage, OvPListController)
public:
    void preferencesChanged() { ++callbacks; }
    int callbacks = 0;
};
OVP_DEFINE_CLASS(RoadTestPage) { builder.method("preferencesChanged", OVP_IMPL(preferencesChanged)); }

namespace {

using test::item;
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;
constexpr const char* kNotification = "com.example.tweak/prefsChanged";

// The tweak's side: observes NAME, says "ready", and on the first post prints KEY of DOMAIN
// as the system preference store has it.
const test::HelperRole tweakRole("core-tweak", [] {
    DeviceRoot::setRoot(test::helperSetting("ROOT"));
    std::mutex mutex;
    std::condition_variable arrived;
    bool heard = false;
    auto observer = DarwinObserver::observe({test::helperSetting("NAME")}, [&](const std::string&) {
        std::lock_guard lock(mutex);
        heard = true;
        arrived.notify_one();
    });
    if (!observer) return 1;
    std::puts("ready");
    std::fflush(stdout);
    std::unique_lock lock(mutex);
    if (!arrived.wait_for(lock, std::chrono::seconds(60), [&] { return heard; })) return 2;
    const Value value = CFPreferencesCopyAppValue(test::helperSetting("KEY"), test::helperSetting("DOMAIN"));
    std::printf("%s %s\n", value.isBoolean() ? "bool" : "other", value.stringValue().c_str());
    std::fflush(stdout);
    return 0;
});

class RoadOfOneChange : public test::CorePageTest {
protected:
    void SetUp() override {
        CorePageTest::SetUp();
        files.addEntry("RoadTestPage");
        files.addPage("Root", {
            item({{"cell", Value("PSGroupCell")}, {"label", Value("General")}}),
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Enabled")}, {"key", Value("enabled")},
                  {"default", Value(true)}, {"defaults", Value(kDomain)}, {"isGroupToggle", Value(true)},
                  {"PostNotification", Value(kNotification)}, {"callbackAction", Value("preferencesChanged")}}),
            item({{"cell", Value("PSSliderCell")}, {"label", Value("Speed")}, {"key", Value("speed")},
                  {"default", Value(1)}, {"defaults", Value(kDomain)}, {"height", Value(88)}}),
            item({{"cell", Value("PSGroupCell")}, {"label", Value("Elsewhere")}}),
            item({{"cell", Value("PSLinkCell")}, {"label", Value("More")}, {"detail", Value("OvPListController")},
                  {"pushToPlist", Value("More")}}),
        });
        files.addPage("More", {item({{"cell", Value("PSSwitchCell")}, {"label", Value("Extra")},
                                     {"key", Value("extra")}, {"defaults", Value(kDomain)}})});
    }

    static std::shared_ptr<PSSpecifier> rowNamed(PSListController& page, const std::string& name) {
        for (const auto& row : page.specifiers()) {
            if (row->name() == name) return row;
        }
        return nullptr;
    }
    static std::shared_ptr<UISwitch> switchOf(PSListController& page, const std::shared_ptr<PSSpecifier>& row) {
        auto cell = page.table()->cellForRowAtIndexPath(page.indexPathForSpecifier(row));
        auto control = std::dynamic_pointer_cast<PSControlTableCell>(cell);
        return control ? std::dynamic_pointer_cast<UISwitch>(control->control()) : nullptr;
    }
};

TEST_F(RoadOfOneChange, AFlippedSwitchReachesTheTweakInAnotherProcess) {
    auto opened = SettingsApp::open(files.path().string());
    ASSERT_TRUE(opened) << opened.error().description;
    auto app = *opened;
    auto page = std::dynamic_pointer_cast<RoadTestPage>(app->topPage());
    ASSERT_TRUE(page) << "the root page is the bundle's own class";
    page->table()->layoutIfNeeded();
    auto enabled = rowNamed(*page, "Enabled");
    auto speed = rowNamed(*page, "Speed");
    ASSERT_TRUE(enabled && speed);
    EXPECT_EQ(speed->propertyForKey(PSTableCellHeightKey), Value(88));  // the default true shows the group

    auto tweak = test::ChildProcess::helper(
        "core-tweak", {{"ROOT", root.path().string()}, {"NAME", kNotification}, {"KEY", "enabled"}, {"DOMAIN", kDomain}});
    ASSERT_EQ(tweak->readOutputLine(), "ready");

    // 1-2. The finger flips the switch; the page stores the value everywhere.
    auto control = switchOf(*page, enabled);
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->isOn());
    ASSERT_TRUE(control->hostFlip());
    EXPECT_EQ(OvPListControllerSettings::boolForKey(*page, "enabled"), false);
    auto file = PreferenceStore::read(kDomain);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->get("enabled"), Value(false));
    // 3. The callback ran on the row's target.
    EXPECT_EQ(page->callbacks, 1);
    // 4. The group collapsed by height; the notification waits for the end of the burst.
    EXPECT_EQ(speed->propertyForKey(PSTableCellHeightKey), Value(0));
    RunLoop::main().advance(0.49);
    EXPECT_TRUE(DarwinNotifyCenter::center().postedNotifications().empty());
    RunLoop::main().advance(0.01);
    EXPECT_EQ(DarwinNotifyCenter::center().postedNotifications(), std::vector<std::string>{kNotification});
    EXPECT_EQ(tweak->readOutputLine(), "bool 0");
    EXPECT_EQ(tweak->wait(), 0);

    // 5. A child page's change reaches the parent's cache when the child closes.
    ASSERT_TRUE(app->tapRow(rowNamed(*page, "More")));
    auto child = std::dynamic_pointer_cast<OvPListController>(app->topPage());
    ASSERT_TRUE(child && child != page);
    child->table()->layoutIfNeeded();
    auto extra = switchOf(*child, rowNamed(*child, "Extra"));
    ASSERT_TRUE(extra);
    ASSERT_TRUE(extra->hostFlip());
    EXPECT_TRUE(OvPListControllerSettings::objectForKey(*page, "extra").isNull());
    ASSERT_TRUE(app->goBack());
    EXPECT_EQ(OvPListControllerSettings::boolForKey(*page, "extra"), true);
}

}  // namespace
}  // namespace ovp
