// The backup list page (see OvPBackupListViewController.h).
#include "src/backup/OvPBackupListViewController.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/net/Url.h"
#include "platform/foundation/text/DateFormatter.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UIPreviewAction.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/backup/OvPBackupPages.h"
#include "src/backup/OvPBackupFile.h"
#include "src/backup/OvPBackupFiles.h"
#include "src/backup/OvPBackupItemView.h"
#include "src/backup/OvPShareString.h"
#include "src/core/OvPListController.h"
#include "src/services/OvPFileManager.h"

namespace ovp {

// Shows the backups found on disk for one tweak and starts creating, importing, opening and
// removing them, or going back to default settings. The identity comes from the parent controller
// and the backup directory from the identity; both are held once found, and the actions that write
// settings or new backups pass refuseWithoutTweak before using them. Rows tie the folder to the
// other pages: each backup row carries its file URL and whether it belongs to the tweak's own
// directory, which opening and removal rely on later. Prompts gather an answer and pass it to
// createBackupNamed or restoreDefaults, and creating or importing ends by rebuilding the rows from
// the folder.
OVP_DEFINE_CLASS(OvPBackupListViewController) {
    using Self = OvPBackupListViewController;
    // Some selectors differ from their methods: reloadSpecifiers leads to reloadBackups, and that
    // is the name the item page sends after a rename or a delete. The row actions below are also
    // found by these strings.
    builder.method("specifiers", OVP_IMPL(specifiers))
        .method("createBackup", OVP_IMPL(createBackup))
        .method("importBackupFromPasteboard", OVP_IMPL(importBackupFromPasteboard))
        .method("restoreDefaultsAlert", OVP_IMPL(restoreDefaultsAlert))
        .method("restoreDefaults", OVP_IMPL(restoreDefaults))
        .method("openBackup:", OVP_IMPL(openBackup))
        .method("removeSpecifier:", OVP_IMPL(removeBackupForSpecifier))
        .method("createOvPBackupForPlistPath:", OVP_IMPL(createOvPBackupForPlistPath))
        .method("backupDirectory", [](Self& self) {
            auto directory = self.backupDirectory();
            return directory ? Value(*directory) : Value();
        })
        .method("bundleID", [](Self& self) {
            auto identity = self.bundleID();
            return identity ? Value(*identity) : Value();
        })
        .method("additionalDirectories", OVP_IMPL(additionalDirectories))
        // Spelling kept on purpose: bundles send this selector by this name.
        .method("zeroEnteriesSpecifier", OVP_IMPL(zeroEnteriesSpecifier))
        .method("reloadSpecifiers", OVP_IMPL(reloadBackups))
        .method("previewActionItems", OVP_IMPL(previewActionItems));
}


std::shared_ptr<OvPBackupListViewController> OvPBackupListViewController::self() {
    return std::static_pointer_cast<OvPBackupListViewController>(shared_from_this());
}

// Held fields ------------------------------------------------------------------------------------

std::optional<std::string> OvPBackupListViewController::bundleID() {
    // The settings page is the direct parent here, one level up, where the item page has to climb
    // two. An empty or missing identifier is not held, so a call made before the parent is set can
    // succeed later.
    if (bundleID_) return bundleID_;
    std::shared_ptr<Bundle> bundle;
    if (auto parent = std::dynamic_pointer_cast<OvPListController>(parentController())) {
        bundle = parent->preferenceBundle();
    } else if (auto page = std::dynamic_pointer_cast<PSViewController>(parentController())) {
        bundle = page->bundle();
    }
    auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    if (identifier && !identifier->empty()) bundleID_ = identifier;
    return bundleID_;
}

std::optional<std::string> OvPBackupListViewController::backupDirectory() {
    if (!backupDirectory_) {
        // Without an identity the field stays empty and the lookup is repeated on the next call.
        if (auto identity = bundleID()) backupDirectory_ = OvPBackupFiles::backupDirectoryForTweak(*identity);
    }
    return backupDirectory_;
}

Array OvPBackupListViewController::additionalDirectories() {
    if (!additionalDirectories_) {
        auto own = specifier();
        const Value listed = own ? own->propertyForKey("additionalDirectories") : Value();
        // Anything but an array counts as no folders. The result is held even when empty, so a
        // later change to the property is not noticed by this page.
        additionalDirectories_ = listed.isArray() ? *listed.asArray() : Array();
    }
    return *additionalDirectories_;
}

std::shared_ptr<PSSpecifier> OvPBackupListViewController::zeroEnteriesSpecifier() {
    if (!zeroEntries_) {
        zeroEntries_ =
            PSSpecifier::preferenceSpecifierNamed("No Backups Found", nullptr, "", "", nullptr, PSStaticTextCell, nullptr);
        zeroEntries_->setProperty(Value(true), kLockEditingKey);
    }
    return zeroEntries_;
}

std::string OvPBackupListViewController::defaultBackupName() {
    DateFormatter formatter;
    // The medium time style includes seconds, so backups made in different seconds of the same
    // minute get different suggested names.
    formatter.setDateStyle(DateFormatterStyle::Short);
    formatter.setTimeStyle(DateFormatterStyle::Medium);
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A short date can contain slashes, which would be read as folder separators once the name
    // becomes a file name, so they are replaced here.
    return OvPBackupBundle::nameReplacingSlashes("Backup (" + formatter.stringFromDate(Date::fromUnixTime(now)) + ")");
}

// Rows -------------------------------------------------------------------------------------------

PSSpecifierArray OvPBackupListViewController::specifiers() {
    // The folder is read on the first call alone; files added later appear after reloadBackups.
    if (rowsBuilt_) return loadedSpecifiers();
    auto rows = buildRows();
    rowsBuilt_ = true;
    PSListController::setSpecifiers(rows);
    return rows;
}

// Reads the folders again whatever was built before, which is what makes created, imported,
// renamed or deleted backups show up.
void OvPBackupListViewController::reloadBackups() {
    auto rows = buildRows();
    rowsBuilt_ = true;
    PSListController::setSpecifiers(rows);
}

// Appends to the caller's list, so the tweak's own backups and the additional ones can be gathered
// separately. The last argument decides whether the rows may be edited.
void OvPBackupListViewController::appendBackupRows(PSSpecifierArray& rows, const std::string& directory, bool own) {
    auto target = self();
    std::string callback;
    if (auto page = specifier()) {
        const Value action = page->propertyForKey("callbackAction");
        // Text of fewer than two characters is treated as no callback at all.
        if (action.isString() && action.asString()->size() > 1) callback = *action.asString();
    }
    for (const auto& listed : OvPBackupFiles::listBackups(directory)) {
        // The missing detail class matters: handleTapOnSpecifier runs a link row's action just
        // when the row has none.
        auto row = PSSpecifier::preferenceSpecifierNamed(listed.name, target, "", "", nullptr, PSLinkCell, nullptr);
        row->setButtonAction("openBackup:");
        row->setProperty(Value("openBackup:"), PSActionKey);
        // Rows from additional folders get this action too; removeBackupForSpecifier turns them
        // away by the own flag set below.
        row->setProperty(Value("removeSpecifier:"), PSDeletionActionKey);
        // Stored as URL text, which the item page turns back into a path. A rename there rewrites
        // this property on the same row object.
        row->setProperty(Value(Url::fileURLWithPath(listed.plistPath).absoluteString()), kFileURLKey);
        row->setProperty(Value(own), kInternalBackupDirectoryKey);
        // The callback goes on the tweak's own rows, and the item page hands its row to
        // announceRestore after a restore.
        if (own && !callback.empty()) row->setProperty(Value(callback), "callbackAction");
        // The key is left off own rows instead of being set to false, because the item page takes
        // its mere presence as a lock.
        if (!own) row->setProperty(Value(true), kLockEditingKey);
        rows.push_back(row);
    }
}

PSSpecifierArray OvPBackupListViewController::buildRows() {
    auto target = self();
    PSSpecifierArray rows;
    rows.push_back(PSSpecifier::groupSpecifierWithName("Backup Options"));
    auto option = [&](const char* name, const char* action) {
        auto row = OvPBackupPages::buttonRow(name, target, action);
        row->setProperty(Value(true), kLockEditingKey);
        rows.push_back(row);
    };
    option("Create New Backup", "createBackup");
    option("Import From Pasteboard", "importBackupFromPasteboard");
    auto own = specifier();
    // Offered when the page's row names a defaults path at all; whether that path can be used is
    // found out in restoreDefaults.
    if (own && !own->propertyForKey("defaultsPath").isNull()) option("Restore Defaults Settings", "restoreDefaultsAlert");
    rows.push_back(PSSpecifier::groupSpecifierWithName("Existing Backups"));
    // Marks where own backups begin, after the heading. With one heading, two options and the
    // second heading it is 4, so three backups bring the size to 7 and hasOwn is true.
    const size_t ownStart = rows.size();
    if (auto directory = backupDirectory()) appendBackupRows(rows, *directory, true);
    const bool hasOwn = rows.size() > ownStart;

    // Collected apart from the main list so that backups from several folders are sorted together
    // instead of folder by folder.
    PSSpecifierArray additional;
    for (const Value& folder : additionalDirectories()) {
        // Entries that are not text are passed over without stopping the rest.
        if (const std::string* path = folder.asString()) appendBackupRows(additional, *path, false);
    }
    // Backups of equal name keep the order of their folders. Names compare by character code, so
    // "Zoo" comes before "apple".
    std::stable_sort(additional.begin(), additional.end(),
                     [](const auto& left, const auto& right) { return left->name() < right->name(); });
    // The heading is added along with its rows, so an empty group never appears.
    if (!additional.empty()) {
        rows.push_back(PSSpecifier::groupSpecifierWithName("Additional Backups"));
        rows.insert(rows.end(), additional.begin(), additional.end());
    }
    // With no additional group present, this row lands directly under the "Existing Backups"
    // heading.
    if (!hasOwn && additional.empty()) rows.push_back(zeroEnteriesSpecifier());
    return rows;
}

std::shared_ptr<PSSpecifier> OvPBackupListViewController::specifierForBackupNamed(const std::string& name) {
    // Goes through specifiers, so the rows are built if they were not yet. Own backups come first
    // in the list and win over an additional one of the same name.
    for (const auto& row : specifiers()) {
        // The cell type keeps headings and the "No Backups Found" row from matching a backup that
        // has the same name.
        if (row && row->cellType() == PSLinkCell && row->name() == name) return row;
    }
    return nullptr;
}

void OvPBackupListViewController::handleTapOnSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    // Backup rows are links that run their action rather than push a detail page.
    if (specifier && specifier->cellType() == PSLinkCell && !specifier->detailControllerClass() &&
        !specifier->action().empty()) {
        specifier->performButtonAction();
        return;
    }
    // All other rows, a null one included, keep the behaviour of the base class.
    OvPEditableListController::handleTapOnSpecifier(specifier);
}

// Actions ----------------------------------------------------------------------------------------

bool OvPBackupListViewController::refuseWithoutTweak() {
    // True means refused and the alert is already up, so callers just return. A false result also
    // guarantees that both optionals are filled, which is why callers may dereference them without
    // another test.
    if (bundleID() && backupDirectory()) return false;
    OvPBackupPages::presentAlert(*this, "Error", "These backups belong to no tweak: the page that opened them has no "
                                             "bundle identifier.");
    return true;
}

void OvPBackupListViewController::createBackup() {
    if (refuseWithoutTweak()) return;
    auto alert =
        UIAlertController::alertControllerWithTitle("Create New Backup:", "Backup Name", UIAlertControllerStyle::Alert);
    // Computed before the prompt and copied into the handler, so the field does not depend on the
    // page still existing.
    const std::string prefill = defaultBackupName();
    alert->addTextFieldWithConfigurationHandler([prefill](UITextField& field) {
        field.setKeyboardType(UIKeyboardType::Default);
        field.setText(prefill);
    });
    std::weak_ptr<OvPBackupListViewController> weakSelf = self();
    // The alert owns its actions, so a strong reference to the alert inside one of them would form
    // a cycle and neither would be freed.
    WeakRef<UIAlertController> weakAlert(alert);
    alert->addAction(UIAlertAction::actionWithTitle(
        "Create Backup", UIAlertActionStyle::Default, [weakSelf, weakAlert](const std::shared_ptr<UIAlertAction>&) {
            auto page = weakSelf.lock();
            auto prompt = weakAlert.lock();
            // If the page, the alert or its text field is gone by the time of the tap, nothing is
            // created.
            if (!page || !prompt || prompt->textFields().empty()) return;
            page->createBackupNamed(prompt->textFields().front()->text());
        }));
    alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
}

bool OvPBackupListViewController::createBackupNamed(const std::string& name) {
    // Tested again because this method can be called directly, without the prompt that made the
    // first check.
    if (refuseWithoutTweak()) return false;
    Status made = OvPBackupFiles::createBackup(*bundleID(), *backupDirectory(), name);
    if (!made) {
        OvPBackupPages::presentAlert(*this, OvPBackupPages::debugTitle("-[OvPBackupListViewController createBackup]", __LINE__),
                                 "ERROR copying backup: [" + made.error().description + "]");
    }
    // Runs after a failure too, so the rows match the folder however far the attempt got.
    reloadBackups();
    return made.ok();
}

void OvPBackupListViewController::importBackupFromPasteboard() {
    // Both outcome fields are cleared first, and each path below then fills one of them, so a
    // result from an earlier import cannot be mistaken for this one.
    lastImportedName_.reset();
    lastImportFailure_.clear();
    if (refuseWithoutTweak()) {
        lastImportFailure_ = "the page has no tweak identity";
        return;
    }
    // The identity goes along with the pasteboard text so that the reader can judge it for this
    // tweak.
    OvPShareStringReading reading = OvPShareString::read(UIPasteboard::generalPasteboard()->string(), *bundleID());
    if (!reading.accepted()) {
        lastImportFailure_ = OvPShareString::describe(reading.outcome);
        // Some readings bring no alert of their own; the failure text is then the sole trace of
        // what happened.
        if (reading.alert) OvPBackupPages::presentAlert(*this, reading.alert->title, reading.alert->message,
                                                    reading.alert->buttonTitle);
        // Returns without a reload, since a rejected string has not touched the folder.
        return;
    }
    auto stored = OvPBackupFiles::importBackup(*backupDirectory(), *reading.backup);
    if (!stored) {
        lastImportFailure_ = stored.error().description;
        OvPBackupPages::presentAlert(
            *this, OvPBackupPages::debugTitle("-[OvPBackupListViewController importBackupFromPasteboard]", __LINE__),
            "ERROR importing backup: [" + stored.error().description + "]");
    } else {
        // Keeps the name reported by the import step, not the one found in the shared text, so it
        // can be looked up among the rows.
        lastImportedName_ = *stored;
    }
    reloadBackups();
}

std::optional<std::string> OvPBackupListViewController::defaultsSource(bool* onDevice) {
    auto own = specifier();
    const Value path = own ? own->propertyForKey("defaultsPath") : Value();
    const std::string* text = path.asString();
    // The flag is left untouched on this path, so the caller has to give it a starting value.
    if (!text || text->empty()) return std::nullopt;
    // A leading slash marks a path on the device; anything else is looked up in the tweak's
    // bundle.
    if (onDevice) *onDevice = text->front() == '/';
    if (text->front() == '/') return *text;
    // A path relative to the tweak bundle's resources, which it must not leave.
    std::shared_ptr<Bundle> bundle;
    if (auto parent = std::dynamic_pointer_cast<OvPListController>(parentController())) bundle = parent->preferenceBundle();
    if (!bundle) return std::nullopt;
    const std::filesystem::path folder = std::filesystem::path(bundle->resourcePath()).lexically_normal();
    // Normalising resolves the dots before the check: in "/b/T.bundle", "x/../D.plist" becomes
    // "/b/T.bundle/D.plist", while "../D.plist" becomes "/b/D.plist".
    const std::filesystem::path joined = (folder / *text).lexically_normal();
    // Compares whole path components, so "/b/T.bundle2/D.plist" does not pass as being inside
    // "/b/T.bundle", as it would with a plain text prefix. Both ends are given because the joined
    // path can be the shorter one.
    auto [end, inside] = std::mismatch(folder.begin(), folder.end(), joined.begin(), joined.end());
    // The folder has to be used up completely; "/b/D.plist" stops matching at "T.bundle" and is
    // refused.
    if (end != folder.end()) return std::nullopt;
    return joined.string();
}

void OvPBackupListViewController::restoreDefaultsAlert() {
    auto alert = UIAlertController::alertControllerWithTitle(
        "Restore Defaults:",
        "Are you sure you want to restore default settings? All your current settings will be lost.\n It's "
        "recommended that you backup your current settings first.",
        UIAlertControllerStyle::Alert);
    std::weak_ptr<OvPBackupListViewController> weakSelf = self();
    alert->addAction(UIAlertAction::actionWithTitle("Create Backup", UIAlertActionStyle::Default,
                                                    [weakSelf](const std::shared_ptr<UIAlertAction>&) {
                                                        // This choice leads to the naming prompt and stops
                                                        // there; the defaults are not restored until the
                                                        // user picks that option again.
                                                        if (auto page = weakSelf.lock()) page->createBackup();
                                                    }));
    alert->addAction(UIAlertAction::actionWithTitle("Restore Defaults", UIAlertActionStyle::Destructive,
                                                    [weakSelf](const std::shared_ptr<UIAlertAction>&) {
                                                        if (auto page = weakSelf.lock()) page->restoreDefaults();
                                                    }));
    alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
}

void OvPBackupListViewController::restoreDefaults() {
    if (refuseWithoutTweak()) return;
    bool onDevice = true;
    auto source = defaultsSource(&onDevice);
    // Starts out as a failure, so a missing source ends in the same alert as a failed restore
    // without a branch of its own.
    Result<Dictionary> restored = Error(kCocoaErrorDomain, 0, "the page names no usable defaultsPath");
    if (source) {
        if (onDevice) {
            // The last argument is false for defaults, where restoring a backup passes true.
            restored = OvPBackupFiles::restoreFile(*source, *bundleID(), false);
        } else if (auto bytes = FileSystem::readFile(*source)) {
            // A file from the bundle is named by a host path, so it is read here and its bytes are
            // passed on, with the path alongside.
            restored = OvPBackupFiles::restoreSettings(*bytes, *source, *bundleID(), false);
        } else {
            // The read error replaces the starting message, so the alert tells why the file could
            // not be opened.
            restored = bytes.error();
        }
    }
    if (!restored) {
        OvPBackupPages::presentAlert(*this, OvPBackupPages::debugTitle("-[OvPBackupListViewController restoreDefaults]", __LINE__),
                                 "ERROR restoring defaults: [" + restored.error().description + "]");
        return;
    }
    std::weak_ptr<OvPBackupListViewController> weakSelf = self();
    DispatchQueue::main().after(kRestoreDelay, [weakSelf] {
        auto page = weakSelf.lock();
        if (!page) return;
        // The parent is passed as both controllers, whereas the item page passes itself as the
        // second.
        auto parent = page->parentController();
        OvPBackupPages::announceRestore(parent, page->specifier(), parent);
    });
}

void OvPBackupListViewController::openBackup(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return;
    auto item = std::make_shared<OvPBackupItemView>();
    item->initWithSpecifier(specifier);
    // Set before the push, because the item page climbs through this parent to find the tweak's
    // identity.
    item->setParentController(self());
    auto tint = PSViewControllerTint::ovp_tintColor(*this);
    // A list without a tint of its own passes on the tint of the page that opened it.
    if (!tint) {
        if (auto parent = std::dynamic_pointer_cast<PSViewController>(parentController())) {
            tint = PSViewControllerTint::ovp_tintColor(*parent);
        }
    }
    PSViewControllerTint::setOvp_tintColor(*item, tint);
    auto parent = parentController();
    auto navigation = parent ? parent->navigationController() : nullptr;
    // The parent's navigation controller is preferred, with this page's own as the fallback; with
    // neither, the item page is dropped.
    if (!navigation) navigation = navigationController();
    if (navigation) navigation->pushViewController(item, true);
}

void OvPBackupListViewController::removeBackupForSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    // The own flag is false on rows from additional folders, so their files are never removed from
    // here.
    if (!specifier || !specifier->propertyForKey(kInternalBackupDirectoryKey).boolValue()) return;
    auto directory = backupDirectory();
    if (!directory) return;
    // Only a name that stays a file of the backup directory is removed.
    auto name = OvPBackupFiles::usableName(specifier->name());
    // A name that the helper would alter is turned away, since the altered form could belong to a
    // different backup.
    if (!name || *name != specifier->name()) return;
    // Both paths are built from the directory and the checked name instead of the row's URL, which
    // keeps the removal within that directory.
    OvPFileManager::removeFileAtPath(OvPBackupFiles::plistPath(*directory, *name));
    OvPFileManager::removeFileAtPath(OvPBackupFiles::picturePath(*directory, *name));
}

void OvPBackupListViewController::createOvPBackupForPlistPath(const std::string& plistPath) {
    // Read before leaving the calling thread, because bundleID walks the controllers and fills a
    // held field.
    const std::string bundle = bundleID().value_or("");
    // The task holds copies of two strings and not the page, so it can finish after the page has
    // closed. Its outcome is not reported back.
    DispatchQueue::global(QueuePriority::High).async([plistPath, bundle] { OvPBackupFile::write(plistPath, bundle); });
}

Value OvPBackupListViewController::previewActionItems() {
    std::weak_ptr<OvPBackupListViewController> weakSelf = self();
    // While previewed, the page is not on the navigation stack yet, so it is pushed through the
    // parent's navigation controller. The page is returned so that an action can go on working
    // with it.
    auto open = [weakSelf]() -> std::shared_ptr<OvPBackupListViewController> {
        auto page = weakSelf.lock();
        if (!page) return nullptr;
        auto parent = page->parentController();
        if (auto navigation = parent ? parent->navigationController() : nullptr) navigation->pushViewController(page, true);
        return page;
    };
    Array actions;
    actions.emplace_back(UIPreviewAction::actionWithTitle(
        "Open", UIPreviewActionStyle::Default,
        [open](const std::shared_ptr<UIPreviewAction>&, const std::shared_ptr<UIViewController>&) { open(); }));
    actions.emplace_back(UIPreviewAction::actionWithTitle(
        "Create New Backup", UIPreviewActionStyle::Default,
        [open](const std::shared_ptr<UIPreviewAction>&, const std::shared_ptr<UIViewController>&) {
            // The push comes first, so that the naming prompt is presented by a page that has been
            // opened.
            if (auto page = open()) page->createBackup();
        }));
    return Value(std::move(actions));
}

// Appearance -------------------------------------------------------------------------------------

void OvPBackupListViewController::viewDidLoad() {
    OvPEditableListController::viewDidLoad();
    // Drops a directory worked out before the view was loaded; the next use derives it afresh from
    // the identity, which stays held.
    backupDirectory_.reset();
}

void OvPBackupListViewController::viewWillAppear(bool animated) {
    // Tinting is switched on before the base class runs, so its own appearance work already sees
    // it on. On leaving, the order is reversed.
    PSViewControllerTint::setTintEnabled(*this, true);
    OvPEditableListController::viewWillAppear(animated);
    OvPBackupPages::setAlertAppearance(PSViewControllerTint::ovp_tintColor(*this));
}

void OvPBackupListViewController::viewWillDisappear(bool animated) {
    OvPEditableListController::viewWillDisappear(animated);
    PSViewControllerTint::setTintEnabled(*this, false);
    // The alert appearance is shared beyond this page, so the tint is cleared for alerts shown
    // elsewhere.
    OvPBackupPages::setAlertAppearance(nullptr);
}

std::shared_ptr<UITableViewCell> OvPBackupListViewController::cellForRowAtIndexPath(
    UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
    auto cell = OvPEditableListController::cellForRowAtIndexPath(tableView, indexPath);
    auto tint = PSViewControllerTint::ovp_tintColor(*this);
    // Applied each time a cell is handed out, since table cells are reused for other rows. Without
    // a tint the title keeps the colour the base class gave it.
    if (cell && tint) {
        if (auto title = cell->textLabel()) title->setTextColor(tint);
    }
    return cell;
}

void OvPBackupListViewController::commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle editingStyle,
                                                     const std::shared_ptr<NSIndexPath>& indexPath) {
    OvPEditableListController::commitEditingStyle(tableView, editingStyle, indexPath);
    const PSSpecifierArray& rows = loadedSpecifiers();
    const bool backupLeft = std::any_of(rows.begin(), rows.end(), [](const auto& row) {
        return row && !row->propertyForKey(kFileURLKey).isNull();
    });
    if (!backupLeft) reloadBackups();
}

}  // namespace ovp
