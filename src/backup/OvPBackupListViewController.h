// OvPBackupListViewController: the page a tweak opens from one of its rows to manage its
// backups. It lists the tweak's own backups (deletable by swipe) and those of the read-only
// directories its row names (`additionalDirectories`, locked), creates a backup of the current
// preference file under a typed name, imports a share string from the pasteboard, restores the
// tweak's defaults (`defaultsPath`) after a three-way question, and opens one backup on its
// item page. The tweak identity is the bundle identifier of the page that opened the list.
//
// What a user keeps is never lost here: the copies go through OvPBackupFiles (a source must
// read as settings before anything is replaced), a failed step shows an alert and skips the
// store, the user defaults and the notifications, and without a tweak identity every action
// refuses with an alert instead of writing to a nameless folder.
//
// Thread: main only; the restore's refresh runs one second later on the main queue, the
// ".ovpbackup" writer on a high-priority background queue.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/navigation/UIAlertController.h"
#include "src/pages/OvPEditableListController.h"

namespace ovp {

class OvPBackupListViewController : public OvPEditableListController {
    OVP_CLASS(OvPBackupListViewController, OvPEditableListController)
public:
    static constexpr const char* kInternalBackupDirectoryKey = "internalBackupDirectory";
    static constexpr const char* kFileURLKey = "fileURL";
    // Seconds between restoring the defaults and the refresh and notifications.
    static constexpr double kRestoreDelay = 1.0;

    OvPBackupListViewController() = default;

    PSSpecifierArray specifiers() override;
    // Builds the rows afresh (after a create, an import, a rename or a delete).
    void reloadBackups();

    // Row actions.
    void createBackup();
    // Stores the backup `name` now; false (with the alert shown) when it failed.
    bool createBackupNamed(const std::string& name);
    void importBackupFromPasteboard();
    void restoreDefaultsAlert();
    void restoreDefaults();
    void openBackup(const std::shared_ptr<PSSpecifier>& specifier);
    // The deletion action "removeSpecifier:": the backup's ".plist" and ".png" are removed.
    void removeBackupForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    // The ".ovpbackup" writer, on a background queue.
    void createOvPBackupForPlistPath(const std::string& plistPath);

    // Held fields.
    std::optional<std::string> backupDirectory();
    std::optional<std::string> bundleID();
    Array additionalDirectories();
    // "No Backups Found": a placeholder, so it is locked against deletion.
    std::shared_ptr<PSSpecifier> zeroEnteriesSpecifier();
    // The default name the create prompt offers: "Backup (<date>)", "/" as "-".
    static std::string defaultBackupName();

    // "Open" and "Create New Backup" for a firm-press preview.
    Value previewActionItems();

    // The name the last import stored, if it stored one; why the last import ended, for
    // hosts that say more than the page does.
    const std::optional<std::string>& lastImportedName() const { return lastImportedName_; }
    const std::string& lastImportFailure() const { return lastImportFailure_; }
    // The backup row of a name among the page's rows.
    std::shared_ptr<PSSpecifier> specifierForBackupNamed(const std::string& name);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override;
    // After the editable list deleted a backup's row: the last one gone, "No Backups Found"
    // shows again in its group.
    void commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle editingStyle,
                            const std::shared_ptr<NSIndexPath>& indexPath) override;

    // Where the defaults are read from: `defaultsPath` as a device path, or, when relative,
    // inside the tweak bundle's resources folder; nothing without one (or one leaving the bundle).
    std::optional<std::string> defaultsSource(bool* onDevice = nullptr);

protected:
    void handleTapOnSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;

private:
    PSSpecifierArray buildRows();
    void appendBackupRows(PSSpecifierArray& rows, const std::string& directory, bool own);
    // The alert of a page without a tweak identity; true when it was shown.
    bool refuseWithoutTweak();
    std::shared_ptr<OvPBackupListViewController> self();

    std::optional<std::string> backupDirectory_;
    std::optional<std::string> bundleID_;
    std::optional<Array> additionalDirectories_;
    std::shared_ptr<PSSpecifier> zeroEntries_;
    bool rowsBuilt_ = false;
    std::optional<std::string> lastImportedName_;
    std::string lastImportFailure_;
};

}  // namespace ovp
