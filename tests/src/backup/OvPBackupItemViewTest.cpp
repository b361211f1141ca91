// The page of one backup, opened from the backup list: its rows (and the locked form), renaming,
// copying and sharing the held share string, restoring over the tweak's settings, deleting, and
// choosing a picture, with what each keeps when the backup is gone or the name is taken.
#include <gtest/gtest.h>

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/defaults/NSUserDefaults.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/media/UIImagePickerController.h"
#include "platform/ui/navigation/UIActivityViewController.h"
#include "src/backup/OvPBackupItemView.h"
#include "src/cells/OvPImageCell.h"
#include "platform/ui/tables/UITableView.h"
#include "src/core/OvPListController.h"
#include "tests/src/backup/BackupTestPages.h"

namespace ovp {
namespace {

using test::readBytes;

// Drives the page of one backup as a user would, through its rows, alerts and sheets, and also
// through direct calls such as restoreNow and deleteNow. A test writes backup files, opens one
// from the list, acts, and then compares the files on disk with what the page and the list show.
// The order matters: choices in an alert take effect once the run loop has run, and later steps
// such as popping the page wait for the manual clock.
class OvPBackupItemViewTest : public test::BackupPagesTest {
protected:
    Dictionary backupRowOptions() override {
        // Replaces the base options instead of adding to them, so the row here has no defaults
        // path and posts no notification. The extra folder supplies the read-only backups.
        return Dictionary{{"additionalDirectories", Value(Array{Value("/var/mobile/Shared")})}};
    }
    // Opens the backup's row from the list.
    std::shared_ptr<OvPBackupItemView> open(const std::string& name) {
        // The list was opened in SetUp, before the test wrote its files, so it has to reload
        // before a row can be found.
        list->reloadBackups();
        auto row = list->specifierForBackupNamed(name);
        if (!row) return nullptr;
        list->openBackup(row);
        // Null if something other than a backup page ended up on top, which the tests catch with
        // ASSERT_TRUE(page).
        return std::dynamic_pointer_cast<OvPBackupItemView>(app->topController());
    }
    std::vector<std::string> namesOf(OvPBackupItemView& page) {
        std::vector<std::string> names;
        for (const auto& row : page.specifiers()) names.push_back(row->name());
        return names;
    }
    // Returns the first match. Null means that no row has the name, and callers here use the
    // result unchecked, so they must ask for rows the page is known to have.
    std::shared_ptr<PSSpecifier> rowNamed(OvPBackupItemView& page, const std::string& name) {
        for (const auto& row : page.specifiers()) {
            if (row->name() == name) return row;
        }
        return nullptr;
    }
    // 2 x 2 pixels of 4 bytes make 16 equal bytes, so a single decoded byte is enough to tell
    // which picture a file holds.
    static Bytes picture(uint8_t shade) { return *ImageCodec::encodePng({2, 2, Bytes(16, shade)}); }
};

TEST_F(OvPBackupItemViewTest, ShowsThePictureNamePathAndOptions) {
    writeBackup("One", plistBytes({}));
    auto page = open("One");
    ASSERT_TRUE(page);
    const std::string path = "/var/mobile/Library/Preferences/OvPreferences/Backups/com.example.tweak/One.plist";
    // The path row has the path itself as its name, and the empty first name is the picture row.
    EXPECT_EQ(namesOf(*page), (std::vector<std::string>{"", "Backup Name", "Backup Path", path, "Options",
                                                        "Copy Backup", "Share Backup", "Restore Backup",
                                                        "Delete Backup"}));
    auto pictureRow = page->specifiers().front();
    EXPECT_EQ(pictureRow->propertyForKey("cellClass").stringValue(), "OvPImageCell");
    // The picture lies beside the settings under the same base name, which is why renaming and
    // deleting have to handle two files.
    EXPECT_EQ(pictureRow->propertyForKey("storePath").stringValue(),
              "/var/mobile/Library/Preferences/OvPreferences/Backups/com.example.tweak/One.png");
    // Without a layout pass the table may not have made its cells yet, and the lookup below would
    // find none.
    page->table()->layoutIfNeeded();
    EXPECT_TRUE(std::dynamic_pointer_cast<OvPImageCell>(page->table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))));
    EXPECT_EQ(rowNamed(*page, "Backup Name")->performGetter(), Value("One"));
    EXPECT_EQ(rowNamed(*page, "Delete Backup")->propertyForKey("tintColor").stringValue(), "#FF3B30");
    EXPECT_EQ(page->bundleID(), kTweak);
}

TEST_F(OvPBackupItemViewTest, AReadOnlyBackupOpensLockedButCopiesAndRestores) {
    // Written to the additional folder and not the tweak's own, which is what makes the backup
    // read-only.
    writeBackup("Shared", plistBytes({{"enabled", Value(true)}}), root / "var/mobile/Shared");
    auto page = open("Shared");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->specifiers().front()->name(), "Backup Name");  // no picture row
    EXPECT_FALSE(rowNamed(*page, "Backup Name")->propertyForKey(PSEnabledKey).boolValue());
    EXPECT_FALSE(rowNamed(*page, "Delete Backup")->propertyForKey(PSEnabledKey).boolValue());
    // Called directly, past the disabled row, to show that the refusal does not depend on the user
    // interface.
    EXPECT_FALSE(page->deleteNow());
    EXPECT_TRUE(std::filesystem::exists(root / "var/mobile/Shared/Shared.plist"));
    EXPECT_TRUE(page->encodedString());
    EXPECT_TRUE(page->restoreNow());
    // A locked backup is still a full source for a restore: the preference file ends up with the
    // same bytes.
    EXPECT_EQ(readBytes(preferences), readBytes(root / "var/mobile/Shared/Shared.plist"));
}

TEST_F(OvPBackupItemViewTest, RenamingMovesBothFilesAndTheListFollows) {
    writeBackup("Old", plistBytes({}));
    test::writeBytes(backups / "Old.png", picture(10));
    auto page = open("Old");
    ASSERT_TRUE(page);
    // A slash kept in the name would point into a subfolder, so it becomes a dash: New/Name is
    // stored as New-Name.
    ASSERT_TRUE(rowNamed(*page, "Backup Name")->performSetterWithValue(Value("New/Name")));
    EXPECT_TRUE(std::filesystem::exists(backups / "New-Name.plist"));
    EXPECT_TRUE(std::filesystem::exists(backups / "New-Name.png"));
    EXPECT_FALSE(std::filesystem::exists(backups / "Old.plist"));
    // The test does not reload the list itself; the list catches up once the run loop has moved
    // on.
    RunLoop::main().advance(0.1);
    EXPECT_TRUE(list->specifierForBackupNamed("New-Name"));
    EXPECT_FALSE(list->specifierForBackupNamed("Old"));
    // The open page follows the move as well, so later actions on it use the new path and not the
    // vanished one.
    EXPECT_EQ(page->plistPath(), "/var/mobile/Library/Preferences/OvPreferences/Backups/com.example.tweak/New-Name.plist");
}

TEST_F(OvPBackupItemViewTest, RenamingOntoAnotherBackupKeepsBoth) {
    // The two contents differ, so an overwrite in either direction would show in the byte
    // comparisons.
    const Bytes first = plistBytes({{"n", Value(1)}});
    const Bytes second = plistBytes({{"n", Value(2)}});
    writeBackup("First", first);
    writeBackup("Second", second);
    auto page = open("First");
    ASSERT_TRUE(page);
    // A name already taken, an empty one and the parent folder are refused alike: both files and
    // the title of the row stay as they were.
    for (const char* name : {"Second", "", ".."}) {
        rowNamed(*page, "Backup Name")->performSetterWithValue(Value(name));
        EXPECT_EQ(readBytes(backups / "First.plist"), first) << name;
        EXPECT_EQ(readBytes(backups / "Second.plist"), second) << name;
        EXPECT_EQ(page->specifier()->name(), "First") << name;
    }
}

TEST_F(OvPBackupItemViewTest, CopyPutsTheHeldShareStringOnThePasteboard) {
    const Bytes settings = plistBytes({{"enabled", Value(true)}});
    writeBackup("One", settings);
    test::writeBytes(backups / "One.png", picture(10));
    auto page = open("One");
    ASSERT_TRUE(page);
    page->copyBackup();
    EXPECT_EQ(shownAlert(*page)->title(), "Backup copied.");
    // Reading the string back for the same tweak proves that it is complete, which comparing it
    // with the page's own string would not.
    auto reading = OvPShareString::read(UIPasteboard::generalPasteboard()->string(), kTweak);
    ASSERT_TRUE(reading.accepted());
    EXPECT_EQ(reading.backup->plist, settings);
    EXPECT_EQ(reading.backup->name, "One");
    ASSERT_TRUE(reading.backup->image);
    // A copy, so it still holds the old text when the page is asked again after the picture has
    // changed.
    const auto first = *page->encodedString();

    // A new picture on the same page does not renew the held string.
    shownAlert(*page)->hostChooseActionTitled("OK");
    // Lets the dismissal of the alert finish before the page presents the picker.
    RunLoop::main().runUntilIdle();
    page->choosePhotoFromLibrary();
    // The picker is looked up on the navigation controller, whereas alerts are looked up from the
    // page.
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(app->navigationController()->presentedViewController());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->hostPickImage(UIImage::imageWithData(picture(250))));
    RunLoop::main().runUntilIdle();
    auto stored = ImageCodec::decode(readBytes(backups / "One.png"));
    ASSERT_TRUE(stored);
    // The file held shade 10 before, so 250 shows that the new picture reached the disk even
    // though the held string stays the same.
    EXPECT_EQ(stored->pixels[0], 250);
    EXPECT_EQ(*page->encodedString(), first);
}

TEST_F(OvPBackupItemViewTest, ABackupRemovedBehindThePageHasNoShareString) {
    writeBackup("One", plistBytes({}));
    auto page = open("One");
    ASSERT_TRUE(page);
    // Removed before the share string is first asked for, so the page holds no earlier string that
    // it could still hand out.
    std::filesystem::remove(backups / "One.plist");
    // A marker value: if a failed copy cleared or replaced the pasteboard, the last check would
    // notice.
    UIPasteboard::generalPasteboard()->setString("kept");
    page->copyBackup();
    EXPECT_EQ(messageOf(shownAlert(*page)), "Failed to create encoded backup.");
    // The first alert has to go before the second action, or the message read next could still be
    // the old one.
    shownAlert(*page)->hostChooseActionTitled("OK");
    RunLoop::main().runUntilIdle();
    page->share();
    EXPECT_EQ(messageOf(shownAlert(*page)), "Failed to create encoded backup");
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), "kept");
}

TEST_F(OvPBackupItemViewTest, ShareOffersTheStringWithoutContactsAndCameraRoll) {
    writeBackup("One", plistBytes({}));
    auto page = open("One");
    ASSERT_TRUE(page);
    page->share();
    auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(page->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    // Sharing offers the same held string that copying uses, as the item itself and not as a file.
    EXPECT_EQ(sheet->activityItems()[0].stringValue(), *page->encodedString());
    EXPECT_EQ(sheet->excludedActivityTypes(),
              (std::vector<std::string>{UIActivityTypeAssignToContact, UIActivityTypeSaveToCameraRoll}));
}

TEST_F(OvPBackupItemViewTest, RestoreReplacesTheSettingsThenRefreshesTheSettingsPage) {
    // Starts with the opposite value and without speed, so both a changed and an added key can be
    // seen after the restore.
    writeSettings({{"enabled", Value(false)}});
    const Bytes backup = plistBytes({{"enabled", Value(true)}, {"speed", Value(3)}});
    writeBackup("One", backup);
    auto page = open("One");
    ASSERT_TRUE(page);
    auto settings = std::dynamic_pointer_cast<OvPListController>(app->rootPage());
    // Only asks: the settings change after Restore is chosen in the sheet and the run loop has
    // run.
    page->restore();
    auto sheet = shownAlert(*page);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preferredStyle(), UIAlertControllerStyle::ActionSheet);
    ASSERT_TRUE(sheet->hostChooseActionTitled("Restore"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(readBytes(preferences), backup);
    // The preferences interface must see the new value too; replacing the file alone could leave
    // an older cached value in use.
    EXPECT_EQ(CFPreferencesCopyAppValue("speed", kTweak), Value(3));
    // The work is already done while the page still ends in a spinner row, which goes away when
    // the clock has advanced by a second.
    EXPECT_EQ(page->specifiers().back()->cellType(), PSSpinnerCell);
    RunLoop::main().advance(1.0);
    EXPECT_NE(page->specifiers().back()->cellType(), PSSpinnerCell);
    // Read through the settings page that was open all along: its first row is the enabled switch,
    // false before the restore.
    EXPECT_EQ(settings->readPreferenceValue(settings->specifiers().front()), Value(true));
}

TEST_F(OvPBackupItemViewTest, RestoreAfterTheBackupVanishedKeepsTheSettingsAndSaysSo) {
    writeSettings({{"enabled", Value(true)}, {"speed", Value(2)}});
    const Bytes before = readBytes(preferences);
    writeBackup("One", plistBytes({{"speed", Value(9)}}));
    auto page = open("One");
    ASSERT_TRUE(page);
    std::filesystem::remove(backups / "One.plist");
    bool reloaded = false;
    // The handler writes to a local variable, so the observer is removed at the end of the test,
    // before that variable goes out of scope.
    NotificationCenter::defaultCenter().addObserver(this, OvPListController::kReloadSettingsNotification, nullptr,
                                                    [&](const Notification&) { reloaded = true; });
    EXPECT_FALSE(page->restoreNow());
    // Longer than the one second after which a successful restore has dropped its spinner, so a
    // delayed reload would have had time to arrive.
    RunLoop::main().advance(2.0);
    EXPECT_EQ(readBytes(preferences), before);
    EXPECT_EQ(CFPreferencesCopyAppValue("speed", kTweak), Value(2));
    EXPECT_FALSE(reloaded);
    auto alert = shownAlert(*page);
    ASSERT_TRUE(alert);
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // message is left open, and the full text is printed on failure.
    EXPECT_EQ(messageOf(alert).rfind("ERROR restoring backup: [", 0), 0u) << messageOf(alert);
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(OvPBackupItemViewTest, DeleteRemovesTheFilesThenPopsAndTheListForgetsIt) {
    writeBackup("One", plistBytes({}));
    test::writeBytes(backups / "One.png", picture(1));
    auto page = open("One");
    ASSERT_TRUE(page);
    page->deleteBackup();
    ASSERT_TRUE(shownAlert(*page)->hostChooseActionTitled("Delete"));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(backups / "One.plist"));
    EXPECT_FALSE(std::filesystem::exists(backups / "One.png"));
    // The files are gone at once, but the page stays on top until the clock moves, so removal and
    // leaving the page are two separate steps.
    EXPECT_EQ(app->topController(), page);
    RunLoop::main().advance(0.5);
    EXPECT_EQ(app->topController(), list);
    // The test does not call reloadBackups here, so the list has dropped the row by itself.
    EXPECT_FALSE(list->specifierForBackupNamed("One"));
}

}  // namespace
}  // namespace ovp
