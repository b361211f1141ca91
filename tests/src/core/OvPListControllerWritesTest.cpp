// A page's writes as the host sees them, on a bundle opened in the headless Settings app: a
// row change is one atomic write of the preference file; a preference file that does not read
// as a dictionary is set aside and the change lands; a change that cannot land (a folder at
// the path, a domain that is not a plain name) is noted on the page, calls and posts nothing,
// and the row shows what is stored. Also: saving a cache handed over by setSettings:, direct
// writes in the page's own domain, `loadPlist` rows naming no rows, a page subclass's setup
// seeing its bundle's settings, the cache folder on the device root, and a change on disk
// when a process killed right after it returns.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/cells/PSControlTableCell.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/controls/UISwitch.h"
#include "platform/ui/host/UIHost.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPListControllerSettings.h"
#include "src/core/OvPPreferenceFile.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/CrossProcessSupport.h"
#include "tests/support/TestSupport.h"

namespace ovp {

// A bundle's page subclass that reads its settings in its setup and its first `specifiers`,
// as tweak pages do.
class WritesTestPage : public OvPListController {
    OVP_CLASS(WritesTestPage, OvPListController)
public:
    // The base setup runs first, and the values are noted straight after it, before the page has
    // been shown. They tell whether the bundle's settings and the page's specifier are already
    // available to a subclass at that point.
    void setup() override {
        OvPListController::setup();
        setupSaw = OvPListControllerSettings::objectForKey(*this, "enabled");
        setupKnewSpecifier = specifier() != nullptr;
    }
    // Only the first call is recorded, before the base class builds the rows. The flag is set
    // ahead of the settings lookup, so a nested call would go straight to the base class.
    PSSpecifierArray specifiers() override {
        if (!askedForRows) {
            askedForRows = true;
            firstRowsSaw = OvPListControllerSettings::objectForKey(*this, "enabled");
        }
        return OvPListController::specifiers();
    }
    void preferencesChanged() { ++callbacks; }

    Value setupSaw, firstRowsSaw;
    bool setupKnewSpecifier = false;
    bool askedForRows = false;
    int callbacks = 0;
};
// The switch rows name this callback as text, so it has to be registered under exactly that name.
OVP_DEFINE_CLASS(WritesTestPage) { builder.method("preferencesChanged", OVP_IMPL(preferencesChanged)); }

namespace {

namespace fs = std::filesystem;
using test::item;
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;

// The default is true, so with nothing stored the switch shows on and one flip writes false. The
// rows built here share one notification and one callback, which lets a test check both without
// knowing which row was changed.
Value switchRow(const char* label, const char* key, const char* domain) {
    return item({{"cell", Value("PSSwitchCell")}, {"label", Value(label)}, {"key", Value(key)},
                 {"default", Value(true)}, {"defaults", Value(domain)},
                 {"PostNotification", Value("com.example.tweak/changed")},
                 {"callbackAction", Value("preferencesChanged")}});
}

// A Settings process that changes one row and is killed the moment the write returns.
const test::HelperRole writeAndDieRole("core-write-and-die", [] {
    // The device root comes first, because the preference files of the page are resolved against
    // it; the parent process passes its own temporary root so that both see the same file.
    DeviceRoot::setRoot(test::helperSetting("ROOT"));
    // Time stands still in this process, so work put off to a timer never runs before the kill.
    // Only a write finished inside setPreferenceValue can be found afterwards.
    RunLoop::main().reset(std::make_shared<ManualClock>());
    auto page = std::dynamic_pointer_cast<OvPListController>(PSListController::makeController(
        Class::of<OvPListController>(), nullptr, nullptr, Bundle::bundleWithPath(test::helperSetting("BUNDLE"))));
    // The exit codes keep the failures apart: 1 means no page could be made, 2 means no "Enabled"
    // row was found. Neither can be mistaken for death by signal.
    if (!page) return 1;
    for (const auto& row : page->specifiers()) {
        if (row->name() != "Enabled") continue;
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to finish the
        // write after this call returns.
        page->setPreferenceValue(Value(false), row);
        ::raise(SIGKILL);
    }
    return 2;
});

// Fixture that goes through the Settings app and real switch cells. A test calls open, finds a row
// by name, flips its switch and then compares the files, the page's failure list, the callback
// count and the posted notifications.
class OvPListControllerWritesTest : public test::CorePageTest {
protected:
    void SetUp() override {
        CorePageTest::SetUp();
        // Names the class the app has to create for the bundle's root page; open relies on it when
        // it casts to WritesTestPage.
        files.addEntry("WritesTestPage");
        Value enabled = switchRow("Enabled", "enabled", kDomain);
        // As a group toggle, "Enabled" would collapse "Speed" when switched off. The height of 88
        // on Speed therefore shows whether a change took effect.
        enabled.asDictionary()->set("isGroupToggle", Value(true));
        files.addPage("Root", {
            item({{"cell", Value("PSGroupCell")}, {"label", Value("General")}}),
            enabled,
            item({{"cell", Value("PSSliderCell")}, {"label", Value("Speed")}, {"key", Value("speed")},
                  {"defaults", Value(kDomain)}, {"height", Value(88)}}),
            item({{"cell", Value("PSGroupCell")}, {"label", Value("Other domains")}}),
            switchRow("Elsewhere", "flag", "com.example.other"),
            switchRow("Slashed", "slashed", "com/example"),
            switchRow("Dotted", "dotted", ".."),
            item({{"cell", Value("PSLinkListCell")}, {"label", Value("Layout")}, {"key", Value("layout")},
                  {"defaults", Value(kDomain)}, {"loadPlist", Value(true)}}),
        });
        // A list that exists but has no rows, as opposed to one that does not exist at all.
        files.addPage("Empty", {});
    }

    // Each call opens a new app and replaces the previous one, so the page starts from what is on
    // disk. The table is laid out here because switchOf needs the cells to exist. Returns null
    // after recording a failure.
    std::shared_ptr<WritesTestPage> open() {
        auto opened = SettingsApp::open(files.path().string());
        EXPECT_TRUE(opened) << opened.error().description;
        if (!opened) return nullptr;
        app = *opened;
        auto page = std::dynamic_pointer_cast<WritesTestPage>(app->topPage());
        EXPECT_TRUE(page) << "the root page is the bundle's own class";
        if (page) page->table()->layoutIfNeeded();
        return page;
    }
    static std::shared_ptr<PSSpecifier> rowNamed(PSListController& page, const std::string& name) {
        for (const auto& row : page.specifiers()) {
            if (row->name() == name) return row;
        }
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    // Goes from row to cell to control, and gives null when a step does not fit, for example for a
    // row that is not a switch. Ask again after a change instead of keeping the result, since a
    // reload may put another cell in place.
    static std::shared_ptr<UISwitch> switchOf(PSListController& page, const std::shared_ptr<PSSpecifier>& row) {
        auto cell = page.table()->cellForRowAtIndexPath(page.indexPathForSpecifier(row));
        auto control = std::dynamic_pointer_cast<PSControlTableCell>(cell);
        return control ? std::dynamic_pointer_cast<UISwitch>(control->control()) : nullptr;
    }
    // Reads through the store, not the page, so it shows what was saved and not what the page
    // remembers. An unreadable domain looks like an empty one.
    static Dictionary fileOf(const std::string& domain) {
        auto content = PreferenceStore::read(domain);
        return content ? *content : Dictionary();
    }
    // The host location of a domain's file, for tests that damage it or put something else in its
    // place without using the store.
    fs::path preferenceFile(const std::string& domain) const {
        return root / ("var/mobile/Library/Preferences/" + domain + ".plist");
    }
    static std::vector<std::string> posted() { return DarwinNotifyCenter::center().postedNotifications(); }

    std::shared_ptr<SettingsApp> app;
};

TEST_F(OvPListControllerWritesTest, TheSettingsAppOpensAPageThatKnowsItsBundleInItsSetup) {
    // The stored false is the opposite of the row's default, so seeing false in the page can only
    // come from the file.
    ASSERT_TRUE(PreferenceStore::setValue(kDomain, "enabled", Value(false)));
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->setupKnewSpecifier);
    EXPECT_EQ(page->setupSaw, Value(false));
    EXPECT_TRUE(page->askedForRows);
    EXPECT_EQ(page->firstRowsSaw, Value(false));
}

TEST_F(OvPListControllerWritesTest, ARowChangeIsOneWriteOfThePreferenceFileAndNoParse) {
    auto page = open();
    ASSERT_TRUE(page);
    auto enabled = switchOf(*page, rowNamed(*page, "Enabled"));
    ASSERT_TRUE(enabled);
    // The store's counters keep running, so the test compares differences from here. Opening the
    // page has already read the file and is not counted.
    const size_t writes = PreferenceStore::writeCount();
    const size_t parses = PreferenceStore::parseCount();
    ASSERT_TRUE(enabled->hostFlip());
    EXPECT_EQ(PreferenceStore::writeCount() - writes, 1u);
    // Checked before fileOf is called, as that reads through the same store and could add a parse
    // of its own.
    EXPECT_EQ(PreferenceStore::parseCount() - parses, 0u);
    EXPECT_EQ(fileOf(kDomain).get("enabled"), Value(false));
    // Writing the value the file holds writes nothing.
    page->setPreferenceValue(Value(false), rowNamed(*page, "Enabled"));
    // The difference is still 1, the write of the flip above.
    EXPECT_EQ(PreferenceStore::writeCount() - writes, 1u);
}

TEST_F(OvPListControllerWritesTest, AChangeIsOnDiskOnceTheWriteReturns) {
    // Starting from true makes the false below the work of the child process alone.
    ASSERT_TRUE(PreferenceStore::setValue(kDomain, "enabled", Value(true)));
    auto settings = test::ChildProcess::helper("core-write-and-die",
                                               {{"ROOT", root.path().string()}, {"BUNDLE", files.path().string()}});
    // A process ended by a signal reports 128 plus the signal number, here 128 + 9 = 137. Any
    // other value means that the helper stopped before or after the intended moment.
    EXPECT_EQ(settings->wait(), 128 + SIGKILL);
    EXPECT_EQ(fileOf(kDomain).get("enabled"), Value(false));
    // The write goes through a temporary file beside the real one, and a finished write must not
    // leave it behind, even when the process dies at once.
    for (const auto& entry : fs::directory_iterator(preferenceFile(kDomain).parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

TEST_F(OvPListControllerWritesTest, AFileThatIsNotADictionaryIsSetAsideAndTheChangeLands) {
    const struct {
        const char* name;
        // The first content starts like a binary property list but is not one; the second parses
        // well but has an array where a dictionary is needed. Both have to be treated the same
        // way.
        std::string content;
    } cases[] = {{"garbage", "bplist00 not a property list"}, {"array", "<plist><array><true/></array></plist>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the page opens, so that the page meets the bad file on its first load.
        test::writeText(preferenceFile(kDomain), c.content);
        auto page = open();
        ASSERT_TRUE(page);
        auto enabled = switchOf(*page, rowNamed(*page, "Enabled"));
        ASSERT_TRUE(enabled && enabled->isOn());  // an unreadable file reads as empty: the default
        ASSERT_TRUE(enabled->hostFlip());

        EXPECT_TRUE(page->preferenceWriteFailures().empty());
        EXPECT_EQ(fileOf(kDomain), (Dictionary{{"enabled", Value(false)}}));
        // The old bytes are kept unchanged next to the new file, so that nothing the user had is
        // lost.
        EXPECT_EQ(test::readText(preferenceFile(kDomain).string() + ".unreadable"), c.content);
        EXPECT_EQ(page->callbacks, 1);
        RunLoop::main().advance(0.5);
        EXPECT_EQ(posted(), std::vector<std::string>{"com.example.tweak/changed"});
        // Both the recorded posts and the file set aside are cleared for the next case, whose
        // exact comparisons would otherwise see this one's leftovers.
        DarwinNotifyCenter::center().clearPostedNotifications();
        fs::remove(preferenceFile(kDomain).string() + ".unreadable");
    }
}

TEST_F(OvPListControllerWritesTest, AChangeThatCannotLandIsNotedAndNeitherCalledBackNorPosted) {
    const struct {
        const char* row;
        const char* domain;
        const char* says;
    } cases[] = {
        {"Enabled", kDomain, "is a folder"},  // a folder where the preference file should be
        {"Slashed", "com/example", "\"com/example\""},
        {"Dotted", "..", "\"..\""},
    };
    // A folder at the path blocks the file for the page's own domain. The other two rows fail for
    // a different reason: their domain contains a slash or is "..", so it cannot serve as a file
    // name.
    fs::create_directories(preferenceFile(kDomain));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto page = open();
        ASSERT_TRUE(page);
        auto row = rowNamed(*page, c.row);
        auto control = switchOf(*page, row);
        ASSERT_TRUE(control && control->isOn());
        // The flip itself succeeds, as the control does change; it is the page that has to undo it
        // after the failed write.
        ASSERT_TRUE(control->hostFlip());

        const auto& failures = page->preferenceWriteFailures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].key, row->propertyForKey(PSKeyNameKey).stringValue());
        EXPECT_EQ(failures[0].domain, c.domain);
        // The failure refers to its row weakly, so the list does not keep rows alive and a reader
        // has to lock before use.
        EXPECT_EQ(failures[0].row.lock(), row);
        EXPECT_NE(failures[0].reason.find(c.says), std::string::npos) << failures[0].reason;
        // Nothing changed: no callback, no notification, the group stays, the switch shows the
        // stored value (here the default) again.
        EXPECT_EQ(page->callbacks, 0);
        // If the toggle had taken effect, this row would have been collapsed to 0.
        EXPECT_EQ(rowNamed(*page, "Speed")->propertyForKey(PSTableCellHeightKey), Value(88));
        // The switch is looked up again, since the row may have been given another cell when the
        // stored value was put back.
        EXPECT_TRUE(switchOf(*page, row)->isOn());
        RunLoop::main().advance(1);
        EXPECT_TRUE(posted().empty());
        // Taking the failures hands them over and empties the list, so a failure is reported once.
        // The left side of && runs first, which makes the second check see the emptied list.
        EXPECT_TRUE(page->takePreferenceWriteFailures().size() == 1 && page->preferenceWriteFailures().empty());
    }
    // The folder must not be set aside or deleted to make room, unlike an unreadable file.
    EXPECT_TRUE(fs::is_directory(preferenceFile(kDomain)));
}

TEST_F(OvPListControllerWritesTest, SaveWritesWhatTheCacheHoldsAfterSetSettings) {
    ASSERT_TRUE(PreferenceStore::setValue(kDomain, "kept", Value(1)));
    auto page = open();
    ASSERT_TRUE(page);
    // Another process sets a key after the page loaded the file.
    ASSERT_TRUE(PreferenceStore::setValue(kDomain, "theirs", Value(2)));
    // The new cache lacks "theirs", as the page never saw it. Saving has to merge into the file as
    // it is now; writing the cache over it would drop the other process's key.
    page->setSettings(Dictionary{{"kept", Value(1)}, {"handed", Value("up")}});
    page->save();
    EXPECT_TRUE(page->preferenceWriteFailures().empty());
    EXPECT_EQ(fileOf(kDomain), (Dictionary{{"kept", Value(1)}, {"theirs", Value(2)}, {"handed", Value("up")}}));
    // The cache picks up the merged content too, so the page and the file agree after saving.
    EXPECT_EQ(OvPListControllerSettings::objectForKey(*page, "theirs"), Value(2));
}

TEST_F(OvPListControllerWritesTest, DirectWritesGoToThePagesOwnDomain) {
    auto page = open();
    ASSERT_TRUE(page);
    // The other domain is written first on purpose, so that the direct writes below would go
    // astray if they followed the domain last used.
    auto elsewhere = switchOf(*page, rowNamed(*page, "Elsewhere"));
    ASSERT_TRUE(elsewhere && elsewhere->hostFlip());
    EXPECT_EQ(fileOf("com.example.other"), (Dictionary{{"flag", Value(false)}}));

    page->setPreferenceValue(Value(7), "direct", true);
    page->setPreferenceValue(Value("a"), "batched", false);
    // The file is compared only after this save, by which time both values must be there, whatever
    // the last argument was.
    page->save();
    EXPECT_TRUE(page->preferenceWriteFailures().empty());
    EXPECT_EQ(fileOf(kDomain), (Dictionary{{"direct", Value(7)}, {"batched", Value("a")}}));
    EXPECT_EQ(fileOf("com.example.other"), (Dictionary{{"flag", Value(false)}}));
    EXPECT_EQ(OvPListControllerSettings::objectForKey(*page, "batched"), Value("a"));

    // The row of the other domain keeps writing there.
    ASSERT_TRUE(switchOf(*page, rowNamed(*page, "Elsewhere"))->hostFlip());
    // The first flip stored false, so the second one stores true.
    EXPECT_EQ(fileOf("com.example.other"), (Dictionary{{"flag", Value(true)}}));
    EXPECT_FALSE(fileOf(kDomain).contains("flag"));
}

TEST_F(OvPListControllerWritesTest, ALoadPlistRowNamingNoRowsLeavesThePageEmpty) {
    // "Empty" is a list without rows and "Missing" has no file. Both count as a page with nothing
    // on it.
    for (const char* list : {"Empty", "Missing"}) {
        SCOPED_TRACE(list);
        auto page = open();
        ASSERT_TRUE(page);
        page->setPreferenceValue(Value(list), rowNamed(*page, "Layout"));
        EXPECT_TRUE(page->specifiers().empty());
        // Reloading must not bring the Root rows back, so the chosen list has to stay in force
        // although it is empty.
        page->reload();
        EXPECT_TRUE(page->specifiers().empty());
        EXPECT_EQ(page->table()->numberOfSections(), 0);
    }
}

TEST_F(OvPListControllerWritesTest, TheCacheFolderIsOnTheDeviceRoot) {
    auto page = open();
    ASSERT_TRUE(page);
    const std::string path = page->cacheDirectoryPath();
    EXPECT_EQ(path, "/var/mobile/Library/Caches");
    // The page gives a path as the device sees it; it has to be mapped to the host before the file
    // system can be asked.
    auto host = DeviceRoot::hostPath(path);
    ASSERT_TRUE(host);
    EXPECT_TRUE(fs::is_directory(*host));
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // folder lies under the temporary root.
    EXPECT_EQ(host->string().rfind(root.path().string(), 0), 0u) << host->string();

    // Another device root: a new page's cache folder is made there.
    test::TemporaryFolder otherRoot;
    // The root changes before the second page is opened, so a folder path or a "folder made" flag
    // remembered from the first page would show up here.
    DeviceRoot::setRoot(otherRoot.path());
    auto other = open();
    ASSERT_TRUE(other);
    auto otherHost = DeviceRoot::hostPath(other->cacheDirectoryPath());
    ASSERT_TRUE(otherHost);
    EXPECT_TRUE(fs::is_directory(*otherHost));
    EXPECT_EQ(otherHost->string().rfind(otherRoot.path().string(), 0), 0u) << otherHost->string();
    // Puts the fixture's root back, so that what runs after this test body does not resolve paths
    // against the local folder.
    DeviceRoot::setRoot(root.path());
}

}  // namespace
}  // namespace ovp
