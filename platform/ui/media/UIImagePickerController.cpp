// UIImagePickerController: the record, the information dictionaries and the delegate calls.
#include "platform/ui/media/UIImagePickerController.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/media/PHAsset.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {

namespace {

// Plays the user's side of a media picker: picking a picture, picking a video or cancelling. Each
// pick checks that the picker is presented and offers the media type, builds an information
// dictionary and hands it to finish(), which chooses how the delegate hears of it. Cancelling
// follows the same choice of typed delegate, selector or plain dismissal. Which sources are
// available is kept in three process-wide atomic flags, shared by all pickers and put back by
// hostReset.
std::atomic<bool> cameraAvailable{false};
std::atomic<bool> libraryAvailable{true};
std::atomic<bool> albumAvailable{true};

// Returns the flag itself by reference, so the same lookup serves both the query and
// hostSetSourceTypeAvailable.
std::atomic<bool>& availability(UIImagePickerControllerSourceType type) {
    switch (type) {
        case UIImagePickerControllerSourceType::Camera: return cameraAvailable;
        case UIImagePickerControllerSourceType::SavedPhotosAlbum: return albumAvailable;
        case UIImagePickerControllerSourceType::PhotoLibrary: break;
    }
    // PhotoLibrary arrives here through its break, and so does a value outside the enumeration.
    return libraryAvailable;
}

}  // namespace

// Runs for a typed delegate that does not override it. An override takes over the dismissal as
// well, since finish() does not dismiss after a typed call.
void UIImagePickerControllerDelegate::didFinishPickingMediaWithInfo(UIImagePickerController& picker, const Dictionary&) {
    picker.dismissViewControllerAnimated(true);
}

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

OVP_DEFINE_CLASS(UIImagePickerController) {
    builder.property("sourceType", OVP_IMPL(sourceType), OVP_IMPL(setSourceType))
        .property("mediaTypes", OVP_IMPL(mediaTypes), OVP_IMPL(setMediaTypes))
        .property("allowsEditing", OVP_IMPL(allowsEditing), OVP_IMPL(setAllowsEditing))
        .property("delegate", OVP_IMPL(delegate), OVP_IMPL(setDelegate))
        .classMethod("isSourceTypeAvailable:", &UIImagePickerController::isSourceTypeAvailable)
        .classMethod("availableMediaTypesForSourceType:", &UIImagePickerController::availableMediaTypesForSourceType);
}

// A new picker offers pictures only, so hostPickVideo returns false until setMediaTypes adds
// kUTTypeMovie.
UIImagePickerController::UIImagePickerController() : mediaTypes_{kUTTypeImage} {}

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType) {
    return availability(sourceType).load();
}

std::vector<std::string> UIImagePickerController::availableMediaTypesForSourceType(
    UIImagePickerControllerSourceType sourceType) {
    // An unavailable source has no media types, so the camera gives an empty list until the host
    // turns it on.
    if (!isSourceTypeAvailable(sourceType)) return {};
    return {kUTTypeImage, kUTTypeMovie};
}

void UIImagePickerController::hostSetSourceTypeAvailable(UIImagePickerControllerSourceType sourceType, bool available) {
    availability(sourceType) = available;
}

void UIImagePickerController::hostReset() {
    // These values repeat the flags' initialisers above; change both together.
    cameraAvailable = false;
    libraryAvailable = true;
    albumAvailable = true;
}

// Compares the text of the identifiers exactly. An empty mediaTypes_ offers nothing, so both kinds
// of pick are refused.
bool UIImagePickerController::offers(const char* mediaType) const {
    return std::find(mediaTypes_.begin(), mediaTypes_.end(), mediaType) != mediaTypes_.end();
}

void UIImagePickerController::finish(const Dictionary& info) {
    // Keeps the picker alive while the delegate runs, as the delegate may dismiss it; the selector
    // call also passes it on.
    auto self = std::static_pointer_cast<UIImagePickerController>(weak_from_this().lock());
    auto delegate = delegate_.lock();
    // The cast of a null delegate gives null, so a picker without a delegate falls through to the
    // plain dismissal at the end.
    if (auto* typed = dynamic_cast<UIImagePickerControllerDelegate*>(delegate.get())) {
        typed->didFinishPickingMediaWithInfo(*this, info);
    } else if (delegate && delegate->respondsToSelector("imagePickerController:didFinishPickingMediaWithInfo:")) {
        delegate->performSelector("imagePickerController:didFinishPickingMediaWithInfo:", Value(self), Value(info));
    } else {
        dismissViewControllerAnimated(true);
    }
}

bool UIImagePickerController::hostPickImage(const std::shared_ptr<UIImage>& image,
                                            const std::shared_ptr<PHAsset>& asset) {
    // The checks come before anything is built, so a refused pick leaves the picker presented and
    // the delegate unaware.
    if (!image || !presentingViewController() || !offers(kUTTypeImage)) return false;
    Dictionary info;
    info.set(UIImagePickerControllerMediaType, kUTTypeImage);
    info.set(UIImagePickerControllerOriginalImage, Value(image));
    if (allowsEditing_) {
        // The crop is not modelled: the whole picture is the edited one.
        info.set(UIImagePickerControllerEditedImage, Value(image));
        // The crop covers the full picture: a 400 by 300 image gives origin 0,0 and size 400 by
        // 300.
        info.set(UIImagePickerControllerCropRect, valueWithCGRect({{0, 0}, image->size()}));
    }
    // Without an asset both keys are left out, so a delegate must expect them to be absent.
    if (asset) {
        info.set(UIImagePickerControllerReferenceURL, asset->referenceURL());
        info.set(UIImagePickerControllerPHAsset, Value(asset));
    }
    finish(info);
    return true;
}

bool UIImagePickerController::hostPickVideo(const std::string& deviceFilePath, const std::shared_ptr<PHAsset>& asset) {
    if (deviceFilePath.empty() || !presentingViewController() || !offers(kUTTypeMovie)) return false;
    Dictionary info;
    info.set(UIImagePickerControllerMediaType, kUTTypeMovie);
    // The URL is stored as its string form. No editing keys are added for a video, even when
    // allowsEditing_ is set.
    info.set(UIImagePickerControllerMediaURL, Url::fileURLWithPath(deviceFilePath).absoluteString());
    if (asset) {
        info.set(UIImagePickerControllerReferenceURL, asset->referenceURL());
        info.set(UIImagePickerControllerPHAsset, Value(asset));
    }
    finish(info);
    return true;
}

bool UIImagePickerController::hostCancel() {
    if (!presentingViewController()) return false;
    auto self = std::static_pointer_cast<UIImagePickerController>(weak_from_this().lock());
    auto delegate = delegate_.lock();
    // Takes the same three routes as finish(): typed delegate, then selector, then dismissal by
    // the picker itself.
    if (auto* typed = dynamic_cast<UIImagePickerControllerDelegate*>(delegate.get())) {
        typed->imagePickerControllerDidCancel(*this);
    } else if (delegate && delegate->respondsToSelector("imagePickerControllerDidCancel:")) {
        delegate->performSelector("imagePickerControllerDidCancel:", Value(self));
    } else {
        dismissViewControllerAnimated(true);
    }
    return true;
}

}  // namespace ovp
