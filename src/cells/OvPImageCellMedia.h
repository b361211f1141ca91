// OvPImageCellMedia: what the two picture rows (OvPImageCell, OvPSideImageCell) share: which
// file a row shows (its stored value when that file exists, else its `storePath` when that
// exists, else the empty-album placeholder), what kind of picture the file is (by extension,
// any case: gif animates, mov and mp4 are videos showing their frame at one second), and the
// loaded picture. A stored value that is not text counts as no value.
//
// The placeholder is the device's empty-album picture; a device root without that file gets
// a drawn stand-in of the same size, so a row never shows nothing for want of it.
//
// Thread: main queue only (the row's target is asked for the stored value).
#pragma once

#include <memory>
#include <string>

#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {

class OvPImageCellMedia {
public:
    static constexpr const char* kPlaceholderPath =
        "/System/Library/PrivateFrameworks/PhotoLibraryServices.framework/PLEmptyAlbum@2x~iphone.png";
    // The moment of a video that stands for it.
    static constexpr double kVideoFrameSeconds = 1.0;

    enum class Kind { Still, Animated, Video };

    static std::string imagePathForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    static Kind kindOfPath(const std::string& path);
    // The still picture of a path: the video's frame, the file's picture (a GIF's first frame),
    // the placeholder's; nullptr when the file cannot be read.
    static std::shared_ptr<UIImage> stillImageAtPath(const std::string& devicePath, Kind kind);
    // The GIF's frames as one animated picture; nullptr when the file cannot be read as one.
    static std::shared_ptr<UIImage> animatedImageAtPath(const std::string& devicePath);
    // getPlaceholderImageFromVideo:: one frame of the video (nullptr when it cannot be read).
    static std::shared_ptr<UIImage> getPlaceholderImageFromVideo(const std::string& devicePath);
    static std::shared_ptr<UIImage> placeholderImage();
};

}  // namespace ovp
