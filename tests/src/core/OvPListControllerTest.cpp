// The base page: loading its rows, reading and writing row values through the cache and the
// preference files, callbacks, debounced notifications, same-key reloads, loadPlist pages,
// group toggles, the reload notification and the appearance lifecycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/notify/NotificationCenter.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPListControllerSettings.h"
#include "src/core/OvPPreferenceFile.h"
#include "src/util/UIColorOvPreferences.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp {

// A bundle's page subclass with the callback its rows name.
class CoreTestPage : public OvPListController {
    OVP_CLASS(CoreTestPage, OvPListController)
public:
    // Counting calls lets a test tell one callback per write from a callback that was merged or
    // skipped.
    void settingsChanged() { ++callbacks; }
    int callbacks = 0;
};
// Rows name their callback as text in the property list, so the method has to be registered under
// that same name to be found.
OVP_DEFINE_CLASS(CoreTestPage) { builder.method("settingsChanged", OVP_IMPL(settingsChanged)); }

// A page whose cell enabling reads the row again, as decorated cells do when they are refreshed.
class RereadingPage : public CoreTestPage {
    OVP_CLASS(RereadingPage, CoreTestPage)
public:
    // Reading a row applies its enabling rules, which update cells, which come back here and read
    // again. Two rows that enable each other would go round for ever unless the page stops it.
    void setCellForRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath, bool enabled) {
        // Counted before the nested read, so that calls made from inside that read are included in
        // the total.
        ++cellUpdates;
        if (auto row = specifierAtIndexPath(indexPath)) readPreferenceValue(row);
        (void)enabled;
    }
    int cellUpdates = 0;
};
// The base page reaches this method through its registered selector, so the string has to match
// the one it sends, colons included.
OVP_DEFINE_CLASS(RereadingPage) {
    builder.method("setCellForRowAtIndexPath:enabled:", OVP_IMPL(setCellForRowAtIndexPath));
}

namespace {

using test::item;
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;

// Fixture whose Root list gives each test the rows it needs, in two sections. "Name" and "Name
// shown" share a key, "Enabled" and "Elsewhere" share a notification, and "Elsewhere" alone lives
// in another domain. Changing a row here can alter the row count, section or notification
// expectations of several tests.
class OvPListControllerTest : public test::CorePageTest {
protected:
    void SetUp() override {
        CorePageTest::SetUp();
        // Section General holds Enabled, Speed and Name; section More holds Name shown, Elsewhere
        // and Page switch. With the two group rows that makes eight specifiers. Speed has an
        // explicit height of 88 while Name has none, so that restoring a hidden section can be
        // checked for both kinds of row.
        files.addPage("Root", {
            item({{"cell", Value("PSGroupCell")}, {"label", Value("General")}}),
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Enabled")}, {"key", Value("enabled")},
                  {"default", Value(true)}, {"defaults", Value(kDomain)}, {"isGroupToggle", Value(true)},
                  {"PostNotification", Value("com.example.tweak/A")}, {"callbackAction", Value("settingsChanged")}}),
            item({{"cell", Value("PSSliderCell")}, {"label", Value("Speed")}, {"key", Value("speed")},
                  {"default", Value(1)}, {"height", Value(88)}, {"defaults", Value(kDomain)},
                  {"PostNotification", Value("com.example.tweak/B")}}),
            item({{"cell", Value("PSEditTextCell")}, {"label", Value("Name")}, {"key", Value("name")},
                  {"defaults", Value(kDomain)}, {"sublabel", Value("Your name")}}),
            item({{"cell", Value("PSGroupCell")}, {"label", Value("More")}}),
            item({{"cell", Value("PSTitleValueCell")}, {"label", Value("Name shown")}, {"key", Value("name")},
                  {"defaults", Value(kDomain)}}),
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Elsewhere")}, {"key", Value("flag")},
                  {"defaults", Value("com.example.other")}, {"PostNotification", Value("com.example.tweak/A")}}),
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Page switch")}, {"key", Value("page")},
                  {"defaults", Value(kDomain)}, {"loadPlist", Value(true)}}),
        });
        // A single row with a name found nowhere on Root makes it plain which list a page has
        // loaded.
        files.addPage("Other", {item({{"cell", Value("PSSwitchCell")}, {"label", Value("Only")},
                                      {"key", Value("only")}, {"defaults", Value(kDomain)}})});
        // This differs on purpose from the default of 1 in the Speed row, so a test can see which
        // of the two was used.
        files.writePlist("defaults.plist", Dictionary{{"speed", Value(5)}});
        files.writePlist("Root.strings", Dictionary{{"Your name", Value("Dein Name")}});
    }

    // Bundle and specifier are set before init, so both are in place when the page sets itself up
    // and picks its list. Calling view then loads the view without making the page appear; tests
    // call viewWillAppear themselves when they need it.
    std::shared_ptr<CoreTestPage> makePage(const std::shared_ptr<PSSpecifier>& own = nullptr) {
        auto page = std::make_shared<CoreTestPage>();
        page->setBundle(files.bundle());
        if (own) page->setSpecifier(own);
        page->init();
        page->view();
        return page;
    }
    // A missing name is recorded as a failure and yields null. The failure does not stop the test
    // by itself.
    static std::shared_ptr<PSSpecifier> rowNamed(OvPListController& page, const std::string& name) {
        for (const auto& row : page.specifiers()) {
            if (row->name() == name) return row;
        }
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    // A domain that cannot be read comes back as an empty dictionary, so this cannot tell a
    // missing file from an empty one.
    static Dictionary fileOf(const std::string& domain) {
        auto content = PreferenceStore::read(domain);
        return content ? *content : Dictionary();
    }
    // The content replaces what the domain held instead of being merged into it, so keys from an
    // earlier write are gone. The write goes past the page, which keeps its cache until it next
    // loads the file.
    static void writeFile(const std::string& domain, const Dictionary& content) {
        ASSERT_TRUE(PreferenceStore::update(domain, [&](Dictionary& current) {
            current = content;
            return true;
        }));
    }
    static std::vector<std::string> posted() { return DarwinNotifyCenter::center().postedNotifications(); }
    // A null result means the row has no height of its own, which is different from the 0 of a
    // hidden row.
    static Value heightOf(const std::shared_ptr<PSSpecifier>& row) { return row->propertyForKey(PSTableCellHeightKey); }
};

TEST_F(OvPListControllerTest, LoadsRootOrThePushedPlistWithLocalisedSublabels) {
    auto page = makePage();
    EXPECT_EQ(page->specifiers().size(), 8u);
    // The sublabel in the list is "Your name"; the page has swapped it for the text in
    // Root.strings.
    EXPECT_EQ(rowNamed(*page, "Name")->propertyForKey("sublabel"), Value("Dein Name"));
    EXPECT_EQ(page->preferencePath(), "/User/Library/Preferences/com.example.tweak.plist");
    EXPECT_FALSE(page->shouldReloadSpecifiersOnResume());

    auto own = std::make_shared<PSSpecifier>();
    // The specifier that pushes a page names its list; without such a specifier the page above
    // fell back to Root.
    own->setProperty(Value("Other"), "pushToPlist");
    auto pushed = makePage(own);
    ASSERT_EQ(pushed->specifiers().size(), 1u);
    EXPECT_EQ(pushed->specifiers()[0]->name(), "Only");

    auto named = std::make_shared<OvPListController>();
    named->initWithPlistName("Other", files.bundle());
    ASSERT_EQ(named->specifiers().size(), 1u);
    // The rows have to point at the page that loaded them, since their reads, writes and callbacks
    // go to that target.
    EXPECT_EQ(named->specifiers()[0]->target(), named);
}

TEST_F(OvPListControllerTest, ReadingARowReloadsItsFileAndResolvesDefaults) {
    writeFile(kDomain, {{"enabled", Value(false)}});
    auto page = makePage();
    struct Case {
        const char* row;
        Value expected;
    } cases[] = {
        {"Enabled", Value(false)},  // a stored false wins over the default true
        {"Speed", Value(5)},        // the defaults list wins over the row's default
        {"Name", Value()},          // neither a value nor a default
    };
    for (const auto& c : cases) EXPECT_EQ(page->readPreferenceValue(rowNamed(*page, c.row)), c.expected) << c.row;

    // Unsaved values are gone after a read; another process's write is seen only after one.
    page->setSettings(Dictionary{{"unsaved", Value(9)}});
    EXPECT_EQ(OvPListControllerSettings::intForKey(*page, "unsaved"), 9);
    ASSERT_TRUE(CFPreferencesSetAppValue("speed", Value(3), kDomain));
    // The cache is asked, not the file, and it has no "speed". The result is a plain 0: neither
    // the 3 on disk nor the 5 of the defaults list is used.
    EXPECT_EQ(OvPListControllerSettings::intForKey(*page, "speed"), 0);
    // Reading one row reloads the whole file of its domain, so "speed" becomes 3 and the unsaved
    // key disappears with the old cache.
    page->readPreferenceValue(rowNamed(*page, "Speed"));
    EXPECT_EQ(OvPListControllerSettings::intForKey(*page, "speed"), 3);
    EXPECT_TRUE(OvPListControllerSettings::objectForKey(*page, "unsaved").isNull());
    // The accessor also has to answer when it is called by selector name.
    EXPECT_EQ(page->performSelector("boolForKey:", "enabled"), Value(false));
}

TEST_F(OvPListControllerTest, AWriteStoresCallsBackAndPostsOnceAfterTheBurst) {
    auto page = makePage();
    auto enabled = rowNamed(*page, "Enabled");
    auto speed = rowNamed(*page, "Speed");
    // The writes fall at 0, 0.2 and 0.4 seconds. Each one restarts the half-second wait, so
    // nothing may be posted at 0.89 and the posts are due at 0.9; a wait counted from the first
    // write would have ended at 0.5.
    page->setPreferenceValue(Value(true), enabled);
    RunLoop::main().advance(0.2);
    page->setPreferenceValue(Value(2), speed);
    RunLoop::main().advance(0.2);
    page->setPreferenceValue(Value(false), enabled);
    RunLoop::main().advance(0.49);
    EXPECT_TRUE(posted().empty());
    RunLoop::main().advance(0.01);
    // "Enabled" was written twice but its notification goes out once, and the names keep the order
    // in which they were first queued.
    EXPECT_EQ(posted(), (std::vector<std::string>{"com.example.tweak/A", "com.example.tweak/B"}));

    EXPECT_EQ(page->callbacks, 2);  // the slider row names no callback
    // Storing is not delayed like posting: the file holds the last value of each row, and the
    // preferences API sees the same.
    EXPECT_EQ(fileOf(kDomain), (Dictionary{{"enabled", Value(false)}, {"speed", Value(2)}}));
    EXPECT_EQ(CFPreferencesCopyAppValue("speed", kDomain), Value(2));
    EXPECT_EQ(page->store().currentPreferencePath(), "/User/Library/Preferences/com.example.tweak.plist");
}

TEST_F(OvPListControllerTest, ARowOfAnotherDomainWritesOnlyThatDomain) {
    writeFile(kDomain, {{"enabled", Value(true)}});
    auto page = makePage();
    page->setPreferenceValue(Value(true), rowNamed(*page, "Elsewhere"));
    EXPECT_EQ(fileOf("com.example.other"), (Dictionary{{"flag", Value(true)}}));
    // Comparing the whole dictionary proves that no "flag" key leaked into the page's own file.
    EXPECT_EQ(fileOf(kDomain), (Dictionary{{"enabled", Value(true)}}));
    EXPECT_EQ(CFPreferencesCopyAppValue("flag", "com.example.other"), Value(true));
    EXPECT_TRUE(CFPreferencesCopyAppValue("flag", kDomain).isNull());
}

TEST_F(OvPListControllerTest, AWriteReloadsTheOtherRowsOfItsKeyOnly) {
    auto page = makePage();
    // The table is laid out first, so that its initial loading is over before the updates are
    // counted.
    page->table()->layoutIfNeeded();
    auto name = rowNamed(*page, "Name");
    auto shown = rowNamed(*page, "Name shown");
    // The table keeps a growing log of updates; only entries from this index on belong to the
    // write below.
    const size_t before = page->table()->updates().size();
    page->setPreferenceValue(Value("Ada"), name);
    std::vector<std::shared_ptr<NSIndexPath>> reloaded;
    const auto& updates = page->table()->updates();
    for (size_t i = before; i < updates.size(); ++i) {
        for (const auto& change : updates[i].reloadedRows) reloaded.push_back(change.indexPath);
    }
    ASSERT_EQ(reloaded.size(), 1u);
    // The edited row itself is left out, because its cell already shows the new value; only the
    // other row with the key "name" is reloaded.
    EXPECT_TRUE(NSIndexPath::equal(reloaded[0], page->indexPathForSpecifier(shown)));
}

TEST_F(OvPListControllerTest, GroupToggleHidesAndRestoresTheSectionByHeightAnimated) {
    auto page = makePage();
    auto enabled = rowNamed(*page, "Enabled");
    auto speed = rowNamed(*page, "Speed");
    auto name = rowNamed(*page, "Name");
    // No stored value: the default true counts as on.
    page->readPreferenceValue(enabled);
    // With the toggle on, the section keeps its heights as the list gave them: 88 for Speed and
    // none for Name.
    EXPECT_EQ(heightOf(speed), Value(88));
    EXPECT_TRUE(heightOf(name).isNull());

    const size_t before = page->table()->updates().size();
    page->setPreferenceValue(Value(false), enabled);
    // Both rows in the toggle's section collapse to 0, while the toggle itself stays visible so
    // that it can be switched on again.
    EXPECT_EQ(heightOf(speed), Value(0));
    EXPECT_EQ(heightOf(name), Value(0));
    EXPECT_TRUE(heightOf(enabled).isNull());
    EXPECT_TRUE(heightOf(rowNamed(*page, "Name shown")).isNull());  // another section
    // One batched update among those since the write is enough; the hiding may come with other
    // table updates.
    bool batched = false;
    for (size_t i = before; i < page->table()->updates().size(); ++i) batched |= page->table()->updates()[i].batch;
    EXPECT_TRUE(batched);

    page->setPreferenceValue(Value(true), enabled);
    // Restoring brings back what each row had before. Speed returns to 88 and Name to no height at
    // all, so a leftover 0 or a fixed standard height would fail here.
    EXPECT_EQ(heightOf(speed), Value(88));
    EXPECT_TRUE(heightOf(name).isNull());
}

TEST_F(OvPListControllerTest, ALoadPlistRowReplacesThePageAndHandsTheParentItsCache) {
    auto parent = makePage();
    auto page = std::make_shared<CoreTestPage>();
    page->setBundle(files.bundle());
    // The parent is set before init and takes part in the last check, where the page hands its
    // settings over.
    page->setParentController(parent);
    page->init();
    page->view();
    auto pageSwitch = rowNamed(*page, "Page switch");
    // The written value is the name of the list to load. The page's rows are replaced during this
    // call, and the local pointer keeps the old row alive through it.
    page->setPreferenceValue(Value("Other"), pageSwitch);
    ASSERT_EQ(page->specifiers().size(), 1u);
    EXPECT_EQ(page->specifiers()[0]->name(), "Only");
    // The parent did not read the file again itself; its cache has the new key because the child
    // passed its own up.
    EXPECT_EQ(OvPListControllerSettings::objectForKey(*parent, "page"), Value("Other"));
}

TEST_F(OvPListControllerTest, TheReloadNotificationRefreshesAHiddenPageWhenItNextAppears) {
    auto page = makePage();
    NotificationCenter::defaultCenter().postNotificationName("kOvPReloadSettings");
    // The page has loaded its view but has not appeared, so the refresh is only noted for later.
    EXPECT_TRUE(page->refreshQueued());
    NotificationCenter::defaultCenter().postNotificationName("kOvPSomethingElse");
    RunLoop::main().advance(1);
    // A full second is longer than the half-second wait, so this shows that a hidden page posts
    // nothing, neither for the reload name nor for the unrelated one.
    EXPECT_TRUE(posted().empty());
    writeFile(kDomain, {{"name", Value("restored")}});
    NotificationCenter::defaultCenter().postNotificationName("kOvPReloadSettings");
    // The cache follows the file at once, even while hidden; only the refresh of the rows and the
    // posts wait for the page to appear.
    EXPECT_EQ(OvPListControllerSettings::objectForKey(*page, "name"), Value("restored"));

    page->viewWillAppear(false);
    EXPECT_FALSE(page->refreshQueued());
    ASSERT_TRUE(page->notificationQueue().pendingNames());
    RunLoop::main().advance(0.5);
    // The refresh queues the notifications named by the page's rows. Two rows name A, yet it is
    // posted once.
    EXPECT_EQ(posted(), (std::vector<std::string>{"com.example.tweak/A", "com.example.tweak/B"}));
}

// Runs through the choice of navigation button first, then the tint order and the handing over of
// the cache when a child page leaves.
TEST_F(OvPListControllerTest, AppearingSetsTheButtonAndTintAndLeavingHandsTheCacheUp) {
    struct Case {
        const char* title;
        Dictionary own;
        std::optional<std::string> button;
        std::optional<std::string> action;
    } cases[] = {
        {"both: copy wins", {{"copyToTitlesAndKeys", Value(Array{})}, {"policyTitle", Value("P")}}, "Copy To",
         "copyToPressed:"},
        {"policy only", {{"policyTitle", Value("P")}}, "Policy", "policyAlert:"},
        {"neither", {}, std::nullopt, std::nullopt},
    };
    // There is one right-hand button, so copying takes precedence over the policy. The copy list
    // in the first case is empty, which shows that the presence of the key decides, not its
    // content.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto own = std::make_shared<PSSpecifier>();
        own->setProperties(c.own);
        auto page = makePage(own);
        page->viewWillAppear(false);
        auto button = page->navigationItem()->rightBarButtonItem();
        // A page without a button gives nullopt, which compares equal to the "neither" case.
        EXPECT_EQ(button ? button->title() : std::nullopt, c.button);
        if (button && c.action) {
            EXPECT_EQ(button->action(), *c.action);
        }
    }

    // Three tints compete: the bundle's global one, the page specifier's and the row's own. The
    // nearest one wins, so the page uses FF9500 and a row that has its own keeps 00FF00.
    files.writePlist("globals.plist", Dictionary{{"globalTintColor", Value("5856D6")}});
    auto own = std::make_shared<PSSpecifier>();
    own->setProperty(Value("FF9500"), "tintColor");
    auto parent = makePage();
    auto child = std::make_shared<CoreTestPage>();
    child->setBundle(files.bundle());
    child->setSpecifier(own);
    child->setParentController(parent);
    child->init();
    auto name = rowNamed(*child, "Name");
    // Set before the page appears, because appearing is when the page gives its tint to the rows
    // that have none.
    name->setProperty(Value("00FF00"), "tintColor");
    child->viewWillAppear(false);
    EXPECT_EQ(UIColorOvPreferences::ovp_hexStringFromColor(PSViewControllerTint::ovp_tintColor(*child)), "FF9500");
    EXPECT_EQ(rowNamed(*child, "Speed")->propertyForKey("tintColor"), Value("FF9500"));
    EXPECT_EQ(name->propertyForKey("tintColor"), Value("00FF00"));

    child->setPreferenceValue(Value("from child"), name);
    child->viewWillDisappear(false);
    // Leaving is what brings the child's write into the parent's cache; the parent has not
    // reloaded the file.
    EXPECT_EQ(OvPListControllerSettings::objectForKey(*parent, "name"), Value("from child"));
}

TEST_F(OvPListControllerTest, ResetBundleValuesTitleIconAndRelease) {
    auto page = makePage();
    auto speed = rowNamed(*page, "Speed");
    page->setPreferenceValue(Value(2), speed);
    page->resetSpecifier(speed);
    // The reset writes 5 over the stored 2. It neither removes the key nor uses the row's own
    // default of 1.
    EXPECT_EQ(fileOf(kDomain).get("speed"), Value(5));  // the defaults list's value

    page->setBundleValueInSpecifiers();
    for (const auto& row : page->specifiers()) EXPECT_EQ(row->propertyForKey("bundle"), Value(files.path().string()));

    // An 8 by 8 image with four bytes per pixel needs 8 * 8 * 4 = 256 bytes.
    test::writeBytes(files.path() / "logo.png", *ImageCodec::encodePng(RgbaImage{8, 8, Bytes(256, 90)}));
    const struct {
        const char* icon;
        // The icon is named without its extension, so "logo" has to find logo.png; a name with no
        // image leaves the page without an image as its title view.
        bool shown;
    } icons[] = {{"logo", true}, {"missing", false}};
    for (const auto& c : icons) {
        SCOPED_TRACE(c.icon);
        auto own = std::make_shared<PSSpecifier>();
        own->setProperty(Value(c.icon), "icon");
        auto titled = makePage(own);
        titled->viewWillAppear(false);
        EXPECT_EQ(std::dynamic_pointer_cast<UIImageView>(titled->navigationItem()->titleView()) != nullptr, c.shown);
    }

    // A released page no longer observes the reload notification.
    std::weak_ptr<CoreTestPage> gone = page;
    // Both local handles are given up, so that only the page's own pending work can still hold it.
    speed.reset();
    page.reset();
    RunLoop::main().advance(1);  // the pending post held the page until now
    EXPECT_TRUE(gone.expired());
    // There is no expectation after this line: the check is that posting reaches no observer
    // belonging to the destroyed page.
    NotificationCenter::defaultCenter().postNotificationName("kOvPReloadSettings");
}

TEST_F(OvPListControllerTest, RowsThatToggleEachOtherDoNotRecurseWithoutEnd) {
    // This replaces the Root list from SetUp. Neither switch has a value or a default, so both are
    // off and each one disables the other.
    files.addPage("Root", {
        item({{"cell", Value("PSSwitchCell")}, {"label", Value("A")}, {"key", Value("a")}, {"defaults", Value(kDomain)},
              {"enableSpecifiers", Value(Array{Value("b")})}}),
        item({{"cell", Value("PSSwitchCell")}, {"label", Value("B")}, {"key", Value("b")}, {"defaults", Value(kDomain)},
              {"enableSpecifiers", Value(Array{Value("a")})}}),
    });
    // Built by hand because makePage creates a CoreTestPage, which does not read rows again from
    // its cell updates.
    auto page = std::make_shared<RereadingPage>();
    page->setBundle(files.bundle());
    page->init();
    page->view();
    page->readPreferenceValue(rowNamed(*page, "A"));
    // The lower bound proves that the rereading method was really reached; without it the upper
    // bound would also pass if nothing happened. The upper bound is loose on purpose, as only the
    // end of the recursion matters.
    EXPECT_GT(page->cellUpdates, 0);
    EXPECT_LT(page->cellUpdates, 10);
    EXPECT_EQ(heightOf(rowNamed(*page, "B")), Value(0));  // a is off: b is disabled
}

}  // namespace
}  // namespace ovp
