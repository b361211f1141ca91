// The page of one backup (see OvPBackupItemView.h).
#include "src/backup/OvPBackupItemView.h"

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/PathUtilities.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/net/Url.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/media/UIImagePickerController.h"
#include "platform/ui/navigation/UIActivityViewController.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UINavigationBar.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/text/TextAttributes.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/backup/OvPBackupPages.h"
#include "src/backup/OvPBackupFiles.h"
#include "src/backup/OvPBackupListViewController.h"
#include "src/backup/OvPShareString.h"
#include "src/services/OvPFileManager.h"

namespace ovp {

// Lets the user inspect and act on one backup, described by the row handed over when the page is
// opened. Paths are read from that row's file URL on each call, so a rename that rewrites the row
// redirects all later work to the new files. The tweak's identity comes from the controller two
// levels up, so the parent must be set before anything asks for it; identity and share string are
// held once found. Restoring and deleting run in two stages, a confirmation sheet and then
// restoreNow or deleteNow, whose follow-up waits on the main queue behind a weak reference.
OVP_DEFINE_CLASS(OvPBackupItemView) {
    using Self = OvPBackupItemView;
    // buildRows names its getter, setter and actions by these same strings, so a selector renamed
    // here has to be renamed there too.
    builder.method("initWithSpecifier:", OVP_IMPL(initWithSpecifier))
        .method("specifiers", OVP_IMPL(specifiers))
        .method("getName", OVP_IMPL(getName))
        .method("setName:specifier:", OVP_IMPL(setName))
        .method("copyBackup", OVP_IMPL(copyBackup))
        .method("share", OVP_IMPL(share))
        .method("restore", OVP_IMPL(restore))
        .method("delete", OVP_IMPL(deleteBackup))
        .method("choosePhotoFromLibrary", OVP_IMPL(choosePhotoFromLibrary))
        .method("imagePickerController:didFinishPickingMediaWithInfo:", OVP_IMPL(imagePickerDidFinishPickingMediaWithInfo))
        .method("addSpinnerForSeconds:", OVP_IMPL(addSpinnerForSeconds))
        .method("encodedString", [](Self& self) {
            // A missing string crosses to selector callers as an empty Value, since they cannot
            // receive an optional.
            auto text = self.encodedString();
            return text ? Value(*text) : Value();
        })
        .method("plistPath", OVP_IMPL(plistPath))
        .method("imagePath", OVP_IMPL(imagePath))
        .method("parentPath", OVP_IMPL(parentPath))
        .method("bundleID", [](Self& self) {
            auto identity = self.bundleID();
            return identity ? Value(*identity) : Value();
        })
        .method("reloadSpecifiers", OVP_IMPL(reloadItemRows));
}


std::shared_ptr<OvPBackupItemView> OvPBackupItemView::self() {
    // shared_from_this needs an owning shared_ptr, so this cannot be called from a constructor or
    // on a stack object.
    return std::static_pointer_cast<OvPBackupItemView>(shared_from_this());
}

std::shared_ptr<OvPBackupItemView> OvPBackupItemView::initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    // The parent controller is not known yet at this point: openBackup sets it after this returns,
    // so nothing here may depend on bundleID.
    init();
    setSpecifier(specifier);
    return self();
}

// Paths and identity -----------------------------------------------------------------------------

std::string OvPBackupItemView::plistPath() {
    auto row = specifier();
    const Value url = row ? row->propertyForKey(OvPBackupListViewController::kFileURLKey) : Value();
    const std::string* text = url.asString();
    if (!text) return std::string();
    auto parsed = Url::URLWithString(*text);
    return parsed && parsed->isFileURL() ? parsed->path() : std::string();
}

// Derived from the plist path rather than stored, so the picture's path follows a rename by
// itself.
std::string OvPBackupItemView::imagePath() { return OvPBackupFiles::picturePathForPlistPath(plistPath()); }

std::string OvPBackupItemView::parentPath() { return PathUtilities::stringByDeletingLastPathComponent(plistPath()); }

std::optional<std::string> OvPBackupItemView::bundleID() {
    // Climbs from this page to the backup list and from there to the settings page that opened it.
    // A failed lookup is not held, so a call made before the parents are attached does no harm and
    // the next one tries again.
    if (bundleID_) return bundleID_;
    auto list = std::dynamic_pointer_cast<PSViewController>(parentController());
    auto settings = list ? std::dynamic_pointer_cast<PSViewController>(list->parentController()) : nullptr;
    std::shared_ptr<Bundle> bundle;
    // This more specific type is tested first because settings is already a PSViewController: the
    // general branch would take every page and preferenceBundle would never be asked.
    if (auto page = std::dynamic_pointer_cast<OvPListController>(settings)) {
        bundle = page->preferenceBundle();
    } else if (settings) {
        bundle = settings->bundle();
    }
    auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    if (identifier && !identifier->empty()) bundleID_ = identifier;
    return bundleID_;
}

bool OvPBackupItemView::isLocked() {
    auto row = specifier();
    // Presence of the key is what locks, not its value: a row holding false under it would be
    // locked as well. A page without a row counts as unlocked.
    return row && !row->propertyForKey(OvPBackupListViewController::kLockEditingKey).isNull();
}

// Rows -------------------------------------------------------------------------------------------

PSSpecifierArray OvPBackupItemView::specifiers() {
    if (rowsBuilt_) return loadedSpecifiers();
    auto rows = buildRows();
    // Set before the rows are stored, so a specifiers call made while storing them takes the early
    // return instead of building a second set.
    rowsBuilt_ = true;
    PSListController::setSpecifiers(rows);
    return rows;
}

// Needed whenever something the rows copied has changed, such as the path or the picture, because
// specifiers keeps returning the first set. Selector callers reach this as reloadSpecifiers.
void OvPBackupItemView::reloadItemRows() {
    auto rows = buildRows();
    rowsBuilt_ = true;
    PSListController::setSpecifiers(rows);
}

PSSpecifierArray OvPBackupItemView::buildRows() {
    auto target = self();
    const bool locked = isLocked();
    PSSpecifierArray rows;
    // Leaving the row out removes the way in for a tap; choosePhotoFromLibrary tests the lock
    // again for direct calls.
    if (!locked) {
        auto picture = OvPBackupPages::buttonRow("", target, "choosePhotoFromLibrary");
        picture->setProperty(Value("OvPImageCell"), PSCellClassKey);
        // The path is copied into the row at this moment, so after a rename the old row would
        // still point at the old picture until the rows are rebuilt.
        picture->setProperty(Value(imagePath()), "storePath");
        picture->setProperty(Value(kPictureHeight), PSTableCellHeightKey);
        rows.push_back(picture);
    }
    // The edit cell reads through getName and commits through setName, so typed text reaches the
    // files without any further button.
    auto name = PSSpecifier::preferenceSpecifierNamed("Backup Name", target, "setName:specifier:", "getName",
                                                      Class::named("PSDetailController"), PSEditTextCell, nullptr);
    if (locked) name->setProperty(Value(false), PSEnabledKey);
    rows.push_back(name);
    rows.push_back(PSSpecifier::groupSpecifierWithName("Backup Path"));
    // The path itself is the row's title, with no getter behind it, so it too is fixed until the
    // next rebuild.
    auto path = PSSpecifier::preferenceSpecifierNamed(plistPath(), target, "", "", nullptr, PSTitleValueCell, nullptr);
    path->setProperty(Value(100.0), PSTableCellHeightKey);
    // Zero lines means no limit, by the label convention, so a long path wraps instead of being
    // cut off.
    path->setProperty(Value(int64_t{0}), "numberOfLines");
    path->setProperty(Value(true), PSCopyableCellKey);
    rows.push_back(path);
    rows.push_back(PSSpecifier::groupSpecifierWithName("Options"));
    // Returns the row so that the caller can adjust it further, as is done for the delete row.
    auto option = [&](const char* name, const char* action, const char* tint) {
        auto row = OvPBackupPages::buttonRow(name, target, action);
        row->setProperty(Value(tint), "tintColor");
        rows.push_back(row);
        return row;
    };
    option("Copy Backup", "copyBackup", "#5856D6");
    option("Share Backup", "share", "#5856D6");
    option("Restore Backup", "restore", "#FF9500");
    auto remove = option("Delete Backup", "delete", "#FF3B30");
    // Copying, sharing and restoring stay enabled on a locked backup because they read its files
    // without changing them.
    if (locked) remove->setProperty(Value(false), PSEnabledKey);
    return rows;
}

// Name -------------------------------------------------------------------------------------------

Value OvPBackupItemView::getName() {
    // Reads the row's name, not the file's; setName keeps the two in step after a rename.
    auto row = specifier();
    return row ? Value(row->name()) : Value();
}

void OvPBackupItemView::setName(const Value& name, const std::shared_ptr<PSSpecifier>&) {
    auto row = specifier();
    const std::string* text = name.asString();
    // An edit without a row, without text or on a locked backup is dropped silently, before any
    // file is touched.
    if (!row || !text || isLocked()) return;
    auto renamed = OvPBackupFiles::renameBackup(plistPath(), *text);
    if (!renamed) return;  // taken, unusable or gone: nothing changes
    // The name is taken from the resulting file instead of the typed text, so the row shows what
    // is really on disk: "/b/Home.plist" gives "Home.plist" and then "Home".
    row->setName(PathUtilities::stringByDeletingPathExtension(PathUtilities::lastPathComponent(*renamed)));
    // Has to change together with the name: plistPath and imagePath read this URL, and a stale one
    // would send a later restore or delete to a file that has moved.
    row->setProperty(Value(Url::fileURLWithPath(*renamed).absoluteString()), OvPBackupListViewController::kFileURLKey);
    std::weak_ptr<OvPBackupItemView> weakSelf = self();
    DispatchQueue::main().after(kRenameDelay, [weakSelf] {
        auto page = weakSelf.lock();
        if (!page) return;
        // Rebuilds this page first, then asks the list to read its folder again. The selector is
        // used because the parent is known here just as a general controller.
        page->reloadItemRows();
        if (auto parent = page->parentController()) parent->performSelector("reloadSpecifiers");
    });
}

// Share string -----------------------------------------------------------------------------------

std::optional<std::string> OvPBackupItemView::encodedString() {
    // A success is kept for the life of the page; a failure leaves the field empty, so the next
    // copy or share makes a fresh attempt.
    if (encodedString_) return encodedString_;
    auto row = specifier();
    encodedString_ = OvPShareString::encodedStringForBackup(plistPath(), row ? row->name() : std::string(),
                                                           bundleID().value_or(""));
    return encodedString_;
}

void OvPBackupItemView::copyBackup() {
    // Encoding comes before the pasteboard is touched, so a failure leaves whatever the user had
    // copied earlier.
    auto text = encodedString();
    if (!text) {
        OvPBackupPages::presentAlert(*this, "Error", "Failed to create encoded backup.");
        return;
    }
    UIPasteboard::generalPasteboard()->setString(*text);
    OvPBackupPages::presentAlert(*this, "Backup copied.", std::nullopt);
}

void OvPBackupItemView::share() {
    auto text = encodedString();
    if (!text) {
        OvPBackupPages::presentAlert(*this, "Error", "Failed to create encoded backup");
        return;
    }
    auto sheet = UIActivityViewController::make(Array{Value(*text)});
    // Both excluded activities work on pictures, and the sheet is given plain text.
    sheet->setExcludedActivityTypes({UIActivityTypeAssignToContact, UIActivityTypeSaveToCameraRoll});
    presentViewController(sheet, true);
}

// Restore and delete -----------------------------------------------------------------------------

void OvPBackupItemView::restore() {
    // Nothing is changed while the sheet is up; the work starts in the handler of the destructive
    // button.
    auto sheet = UIAlertController::alertControllerWithTitle(
        "Are You Sure You Want To Restore This Backup? Your current settings will be lost.", std::nullopt,
        UIAlertControllerStyle::ActionSheet);
    // A weak reference, so a sheet still on screen does not keep a closed page alive; if the page
    // is gone, the button does nothing.
    std::weak_ptr<OvPBackupItemView> weakSelf = self();
    sheet->addAction(UIAlertAction::actionWithTitle("Restore", UIAlertActionStyle::Destructive,
                                                    [weakSelf](const std::shared_ptr<UIAlertAction>&) {
                                                        if (auto page = weakSelf.lock()) page->restoreNow();
                                                    }));
    sheet->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

bool OvPBackupItemView::restoreNow() {
    // The identifier names whose settings are overwritten, so without one the restore stops before
    // the backup is even read.
    auto identity = bundleID();
    if (!identity) {
        OvPBackupPages::presentAlert(*this, "Error", "This backup belongs to no tweak: the page that opened the backups "
                                                 "has no bundle identifier.");
        return false;
    }
    auto restored = OvPBackupFiles::restoreFile(plistPath(), *identity, true);
    if (!restored) {
        OvPBackupPages::presentAlert(*this, OvPBackupPages::debugTitle("-[OvPBackupItemView restore]", __LINE__),
                                 "ERROR restoring backup: [" + restored.error().description + "]");
        return false;
    }
    // The spinner gets the same 1.0 s as the announcement below, so it shows for as long as the
    // user has to wait.
    addSpinnerForSeconds(kRestoreDelay);
    std::weak_ptr<OvPBackupItemView> weakSelf = self();
    DispatchQueue::main().after(kRestoreDelay, [weakSelf] {
        auto page = weakSelf.lock();
        if (!page) return;
        // The parents are looked up when the delay ends, not when it starts. A list that has gone
        // by then leads to a null settings page being passed on.
        auto list = std::dynamic_pointer_cast<PSViewController>(page->parentController());
        OvPBackupPages::announceRestore(list ? list->parentController() : nullptr, page->specifier(), page);
    });
    return true;
}

void OvPBackupItemView::deleteBackup() {
    auto sheet = UIAlertController::alertControllerWithTitle("Are You Sure You Want To Delete This Backup:",
                                                             std::nullopt, UIAlertControllerStyle::ActionSheet);
    std::weak_ptr<OvPBackupItemView> weakSelf = self();
    // As with restoring, the sheet merely asks; the files are removed by deleteNow.
    sheet->addAction(UIAlertAction::actionWithTitle("Delete", UIAlertActionStyle::Destructive,
                                                    [weakSelf](const std::shared_ptr<UIAlertAction>&) {
                                                        if (auto page = weakSelf.lock()) page->deleteNow();
                                                    }));
    sheet->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

bool OvPBackupItemView::deleteNow() {
    // The disabled row already blocks taps, but this method can be called without the sheet, so
    // the lock is tested again.
    if (isLocked()) return false;
    std::optional<Error> error;
    // Held in a local because both the removal and the error text need the same path.
    const std::string path = plistPath();
    OvPFileManager::removeFileAtPath(path, &error);
    if (error) {
        OvPBackupPages::presentAlert(*this, OvPBackupPages::debugTitle("-[OvPBackupItemView delete]", __LINE__),
                                 "[Error] " + error->description + " (" + path + ")");
    }
    // No error is collected here, so a backup without a picture raises no alert and the result
    // depends on the plist alone.
    OvPFileManager::removeFileAtPath(imagePath());
    addSpinnerForSeconds(kDeleteDelay);
    std::weak_ptr<OvPBackupItemView> weakSelf = self();
    DispatchQueue::main().after(kDeleteDelay, [weakSelf] {
        auto page = weakSelf.lock();
        if (!page) return;
        // The list is reloaded before the pop, so it no longer shows the deleted row as it slides
        // back into view.
        if (auto parent = page->parentController()) parent->performSelector("reloadSpecifiers");
        if (auto navigation = page->navigationController()) navigation->popViewControllerAnimated(true);
    });
    return !error;
}

void OvPBackupItemView::addSpinnerForSeconds(double seconds) {
    // One spinner row is made on first use and then reused for each later wait.
    if (!spinner_) {
        spinner_ = PSSpecifier::preferenceSpecifierNamed("", nullptr, "", "", nullptr, PSSpinnerCell, nullptr);
    }
    // The row is added at the end and later removed by position, so it must still be the last row
    // when the timer fires.
    addSpecifier(spinner_);
    std::weak_ptr<OvPBackupItemView> weakSelf = self();
    // Whole nanoseconds, as the delay is handed to the queue.
    const double delay = static_cast<double>(static_cast<int64_t>(seconds * 1e9)) / 1e9;
    // 0.5 s becomes 500000000 ns and comes back as 0.5; anything finer than a nanosecond is cut
    // off towards zero.
    DispatchQueue::main().after(delay, [weakSelf] {
        if (auto page = weakSelf.lock()) page->removeLastSpecifier();
    });
}

// Picture ----------------------------------------------------------------------------------------

void OvPBackupItemView::choosePhotoFromLibrary() {
    // Covers calls by selector, as the locked form has no picture row to tap.
    if (isLocked()) return;
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setSourceType(UIImagePickerControllerSourceType::PhotoLibrary);
    picker->setAllowsEditing(false);
    // The picker answers through the delegate selector registered at the top, which ends in
    // imagePickerDidFinishPickingMediaWithInfo.
    picker->setDelegate(self());
    // The navigation controller presents the picker where there is one; a page shown without one
    // presents it itself.
    auto presenter = navigationController();
    if (presenter) {
        presenter->presentViewController(picker, true);
    } else {
        presentViewController(picker, true);
    }
}

void OvPBackupItemView::imagePickerDidFinishPickingMediaWithInfo(const std::shared_ptr<Object>& picker,
                                                                 const Dictionary& info) {
    // Editing is switched off in the picker, so the original image is the one to read.
    auto image = info.get(UIImagePickerControllerOriginalImage).objectAs<UIImage>();
    if (image) {
        auto png = UIImagePNGRepresentation(image);
        auto host = DeviceRoot::hostPath(imagePath());
        // Writing needs both PNG bytes and a host path for the picture. If either is missing the
        // step is skipped and the existing picture stays.
        if (png && host) {
            Status written = FileSystem::writeFileAtomically(*host, *png);
            if (!written) {
                OvPBackupPages::presentAlert(*this, OvPBackupPages::debugTitle("-[OvPBackupItemView imagePickerController]",
                                                                            __LINE__),
                                         "ERROR saving picture: [" + written.error().description + "]");
            }
        }
    }
    // Runs whether or not a picture was saved, since the picker would otherwise stay on screen.
    if (auto controller = std::dynamic_pointer_cast<UIViewController>(picker)) controller->dismissViewControllerAnimated(true);
    // A new picture row is needed for the freshly written file to be shown.
    reloadItemRows();
}

// Appearance -------------------------------------------------------------------------------------

void OvPBackupItemView::setBarAppearance(const std::shared_ptr<UIColor>& tint) {
    auto navigation = navigationController();
    // Navigation controllers can be nested, and the outer one's bar is preferred over the page's
    // own when both exist.
    auto outer = navigation ? navigation->navigationController() : nullptr;
    auto holder = outer ? outer : navigation;
    if (auto bar = holder ? holder->navigationBar() : nullptr) {
        bar->setTintColor(tint);
        if (tint) {
            bar->setTitleTextAttributes(Dictionary{{NSForegroundColorAttributeName, Value(std::static_pointer_cast<Object>(tint))}});
        } else {
            // A null tint removes the title attributes altogether, which undoes what an earlier
            // call with a colour had set.
            bar->setTitleTextAttributes(std::nullopt);
        }
    }
    // Outside the bar test, so alerts receive the tint even when no bar was found.
    OvPBackupPages::setAlertAppearance(tint);
}

void OvPBackupItemView::viewWillAppear(bool animated) {
    OvPListController::viewWillAppear(animated);
    setBarAppearance(PSViewControllerTint::ovp_tintColor(*this));
}

void OvPBackupItemView::viewWillDisappear(bool animated) {
    OvPListController::viewWillDisappear(animated);
    // The bar and the alert appearance outlive this page, so without this reset its tint would
    // carry over to the next one.
    setBarAppearance(nullptr);
}

}  // namespace ovp
