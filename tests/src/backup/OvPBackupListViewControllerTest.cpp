// The backup list on a tweak's backups row: its rows and their order, creating under a typed
// name, importing share strings, deleting by swipe and restoring the defaults, with what each
// keeps when a step fails.
#include <gtest/gtest.h>

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/notify/NotificationCenter.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/host/UIPreviewHost.h"
#include "platform/ui/navigation/UIPreviewAction.h"
#include "src/backup/OvPBackupFile.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/views/UIWindow.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/tables/UITableView.h"
#include "src/core/OvPListController.h"
#include "tests/src/backup/BackupTestPages.h"

namespace ovp {
namespace {

using test::readBytes;

// Drives the backup list page that the fixture opened, by calling its methods, answering its
// alerts, swiping table rows and pressing its row on the root page. Results are read back from the
// row names, the files in the backup folder, the preference file and the posted notifications. A
// file that a test writes itself shows up as a row only after reloadBackups. What an alert action
// or a restore leaves to the main run loop happens only when the test calls runUntilIdle or
// advance, so the checks follow that call.
class OvPBackupListViewControllerTest : public test::BackupPagesTest {};

TEST_F(OvPBackupListViewControllerTest, WithoutBackupsShowsTheOptionsAndNoBackupsFound) {
    // The specifier list is flat, so the two group headings, "Backup Options" and "Existing
    // Backups", count as rows here beside the buttons and the placeholder.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Backup Options", "Create New Backup", "Import From Pasteboard",
                                                    "Restore Defaults Settings", "Existing Backups",
                                                    "No Backups Found"}));
    // lockEditing goes with rows that a swipe must not delete. Headings are passed over because
    // they are not button cells.
    for (const auto& row : list->specifiers()) {
        if (row->cellType() == PSButtonCell) {
            EXPECT_TRUE(row->propertyForKey("lockEditing").boolValue()) << row->name();
        }
    }
}

// One folder layout and the rows it must give. Files are named with their extension, expected rows
// without it, and an "Additional Backups" heading counts as an expected row.
struct ListingCase {
    const char* what;
    std::vector<std::string> own;         // files in the tweak's backup folder
    std::vector<std::string> additional;  // files in the row's additional directory
    std::vector<std::string> expected;    // rows after "Existing Backups"
};

class BackupListingTest : public test::BackupPagesTest, public ::testing::WithParamInterface<ListingCase> {
protected:
    // Replaces the base options instead of adding to them, so pages in these cases have neither
    // defaultsPath nor PostNotification. SetUp calls this while it builds the row.
    Dictionary backupRowOptions() override {
        return Dictionary{{"additionalDirectories", Value(Array{Value("/var/mobile/Shared Backups")})}};
    }
};

TEST_P(BackupListingTest, ListsPlistFilesSortedByName) {
    const ListingCase& listing = GetParam();
    // The folder is made inside the loop, so a case without files leaves it missing and "nothing"
    // also covers an absent folder. The content "x" is no property list: listing goes by file name
    // alone.
    for (const auto& file : listing.own) {
        std::filesystem::create_directories(backups);
        test::writeText(backups / file, "x");
    }
    for (const auto& file : listing.additional) {
        std::filesystem::create_directories(root / "var/mobile/Shared Backups");
        test::writeText(root / "var/mobile/Shared Backups" / file, "x");
    }
    // The page was opened in SetUp, before these files existed, so it has to read the folders
    // again.
    list->reloadBackups();
    auto names = rowNames();
    // Only the rows behind the heading are compared. The assertion must come first, since existing
    // + 1 is not a valid iterator when the heading is absent.
    auto existing = std::find(names.begin(), names.end(), "Existing Backups");
    ASSERT_NE(existing, names.end());
    EXPECT_EQ(std::vector<std::string>(existing + 1, names.end()), listing.expected) << listing.what;
}

// Names sort by character code: "B" (66) comes before "a" (97), so B, a, b. With backups only in
// the additional directory, the placeholder is absent and the "Additional Backups" heading follows
// "Existing Backups" directly.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupListingTest,
    ::testing::Values(
        ListingCase{"nothing", {}, {}, {"No Backups Found"}},
        ListingCase{"only .plist counts, case-sensitively", {"x.PLIST", "a.png", "notes.txt", "a.plist"}, {}, {"a"}},
        ListingCase{"upper case before lower case", {"b.plist", "a.plist", "B.plist"}, {}, {"B", "a", "b"}},
        ListingCase{"only additional backups", {}, {"s.plist", "r.plist"}, {"Additional Backups", "r", "s"}},
        ListingCase{"own then additional", {"m.plist"}, {"k.plist"}, {"m", "Additional Backups", "k"}}));

TEST_F(OvPBackupListViewControllerTest, BackupRowsCarryTheirFileAndTheCallbackOfTwoOrMoreCharacters) {
    writeBackup("One", plistBytes({}));
    // The callback is set on the page's own specifier and handed to the backup rows on a reload.
    // One character counts as no callback, so the row's property stays null.
    list->specifier()->setProperty(Value("x"), "callbackAction");
    list->reloadBackups();
    auto row = list->specifierForBackupNamed("One");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->propertyForKey("callbackAction").isNull());
    EXPECT_TRUE(row->propertyForKey("internalBackupDirectory").boolValue());
    EXPECT_EQ(row->propertyForKey(PSDeletionActionKey).stringValue(), "removeSpecifier:");
    // The URL holds the device path, not the host path under the test's root, so it is compared
    // with a literal and not with backups.
    EXPECT_EQ(Url::URLWithString(row->propertyForKey("fileURL").stringValue())->path(),
              "/var/mobile/Library/Preferences/OvPreferences/Backups/com.example.tweak/One.plist");
    // Two characters is the shortest name that is passed on. It needs another reload, because the
    // rows take the value while they are being listed.
    list->specifier()->setProperty(Value("xy"), "callbackAction");
    list->reloadBackups();
    EXPECT_EQ(list->specifierForBackupNamed("One")->propertyForKey("callbackAction").stringValue(), "xy");
}

TEST_F(OvPBackupListViewControllerTest, CreateOffersTheDateAndStoresACopyOfTheSettings) {
    writeSettings({{"enabled", Value(true)}});
    list->createBackup();
    auto prompt = shownAlert(*list);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), "Create New Backup:");
    EXPECT_EQ(messageOf(prompt), "Backup Name");
    ASSERT_EQ(prompt->textFields().size(), 1u);
    const std::string offered = prompt->textFields().front()->text();
    // rfind with position 0 matches only at the start, so this is a prefix test. The date behind
    // the prefix varies and is left open.
    EXPECT_EQ(offered.rfind("Backup (", 0), 0u) << offered;
    // The offered text becomes a file name as it stands, and a slash in the date would not survive
    // that.
    EXPECT_EQ(offered.find('/'), std::string::npos) << offered;
    prompt->textFields().front()->setText("Mine");
    // Choosing the action only starts the work. The run loop has to be drained before the file,
    // the new row and the closed alert can be checked.
    ASSERT_TRUE(prompt->hostChooseActionTitled("Create Backup"));
    RunLoop::main().runUntilIdle();

    // The raw bytes are compared, so the backup must be an exact copy and not a rewritten property
    // list with equal values.
    EXPECT_EQ(readBytes(backups / "Mine.plist"), readBytes(preferences));
    EXPECT_TRUE(list->specifierForBackupNamed("Mine"));
    EXPECT_FALSE(shownAlert(*list));
}

TEST_F(OvPBackupListViewControllerTest, CreateWithoutSettingsKeepsTheBackupOfThatName) {
    const Bytes old = plistBytes({{"enabled", Value(true)}});
    writeBackup("N", old);
    // The case depends on there being no settings file. Creation then has nothing to copy, and the
    // older backup of the same name must survive the failed attempt.
    ASSERT_FALSE(std::filesystem::exists(preferences));
    EXPECT_FALSE(list->createBackupNamed("N"));
    EXPECT_EQ(readBytes(backups / "N.plist"), old);
    auto alert = shownAlert(*list);
    ASSERT_TRUE(alert);
    // The title carries a line number that changes with the source, so only the text before the
    // number is matched.
    EXPECT_NE(alert->title()->find("\n [Line "), std::string::npos);
    EXPECT_EQ(messageOf(alert).rfind("ERROR copying backup: [", 0), 0u) << messageOf(alert);

    // A settings file that is no property list does not replace it either.
    std::filesystem::create_directories(preferences.parent_path());
    test::writeText(preferences, "not settings");
    EXPECT_FALSE(list->createBackupNamed("N"));
    EXPECT_EQ(readBytes(backups / "N.plist"), old);
}

TEST_F(OvPBackupListViewControllerTest, TypedNamesBecomeFileNamesOrAreRefused) {
    // Settings must exist first. Without them every creation would fail for lack of a source, and
    // the refusals below would prove nothing about names.
    writeSettings({{"enabled", Value(true)}});
    // A slash and a control character each turn into one dash: "a/b" gives a-b.plist and
    // "tab\there" gives tab-here.plist.
    EXPECT_TRUE(list->createBackupNamed("a/b"));
    EXPECT_TRUE(std::filesystem::exists(backups / "a-b.plist"));
    EXPECT_TRUE(list->createBackupNamed("tab\there"));
    EXPECT_TRUE(std::filesystem::exists(backups / "tab-here.plist"));
    for (const char* refused : {"", ".", ".."}) {
        EXPECT_FALSE(list->createBackupNamed(refused)) << refused;
        EXPECT_TRUE(shownAlert(*list)) << refused;
        // The alert is closed in each round, so that the next name's check cannot be met by the
        // alert of the name before it.
        shownAlert(*list)->hostChooseActionTitled("OK");
        RunLoop::main().runUntilIdle();
    }
    EXPECT_FALSE(std::filesystem::exists(backups / ".plist"));
    // The two files are a-b.plist and tab-here.plist. Counting the entries also shows that a
    // refused name left nothing behind under some other name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(backups), std::filesystem::directory_iterator()), 2);
}

TEST_F(OvPBackupListViewControllerTest, ImportingOneShareStringThreeTimesNumbersTheCopies) {
    const Bytes settings = plistBytes({{"enabled", Value(true)}});
    UIPasteboard::generalPasteboard()->setString(shareString("N", settings));
    // The pasteboard is filled once and read three times. The first import takes N, the second
    // finds it in use and takes N (1), the third takes N (2), and no earlier copy is overwritten.
    for (int time = 0; time < 3; ++time) list->importBackupFromPasteboard();
    for (const char* name : {"N", "N (1)", "N (2)"}) {
        EXPECT_EQ(readBytes(backups / (std::string(name) + ".plist")), settings) << name;
        EXPECT_TRUE(list->specifierForBackupNamed(name)) << name;
    }
    EXPECT_EQ(list->lastImportedName(), "N (2)");
    EXPECT_FALSE(shownAlert(*list));
}

TEST_F(OvPBackupListViewControllerTest, ALeftoverPictureIsNotAdoptedByAnImport) {
    std::filesystem::create_directories(backups);
    // A picture belongs to the backup with the same base name, so N.png alone already makes N a
    // used name. Writing N.plist beside it would give the imported backup a picture that never
    // came with it.
    test::writeText(backups / "N.png", "someone's picture");
    UIPasteboard::generalPasteboard()->setString(shareString("N", plistBytes({})));
    list->importBackupFromPasteboard();
    EXPECT_EQ(list->lastImportedName(), "N (1)");
    EXPECT_FALSE(std::filesystem::exists(backups / "N.plist"));
    EXPECT_EQ(test::readText(backups / "N.png"), "someone's picture");
    EXPECT_FALSE(std::filesystem::exists(backups / "N (1).png"));
}

TEST_F(OvPBackupListViewControllerTest, ImportIgnoresWhatIsNoBackupOfSettingsAndRefusesOtherTweaks) {
    // The alert flag separates two outcomes: contents that are not settings are dropped silently,
    // while a bundle other than this tweak's is reported.
    struct Case {
        const char* what;
        std::string text;
        bool alert;
    };
    // All the share strings here use the name N, so one look for N.plist covers each case. A
    // bundle of 7 is no text and so counts as a different tweak, with the same alert.
    const Case cases[] = {
        {"settings that are no property list", shareString("N", Bytes{'h', 'i'}), false},
        {"settings that are a list, not a dictionary", shareString("N", *PropertyList::write(Value(Array{}),
                                                                                             PropertyListFormat::Xml)),
         false},
        {"plain text", "hello", false},
        {"another tweak's backup", shareString("N", plistBytes({}), "com.other.tweak"), true},
        {"a bundle that is no text",
         shareStringOf(Value(Dictionary{{"name", Value("N")}, {"plist", Value(plistBytes({}))}, {"bundle", Value(7)}})),
         true},
    };
    for (const Case& item : cases) {
        UIPasteboard::generalPasteboard()->setString(item.text);
        list->importBackupFromPasteboard();
        // Stays unset through the whole loop, since no case imports anything on this page.
        EXPECT_FALSE(list->lastImportedName()) << item.what;
        EXPECT_FALSE(std::filesystem::exists(backups / "N.plist")) << item.what;
        auto alert = shownAlert(*list);
        EXPECT_EQ(bool(alert), item.alert) << item.what;
        if (alert) {
            EXPECT_EQ(alert->title(), "Invalid Backup");
            EXPECT_EQ(messageOf(alert), "this backup was made for a different tweak");
            // Closes the alert before the next case, which would otherwise find it still shown.
            alert->hostChooseActionTitled("OK");
            RunLoop::main().runUntilIdle();
        }
    }
}

TEST_F(OvPBackupListViewControllerTest, SwipeDeletesOwnBackupsOnlyAndLocksTheButtons) {
    writeBackup("Mine", plistBytes({}));
    test::writeText(backups / "Mine.png", "picture");
    writeBackup("Other", plistBytes({}));
    list->reloadBackups();
    auto table = list->table();
    // Index 1 is "Create New Backup", because the "Backup Options" heading takes index 0.
    auto create = list->specifiers()[1];
    EXPECT_FALSE(table->hostDeleteRow(list->indexPathForSpecifier(create)));

    // Deleting a row removes the plist and the picture of the same name together. The index path
    // is looked up again for each deletion, as the rows below move up.
    ASSERT_TRUE(table->hostDeleteRow(list->indexPathForSpecifier(list->specifierForBackupNamed("Mine"))));
    EXPECT_FALSE(std::filesystem::exists(backups / "Mine.plist"));
    EXPECT_FALSE(std::filesystem::exists(backups / "Mine.png"));
    EXPECT_FALSE(list->specifierForBackupNamed("Mine"));
    // No picture is fine.
    ASSERT_TRUE(table->hostDeleteRow(list->indexPathForSpecifier(list->specifierForBackupNamed("Other"))));
    EXPECT_FALSE(std::filesystem::exists(backups / "Other.plist"));
}

TEST_F(OvPBackupListViewControllerTest, TheEmptyListsRowIsNotDeletableAndComesBackWithTheLastBackupsDeletion) {
    auto table = list->table();
    auto placeholder = list->zeroEnteriesSpecifier();
    // The placeholder is an ordinary row of the list, so it needs the lock too. Both the question
    // whether it can be deleted and the deletion itself must say no.
    EXPECT_TRUE(placeholder->propertyForKey("lockEditing").boolValue());
    EXPECT_FALSE(table->hostCanDeleteRow(list->indexPathForSpecifier(placeholder)));
    EXPECT_FALSE(table->hostDeleteRow(list->indexPathForSpecifier(placeholder)));
    EXPECT_EQ(rowNames().back(), "No Backups Found");

    // Goes from no backups to one and back. The placeholder gives way to "Only" on the reload and
    // returns on the deletion without another reload.
    writeBackup("Only", plistBytes({}));
    list->reloadBackups();
    ASSERT_EQ(rowNames().back(), "Only");
    ASSERT_TRUE(table->hostDeleteRow(list->indexPathForSpecifier(list->specifierForBackupNamed("Only"))));
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Backup Options", "Create New Backup", "Import From Pasteboard",
                                                    "Restore Defaults Settings", "Existing Backups",
                                                    "No Backups Found"}));
    // The table shows it too: the group of backups is not left empty.
    const int64_t last = table->numberOfSections() - 1;
    ASSERT_EQ(table->numberOfRowsInSection(last), 1);
    auto shown = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, last));
    ASSERT_TRUE(shown && shown->textLabel());
    EXPECT_EQ(shown->textLabel()->text(), "No Backups Found");
}

TEST_F(OvPBackupListViewControllerTest, RestoreDefaultsAsksThreeWaysThenRestoresRefreshesAndPosts) {
    writeSettings({{"enabled", Value(false)}, {"extra", Value(7)}});
    // Hides the fixture's root path inside this test. The value false read here shows that the
    // true read at the end comes from the restore.
    auto root = std::dynamic_pointer_cast<OvPListController>(app->rootPage());
    ASSERT_EQ(root->readPreferenceValue(root->specifiers().front()), Value(false));
    list->restoreDefaultsAlert();
    auto question = shownAlert(*list);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->title(), "Restore Defaults:");
    ASSERT_EQ(question->actions().size(), 3u);
    EXPECT_EQ(question->actions()[0]->title(), "Create Backup");
    EXPECT_EQ(question->actions()[1]->title(), "Restore Defaults");
    EXPECT_EQ(question->actions()[1]->style(), UIAlertActionStyle::Destructive);
    EXPECT_EQ(question->actions()[2]->style(), UIAlertActionStyle::Cancel);

    bool reloaded = false;
    // The observer captures a local variable by reference, so it has to be removed before the test
    // returns.
    NotificationCenter::defaultCenter().addObserver(this, OvPListController::kReloadSettingsNotification, nullptr,
                                                    [&](const Notification&) { reloaded = true; });
    ASSERT_TRUE(question->hostChooseActionTitled("Restore Defaults"));
    RunLoop::main().runUntilIdle();
    // The file is replaced, not merged: it equals defaults.plist byte for byte, so the stored
    // "extra" is gone and "speed" is there.
    EXPECT_EQ(readBytes(preferences), readBytes(files.path() / "defaults.plist"));
    EXPECT_EQ(CFPreferencesCopyAppValue("speed", kTweak), Value(1));
    // Draining the loop restores the file but does not yet post the reload. That waits on a timer,
    // which falls due within the one second the clock is moved next.
    EXPECT_FALSE(reloaded);
    RunLoop::main().advance(1.0);
    EXPECT_TRUE(reloaded);
    // Comparing the whole list also proves that the notification was posted once and not repeated.
    EXPECT_EQ(DarwinNotifyCenter::center().postedNotifications(), std::vector<std::string>{kPosted});
    EXPECT_EQ(root->readPreferenceValue(root->specifiers().front()), Value(true));
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(OvPBackupListViewControllerTest, RestoreDefaultsFromAMissingFileKeepsTheSettingsAndSaysSo) {
    writeSettings({{"enabled", Value(true)}});
    const Bytes before = readBytes(preferences);
    list->specifier()->setProperty(Value("/Library/PreferenceBundles/Gone.bundle/defaults.plist"), "defaultsPath");
    list->restoreDefaults();
    // Two seconds is longer than the delay of a successful restore, so a notification that was
    // merely late would have arrived by now.
    RunLoop::main().advance(2.0);
    EXPECT_EQ(readBytes(preferences), before);
    EXPECT_TRUE(DarwinNotifyCenter::center().postedNotifications().empty());
    EXPECT_EQ(messageOf(shownAlert(*list)).rfind("ERROR restoring defaults: [", 0), 0u);

    // A relative path may not leave the bundle.
    list->specifier()->setProperty(Value("../elsewhere/defaults.plist"), "defaultsPath");
    EXPECT_FALSE(list->defaultsSource());
}

TEST_F(OvPBackupListViewControllerTest, AFirmPressOnTheBackupsRowOffersOpenAndCreate) {
    // The backups row is on the root page, so the list opened by SetUp has to be left first.
    ASSERT_TRUE(app->goBack());
    RunLoop::main().runUntilIdle();
    auto root = app->rootPage();
    // The rows need a layout before their rectangles can be asked for. The press lands 10 points
    // from the row's left edge, halfway down.
    root->table()->layoutIfNeeded();
    auto frame = root->table()->rectForRowAtIndexPath(root->indexPathForSpecifier(root->specifiers().back()));
    auto peek = std::dynamic_pointer_cast<OvPBackupListViewController>(
        UIPreviewHost::firmPress(root->table(), CGPoint{frame.origin.x + 10, frame.origin.y + frame.size.height / 2}));
    ASSERT_TRUE(peek);
    std::vector<std::string> titles;
    for (const auto& action : UIPreviewHost::previewActions()) titles.push_back(action->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"Open", "Create New Backup"}));
    ASSERT_TRUE(UIPreviewHost::choosePreviewActionTitled("Create New Backup"));
    RunLoop::main().runUntilIdle();
    // Choosing the action pushes the very controller that was previewed, not a second one, and the
    // prompt then appears on it.
    EXPECT_EQ(app->topController(), peek);
    auto prompt = shownAlert(*peek);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), "Create New Backup:");
}

TEST_F(OvPBackupListViewControllerTest, TheBackupFileIsWrittenOnABackgroundQueue) {
    const Bytes settings = plistBytes({{"enabled", Value(true)}});
    writeBackup("Backup 1", settings);
    // Takes a device path and leaves a .ovpbackup file beside the plist, with the same base name.
    list->createOvPBackupForPlistPath(
        "/var/mobile/Library/Preferences/OvPreferences/Backups/com.example.tweak/Backup 1.plist");
    // The write runs on another queue, so reading before this wait could find no file or an
    // unfinished one.
    DispatchQueue::waitForBackgroundWork();
    auto read = OvPBackupFile::read(
        "/var/mobile/Library/Preferences/OvPreferences/Backups/com.example.tweak/Backup 1.ovpbackup");
    ASSERT_TRUE(read);
    // The name comes from the file name without its extension, and the bundle from the tweak whose
    // page this is.
    EXPECT_EQ(read->name, "Backup 1");
    EXPECT_EQ(read->bundle, kTweak);
    EXPECT_EQ(read->plist, settings);
}

TEST_F(OvPBackupListViewControllerTest, APageWithoutATweakRefusesEveryAction) {
    // Made directly and not through a row, so it has no specifier to name a tweak. The window
    // gives it a place to present alerts.
    auto orphan = std::make_shared<OvPBackupListViewController>();
    orphan->init();
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(orphan);
    window->makeKeyAndVisible();
    // The share string is a good one for the usual tweak, so the refusal can only come from the
    // page lacking a tweak of its own.
    UIPasteboard::generalPasteboard()->setString(shareString("N", plistBytes({})));
    orphan->importBackupFromPasteboard();
    EXPECT_TRUE(shownAlert(*orphan));
    EXPECT_FALSE(orphan->createBackupNamed("N"));
    EXPECT_FALSE(orphan->backupDirectory());
    // Not even the parent folder may appear, which shows that the refusal comes before any folder
    // is created.
    EXPECT_FALSE(std::filesystem::exists(root / "var/mobile/Library/Preferences/OvPreferences"));
}

}  // namespace
}  // namespace ovp
