// OvPBackupItemView: the page of one backup, pushed by the backup list with the backup's row
// as its specifier. It shows the backup's picture (a tap picks a new one from the photo
// library), its name (editing it renames the backup's files), its path, and offers copying its
// share string to the pasteboard, sharing it through the share sheet, restoring it over the
// tweak's settings and deleting it. A row carrying `lockEditing` (a read-only backup) opens
// the locked form: no picture row, and the name and delete rows disabled.
//
// The share string is made once per page and held, so a picture chosen later on the same page
// is not in it. A restore copies only a backup that reads as settings, and on failure shows an
// alert and leaves the preference file, the store, the user defaults and the notifications
// alone; a rename never replaces another backup; a picked picture is written atomically.
//
// Thread: main only; the refresh after a restore (1.0 s), the pop after a delete (0.5 s), the
// reloads after a rename (0.1 s) and the spinner's removal run later on the main queue.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "src/core/OvPListController.h"

namespace ovp {

class OvPBackupItemView : public OvPListController {
    OVP_CLASS(OvPBackupItemView, OvPListController)
public:
    static constexpr double kRestoreDelay = 1.0;
    static constexpr double kDeleteDelay = 0.5;
    static constexpr double kRenameDelay = 0.1;
    static constexpr double kPictureHeight = 200;

    OvPBackupItemView() = default;

    // initWithSpecifier: the plain initialiser, then setSpecifier: with the row.
    std::shared_ptr<OvPBackupItemView> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    PSSpecifierArray specifiers() override;
    // Builds the rows afresh.
    void reloadItemRows();

    // The "Backup Name" row's getter and setter.
    Value getName();
    void setName(const Value& name, const std::shared_ptr<PSSpecifier>& specifier);

    void copyBackup();
    void share();
    void restore();
    void deleteBackup();
    void choosePhotoFromLibrary();
    void imagePickerDidFinishPickingMediaWithInfo(const std::shared_ptr<Object>& picker, const Dictionary& info);
    void addSpinnerForSeconds(double seconds);

    // The held share string (made on first use; nothing while the backup's file is missing).
    std::optional<std::string> encodedString();

    std::string plistPath();
    std::string imagePath();
    std::string parentPath();
    std::optional<std::string> bundleID();
    bool isLocked();

    // Steps of the two confirmations, for hosts that have already asked.
    // Restores now; false (with the alert shown) when nothing was restored.
    bool restoreNow();
    // Deletes now; false (with the alert shown) when the ".plist" could not be removed.
    bool deleteNow();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    PSSpecifierArray buildRows();
    std::shared_ptr<OvPBackupItemView> self();
    void setBarAppearance(const std::shared_ptr<UIColor>& tint);

    bool rowsBuilt_ = false;
    std::optional<std::string> encodedString_;
    std::optional<std::string> bundleID_;
    std::shared_ptr<PSSpecifier> spinner_;
};

}  // namespace ovp
