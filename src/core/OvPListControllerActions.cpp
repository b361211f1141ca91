// OvPListController(Actions): browsers, pushed pages, mail and picked media (see the header).
#include "src/core/OvPListControllerActions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/net/Url.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIApplication.h"
#include "platform/ui/media/MFMailComposeViewController.h"
#include "platform/ui/media/PHAsset.h"
#include "platform/ui/media/PHFetchResult.h"
#include "platform/ui/media/PHImageManager.h"
#include "platform/ui/media/PHImageRequestOptions.h"
#include "platform/ui/media/SFSafariViewController.h"
#include "platform/ui/media/UIImagePickerController.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "src/previews/PSListControllerSafari.h"
#include "src/services/OvPFileManager.h"
#include "src/util/UIAlertControllerOv.h"

namespace ovp {
namespace {

using C = OvPListControllerActions;

// Yields nothing for a null row, a missing property or a value that is not a string. An empty
// string is still returned, so callers that need text test for it themselves.
std::optional<std::string> textProperty(const std::shared_ptr<PSSpecifier>& row, const char* key) {
    if (!row) return std::nullopt;
    const Value value = row->propertyForKey(key);
    if (const std::string* text = value.asString()) return *text;
    return std::nullopt;
}

// The page must already be owned by a shared_ptr, since shared_from_this fails otherwise; the cast
// only restores the page's own type.
std::shared_ptr<OvPListController> pageOf(OvPListController& page) {
    return std::static_pointer_cast<OvPListController>(page.shared_from_this());
}

// The initializer runs during static initialization and adds the selectors as its side effect. The
// bool exists only to give it a place to run, and nothing reads it.
[[maybe_unused]] const bool kRegistered = [] {
    auto row = [](const Value& value) { return value.objectAs<PSSpecifier>(); };
    category<OvPListController>()
        .method("openInBrowser:", [row](OvPListController& page, const Value& r) { C::openInBrowser(page, row(r)); })
        .method("openInSafari:", [row](OvPListController& page, const Value& r) { C::openInSafari(page, row(r)); })
        .method("pushToView:", [row](OvPListController& page, const Value& r) { C::pushToView(page, row(r)); })
        .method("email:", [row](OvPListController& page, const Value& r) { C::email(page, row(r)); })
        .method("choosePhotoFromLibraryWithSpecifier:",
                [row](OvPListController& page, const Value& r) { C::choosePhotoFromLibraryWithSpecifier(page, row(r)); })
        .method("pushToViewNameForSpecifier:",
                [row](OvPListController& page, const Value& r) {
                    // A refused or absent name reaches runtime callers as a null Value.
                    auto name = C::pushToViewNameForSpecifier(page, row(r));
                    return name ? Value(*name) : Value();
                })
        .method("mailComposeController:didFinishWithResult:error:",
                [](OvPListController& page, const Value&, const Value&, const Value&) { C::mailComposeDidFinish(page); })
        .method("imagePickerController:didFinishPickingMediaWithInfo:",
                [](OvPListController& page, const Value& picker, const Value& info) {
                    // Anything but a dictionary becomes an empty one, so savePick finds no
                    // reference address and the user gets the failure alert.
                    const Dictionary* dictionary = info.asDictionary();
                    C::didFinishPickingMedia(page, picker.objectAs<UIImagePickerController>(),
                                             dictionary ? *dictionary : Dictionary());
                });
    return true;
}();

// A host path for a device path, or nothing when it leads outside the device.
std::optional<std::filesystem::path> hostPathOf(const std::string& devicePath) {
    auto host = DeviceRoot::hostPath(devicePath);
    if (!host) return std::nullopt;
    return *host;
}

// Tells apart temporary names made within one process; the process id in the name does so between
// processes.
std::atomic<uint64_t> temporaryCounter{0};

// The temporary stays in the target's own folder so that the later rename does not cross file
// systems. For "/m/bg.mov" in process 4321, the first name is "/m/.bg.mov.saving-4321-0".
std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".saving-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(temporaryCounter.fetch_add(1)));
}

// Copies a file into place as a stream: a temporary file beside the target, flushed, then
// renamed over it. The source must be a regular file.
bool copyIntoPlace(const std::filesystem::path& source, const std::filesystem::path& target) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the type check below
    // then turns such a file away.
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    struct stat status {};
    // The check uses the open descriptor, not the path, so the file examined is the very one read
    // below even if the path is replaced meanwhile.
    if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(in);
        return false;
    }
    const auto temporary = temporaryBeside(target);
    // O_EXCL makes the open fail when the name is already taken, so an existing file is never
    // truncated or written through a link.
    int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        // A read interrupted by a signal has transferred nothing and is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        // write may take fewer bytes than offered. With 65536 bytes read and 40000 accepted, the
        // next turn writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok) break;
    }
    // The data is flushed before the rename, so that after a crash the target name does not stand
    // for contents that never reached the disk.
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    // close stands first in the condition so that it runs even when ok is already false. Its own
    // failure counts too, because a write error may be reported only here.
    ok = ::close(out) == 0 && ok;
    std::error_code ignored;
    if (ok) {
        std::error_code renamed;
        // The rename replaces an existing target in one step, so a reader sees either the old file
        // or the complete new one.
        std::filesystem::rename(temporary, target, renamed);
        ok = !renamed;
    }
    // After any failure past the creation of the temporary, the partial file is removed and the
    // target is left as it was. An error in this cleanup does not change the result.
    if (!ok) std::filesystem::remove(temporary, ignored);
    return ok;
}

}  // namespace

// The path is judged by its text first and the file system is asked last. With storePath
// "/m/bg.png", "/m/bg.jpg" passes the text tests, while "/m/bg2.jpg" fails on the stem and
// "/n/bg.jpg" on the folder.
bool OvPListControllerActions::isRowsOwnPicture(const std::string& previous, const std::string& storePath) {
    if (previous.empty() || previous.find('\0') != std::string::npos) return false;
    const std::filesystem::path stored(previous), store(storePath);
    // Both tests keep the folder comparison below honest: a path with "." or ".." steps could look
    // like one folder and lead to another. The search for ".." is plain text, so a name such as
    // "a..b.png" is refused as well.
    if (stored.lexically_normal() != stored || previous.find("..") != std::string::npos) return false;
    if (stored.parent_path() != store.parent_path() || stored.stem() != store.stem()) return false;
    auto host = hostPathOf(previous);
    if (!host) return false;
    std::error_code error;
    // symlink_status does not follow a final link, so a symbolic link is not counted as the row's
    // picture. A missing file or a failed query also gives false.
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(*host, error));
}

namespace {

// The extension of a library reference address: what follows "ext=", usable as a file
// extension (no separators of a path or a query), in lower case.
std::optional<std::string> extensionOfReference(const std::string& reference) {
    // Everything after the first "ext=" is taken, up to the end: "asset.JPG?id=7&ext=JPG" gives
    // "jpg". If another parameter followed, its "&" would make the check below refuse the whole
    // extension.
    auto at = reference.find("ext=");
    if (at == std::string::npos) return std::nullopt;
    std::string extension = reference.substr(at + 4);
    // The result is appended to a path, so separators and dots are refused; it can neither add a
    // folder step nor a second extension.
    if (extension.empty() || extension.find_first_of("/&\\?#.") != std::string::npos) return std::nullopt;
    for (char& c : extension) {
        // tolower is undefined for negative char values, hence the cast before the byte is used.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return std::nullopt;
        c = static_cast<char>(std::tolower(byte));
    }
    return extension;
}

// storePath without its extension, then the new extension.
std::string targetPathFor(const std::string& storePath, const std::string& extension) {
    // Only the last extension goes: "/m/bg.png" with "jpg" gives "/m/bg.jpg", and "/m/a.b.png"
    // gives "/m/a.b.jpg". Folder and stem stay the same, which is what isRowsOwnPicture relies on
    // to recognise earlier picks.
    std::filesystem::path path(storePath);
    path.replace_extension();
    return path.string() + "." + extension;
}

// Decides the route in savePick: these two types are copied from a file, and every other type is
// requested from the photo library as a picture.
bool isVideo(const Value& mediaType) {
    const std::string type = mediaType.stringValue();
    return type == kUTTypeMovie || type == kUTTypeVideo;
}

// Reworks the alert already on screen into the failure message with a "Dismiss" button, instead of
// presenting a second one over it.
void failSave(const std::shared_ptr<UIAlertController>& alert) {
    if (!alert) return;
    UIAlertControllerOv::titleMessageActivityDismiss(alert, std::string(C::kSaveFailedTitle), std::nullopt, false,
                                                     std::string("Dismiss"));
}

// Saves the picked item; answers the stored device path, or nothing when it failed.
std::optional<std::string> savePick(OvPListController& page, const std::shared_ptr<PSSpecifier>& row,
                                    const Dictionary& info) {
    // The row, the extension and the target path are all settled before anything touches the disk,
    // so these early exits leave the stored files as they were.
    auto storePath = textProperty(row, "storePath");
    if (!storePath || storePath->empty()) return std::nullopt;
    // Videos need the reference address too, since it is the only source of the extension.
    const Value reference = info.get(UIImagePickerControllerReferenceURL);
    if (!reference.isString()) return std::nullopt;
    auto extension = extensionOfReference(*reference.asString());
    if (!extension) return std::nullopt;
    const std::string target = targetPathFor(*storePath, *extension);
    auto hostTarget = hostPathOf(target);
    if (!hostTarget) return std::nullopt;

    std::optional<Error> folderError;
    if (isVideo(info.get(UIImagePickerControllerMediaType))) {
        const Value media = info.get(UIImagePickerControllerMediaURL);
        auto url = media.isString() ? Url::URLWithString(*media.asString()) : std::nullopt;
        // Only a file address can be copied as a stream; its path must also map to a place inside
        // the device.
        if (!url || !url->isFileURL()) return std::nullopt;
        auto source = hostPathOf(url->path());
        if (!source) return std::nullopt;
        OvPFileManager::createDirectoryAtPath(target, true, &folderError);
        if (folderError) return std::nullopt;
        // A picked video is written beside the previous one; only pictures replace.
        return copyIntoPlace(*source, *hostTarget) ? std::optional<std::string>(target) : std::nullopt;
    }

    auto referenceUrl = Url::URLWithString(*reference.asString());
    if (!referenceUrl) return std::nullopt;
    auto fetched = PHAsset::fetchAssetsWithALAssetURLs({*referenceUrl});
    // A picture that is no longer in the library gives no last object and ends the save here.
    auto asset = fetched ? fetched->lastObject() : nullptr;
    if (!asset) return std::nullopt;
    auto options = std::make_shared<PHImageRequestOptions>();
    // The handler below writes to a local variable by reference and the result is read straight
    // after the request, so the request must finish before the call returns.
    options->setSynchronous(true);
    options->setNetworkAccessAllowed(false);
    options->setDeliveryMode(PHImageRequestOptionsDeliveryMode::HighQualityFormat);
    std::optional<Bytes> kept;
    PHImageManager::defaultManager()->requestImageDataForAsset(
        asset, options,
        [&kept](const std::optional<Bytes>& data, const std::optional<std::string>&, int64_t, const Dictionary& result) {
            // An error or an in-cloud mark leaves kept empty even if some data came along, and the
            // save then fails before any file is written.
            if (!result.get(PHImageErrorKey).isNull() || result.get(PHImageResultIsInCloudKey).boolValue()) return;
            kept = data;
        });
    if (!kept) return std::nullopt;

    // The row's value still names the old picture at this point; didFinishPickingMedia stores the
    // new path only after this function has returned.
    const Value previous = page.readPreferenceValue(row);
    OvPFileManager::createDirectoryAtPath(target, true, &folderError);
    if (folderError) return std::nullopt;
    if (!FileSystem::writeFileAtomically(*hostTarget, *kept)) return std::nullopt;
    // Only once the new picture is down, and only our own old file.
    if (const std::string* old = previous.asString(); old && *old != target && OvPListControllerActions::isRowsOwnPicture(*old, *storePath)) {
        // With storePath "/m/bg.png", old value "/m/bg.png" and a picked JPG, the target is
        // "/m/bg.jpg" and the old file goes. When old and target are equal the write has already
        // replaced the file, and removing it would delete the new picture.
        OvPFileManager::removeFileAtPath(*old);
    }
    return target;
}

}  // namespace

// Set by choosePhotoFromLibraryWithSpecifier and reset to a null value once the save has ended,
// whether or not it succeeded.
std::shared_ptr<PSSpecifier> OvPListControllerActions::photoLibrarySpecifier(const OvPListController& page) {
    return page.associatedValue(kPhotoLibrarySpecifierKey).objectAs<PSSpecifier>();
}

// This value is replaced by the next pick and not cleared, so it may name an alert that has
// already been dismissed.
std::shared_ptr<UIAlertController> OvPListControllerActions::savingAlert(const OvPListController& page) {
    return page.associatedValue(kAlertControllerKey).objectAs<UIAlertController>();
}

bool OvPListControllerActions::openURLInBrowser(PSListController& page, const Value& url) {
    return PSListControllerSafari::openURLInBrowser(page, url);
}

// The result is dropped, so a refused address or a missing row gives the caller no sign.
void OvPListControllerActions::openInBrowser(OvPListController& page, const std::shared_ptr<PSSpecifier>& row) {
    openURLInBrowser(page, row ? row->propertyForKey("url") : Value());
}

void OvPListControllerActions::openInSafari(OvPListController&, const std::shared_ptr<PSSpecifier>& row) {
    auto text = textProperty(row, "url");
    auto url = text ? Url::URLWithString(*text) : std::nullopt;
    // Other schemes are legitimate here (the system hands them to their apps).
    if (!url) return;
    UIApplication::sharedApplication()->openURL(*url, Dictionary(), nullptr);
}

// A plain property is taken as it stands. ":theme" is looked up instead: with the setting theme
// holding "Dark", the name is "Dark".
std::optional<std::string> OvPListControllerActions::pushToViewNameForSpecifier(OvPListController& page,
                                                                                const std::shared_ptr<PSSpecifier>& row) {
    auto name = textProperty(row, "pushToPlist");
    if (!name) return std::nullopt;
    if (!name->empty() && name->front() == ':') {
        const std::string key = name->substr(1);
        Value chosen = page.settings().get(key);
        // An unset or empty setting falls back to the row's default. A setting of another type,
        // such as a number, does not, and ends as no name at the type check below.
        if (chosen.isNull() || (chosen.isString() && chosen.asString()->empty())) {
            chosen = page.defaultValueForSpecifier(row);
        }
        // A setting can come from anywhere; only a plain name of the bundle's plists is used.
        if (!chosen.isString()) return std::nullopt;
        name = *chosen.asString();
    }
    // Placed after the lookup so that literal names and names from settings meet the same tests.
    // "Sub/Page" passes, while "/Page" and "../Page" do not.
    if (name->empty() || name->front() == '/' || name->find("..") != std::string::npos ||
        name->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

void OvPListControllerActions::pushToView(OvPListController& page, const std::shared_ptr<PSSpecifier>& row) {
    auto name = pushToViewNameForSpecifier(page, row);
    if (!name) return;
    auto pushed = std::make_shared<OvPListController>();
    // The new page loads from the same preference bundle as this one, and has its row and parent
    // set before it is pushed.
    pushed->initWithPlistName(*name, page.preferenceBundle());
    pushed->setSpecifier(row);
    pushed->setParentController(pageOf(page));
    page.pushController(pushed, true);
}

void OvPListControllerActions::email(OvPListController& page, const std::shared_ptr<PSSpecifier>& row) {
    std::shared_ptr<UIViewController> composer;
    // The manager class is looked up by name at run time, so it may be absent. The plain composer
    // is used only when the class or its selector is missing; if the manager answers with no
    // composer, nothing is presented.
    if (Class* manager = Class::named("OvPMailComposeManager");
        manager && manager->respondsToSelector("mailComposeControllerForSpecifier:delegate:")) {
        composer = manager->performSelector("mailComposeControllerForSpecifier:delegate:", Value(row),
                                            Value(page.shared_from_this()))
                       .objectAs<UIViewController>();
    } else if (MFMailComposeViewController::canSendMail()) {
        auto mail = std::make_shared<MFMailComposeViewController>();
        mail->init();
        // As delegate, the page receives the "mailComposeController:didFinishWithResult:error:"
        // call that closes the composer.
        mail->setMailComposeDelegate(page.shared_from_this());
        composer = mail;
    }
    if (composer) page.presentViewController(composer, true);
}

// The registered method drops result and error, so the composer closes the same way whether the
// mail was sent, cancelled or failed.
void OvPListControllerActions::mailComposeDidFinish(OvPListController& page) { page.dismissViewControllerAnimated(true); }

void OvPListControllerActions::choosePhotoFromLibraryWithSpecifier(OvPListController& page,
                                                                   const std::shared_ptr<PSSpecifier>& row) {
    // The picker's callback does not carry the row, so it is kept on the page until the save. A
    // null row overwrites what an earlier pick may have left.
    page.setAssociatedValue(kPhotoLibrarySpecifierKey, row ? Value(row) : Value());
    std::vector<std::string> types;
    const Value offered = row ? row->propertyForKey("mediaTypes") : Value();
    // A property that is not an array offers nothing, and entries that are not strings are
    // skipped.
    auto offers = [&](const char* kind) {
        const Array* list = offered.asArray();
        if (!list) return false;
        for (const Value& entry : *list) {
            if (entry.isString() && *entry.asString() == kind) return true;
        }
        return false;
    };
    if (offers("photoLibrary")) types.push_back(kUTTypeImage);
    if (offers("videoLibrary")) types.push_back(kUTTypeMovie);
    // A list naming only "videoLibrary" gives movies alone; a missing list or one with only
    // unknown entries ends here and gives pictures.
    if (types.empty()) types.push_back(kUTTypeImage);
    auto picker = std::make_shared<UIImagePickerController>();
    picker->init();
    picker->setDelegate(page.shared_from_this());
    picker->setAllowsEditing(row && row->propertyForKey("allowsEditing").boolValue());
    picker->setMediaTypes(std::move(types));
    picker->setSourceType(UIImagePickerControllerSourceType::PhotoLibrary);
    // didFinishPickingMedia chooses between navigation controller and fallback in the same way
    // when it dismisses; keep the two in step.
    if (auto navigation = page.navigationController()) {
        navigation->presentViewController(picker, true);
    } else {
        page.presentViewController(picker, true);
    }
}

void OvPListControllerActions::didFinishPickingMedia(OvPListController& page,
                                                     const std::shared_ptr<UIImagePickerController>& picker,
                                                     const Dictionary& info) {
    if (auto navigation = page.navigationController()) {
        navigation->dismissViewControllerAnimated(true);
    } else if (picker) {
        picker->dismissViewControllerAnimated(true);
    }
    auto alert = UIAlertController::alertControllerWithTitle(std::nullopt, std::nullopt, UIAlertControllerStyle::Alert);
    UIAlertControllerOv::titleMessageActivityDismiss(alert, std::string(kSavingTitle), std::nullopt, true, std::nullopt);
    // Kept on the page so that the completion below can find this same alert and either dismiss it
    // or turn it into the failure message.
    page.setAssociatedValue(kAlertControllerKey, Value(alert));
    std::weak_ptr<OvPListController> weakPage = pageOf(page);
    // Saving starts once the alert is up, because the work runs synchronously in this completion.
    // The page is held weakly, so if it is gone by then nothing is saved; info is captured by copy
    // because the caller's reference may not last that long.
    page.presentViewController(alert, true, [weakPage, info] {
        auto self = weakPage.lock();
        if (!self) return;
        auto row = photoLibrarySpecifier(*self);
        auto shown = savingAlert(*self);
        auto saved = savePick(*self, row, info);
        if (saved && shown) {
            shown->dismissViewControllerAnimated(true);
            // The value changes only after the file is in place. On the other branch the
            // preference is not touched, so it keeps naming the old file.
            self->setPreferenceValue(Value(*saved), row);
        } else {
            failSave(shown);
        }
        // Runs after a failed save as well as a successful one.
        if (row) {
            // An image row fixes its picture when it is made: the reload makes the row's cell anew.
            row->removePropertyForKey(PSTableCellKey);
            self->reloadSpecifier(row);
        }
        self->setAssociatedValue(kPhotoLibrarySpecifierKey, Value());
    });
}

}  // namespace ovp
