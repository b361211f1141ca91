// UIImagePickerController: the photo library (or camera) picker: source type, the media
// types offered, whether editing is allowed, and a delegate that gets the picked item's
// information dictionary or hears a cancel. hostPickImage / hostPickVideo / hostCancel are
// the user's choice on the presented picker; the information holds the keys the platform
// fills (media type, the picture, the video's file URL, the library's reference address and
// asset when the item comes from the library).
//
// A video's media URL is a file URL of a DEVICE path (the host puts the file under the
// device root first, as the picker copies it into the app's temporary folder). Source types
// other than the photo library and the saved photos album are unavailable unless the host
// says otherwise. The delegate is any object: one deriving UIImagePickerControllerDelegate
// is told through it, another by the selectors when it answers them (else the picker is
// dismissed).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/net/Url.h"
#include "platform/foundation/Value.h"
#include "platform/ui/media/UIImagePickerControllerDelegate.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

class PHAsset;
class UIImage;

enum class UIImagePickerControllerSourceType : int64_t { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// Type identifiers of picked media.
inline constexpr const char* kUTTypeImage = "public.image";
inline constexpr const char* kUTTypeMovie = "public.movie";
inline constexpr const char* kUTTypeVideo = "public.video";

// Keys of the information dictionary.
inline constexpr const char* UIImagePickerControllerMediaType = "UIImagePickerControllerMediaType";
inline constexpr const char* UIImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* UIImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";
inline constexpr const char* UIImagePickerControllerCropRect = "UIImagePickerControllerCropRect";
inline constexpr const char* UIImagePickerControllerMediaURL = "UIImagePickerControllerMediaURL";
inline constexpr const char* UIImagePickerControllerReferenceURL = "UIImagePickerControllerReferenceURL";
inline constexpr const char* UIImagePickerControllerPHAsset = "UIImagePickerControllerPHAsset";

class UIImagePickerController : public UIViewController {
    OVP_CLASS(UIImagePickerController, UIViewController)
public:
    UIImagePickerController();

    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType);
    static std::vector<std::string> availableMediaTypesForSourceType(UIImagePickerControllerSourceType sourceType);
    static void hostSetSourceTypeAvailable(UIImagePickerControllerSourceType sourceType, bool available);
    // Back to the photo library and album only.
    static void hostReset();

    UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
    void setSourceType(UIImagePickerControllerSourceType type) { sourceType_ = type; }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }

    // The user picks a picture (with the library asset it came from, if any) or a video at a
    // device path; false (nothing happens) when the picker is not presented or does not offer
    // that media type.
    bool hostPickImage(const std::shared_ptr<UIImage>& image, const std::shared_ptr<PHAsset>& asset = nullptr);
    bool hostPickVideo(const std::string& deviceFilePath, const std::shared_ptr<PHAsset>& asset = nullptr);
    bool hostCancel();

private:
    bool offers(const char* mediaType) const;
    void finish(const Dictionary& info);

    UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_;
    bool allowsEditing_ = false;
    WeakRef<Object> delegate_;
};

}  // namespace ovp
