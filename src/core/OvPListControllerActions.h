// OvPListController(Actions): the button-row actions tweaks name most. Open the row's `url` in
// the in-app browser or the system browser, push another plist of the bundle (`pushToPlist`;
// ":key" takes the name from that setting), compose the support mail, and pick a picture or a
// video from the photo library that is stored at the row's `storePath` (with the picked item's
// extension) and becomes the row's value through the full row write.
//
// Saving keeps what the user has until the new item is safely down: the new file is written
// whole (a temporary file renamed into place; a video is copied as a stream) before the previous
// picture is removed, and the previous picture is removed only when it is a regular file in
// `storePath`'s folder with `storePath`'s base name, since the stored value that names it may
// come from another process or an imported backup. A pick that cannot be saved (no reference
// address or extension, an unusable extension, no `storePath`, a cloud-only picture, a failed
// request or write) ends in the alert "There was a problem saving that file"; the value and the
// old file stay.
//
// Also methods of the runtime class "OvPListController" ("openInBrowser:", "openInSafari:",
// "pushToView:", "email:", "choosePhotoFromLibraryWithSpecifier:", "pushToViewNameForSpecifier:",
// "mailComposeController:didFinishWithResult:error:",
// "imagePickerController:didFinishPickingMediaWithInfo:").
// Thread: main queue only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "src/core/OvPListController.h"

namespace ovp {

class UIAlertController;
class UIImagePickerController;

class OvPListControllerActions {
public:
    static constexpr const char* kSavingTitle = "Saving";
    static constexpr const char* kSaveFailedTitle = "There was a problem saving that file";
    // The associated values that hold the pick in progress.
    static constexpr const char* kPhotoLibrarySpecifierKey = "photoLibrarySpecifier";
    static constexpr const char* kAlertControllerKey = "_alertController";

    static void openInBrowser(OvPListController& page, const std::shared_ptr<PSSpecifier>& row);
    static void openInSafari(OvPListController& page, const std::shared_ptr<PSSpecifier>& row);
    static void pushToView(OvPListController& page, const std::shared_ptr<PSSpecifier>& row);
    static void email(OvPListController& page, const std::shared_ptr<PSSpecifier>& row);
    static void choosePhotoFromLibraryWithSpecifier(OvPListController& page, const std::shared_ptr<PSSpecifier>& row);
    // The plist name a pushed page loads; nullopt when there is none or it could reach outside
    // the bundle.
    static std::optional<std::string> pushToViewNameForSpecifier(OvPListController& page,
                                                                 const std::shared_ptr<PSSpecifier>& row);
    static void mailComposeDidFinish(OvPListController& page);
    static void didFinishPickingMedia(OvPListController& page, const std::shared_ptr<UIImagePickerController>& picker,
                                      const Dictionary& info);

    // The in-app browser for http(s) addresses (PSListController(Safari)); anything else is
    // refused (false), as the browser refuses it on a device.
    static bool openURLInBrowser(PSListController& page, const Value& url);

    // Whether a stored path names the row's own picture: a regular file in storePath's folder
    // with storePath's base name (any extension). Only such a file is ever deleted.
    static bool isRowsOwnPicture(const std::string& path, const std::string& storePath);

    // The row picked for, while a pick is being saved; the alert of the last save.
    static std::shared_ptr<PSSpecifier> photoLibrarySpecifier(const OvPListController& page);
    static std::shared_ptr<UIAlertController> savingAlert(const OvPListController& page);
};

}  // namespace ovp
