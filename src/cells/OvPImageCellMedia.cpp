// Picture sources and kinds of the picture rows (see the header).
#include "src/cells/OvPImageCellMedia.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/ui/drawing/UIBezierPath.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIColorDrawing.h"
#include "platform/ui/drawing/UIGraphics.h"
#include "platform/ui/media/AVAssetImageGenerator.h"
#include "platform/ui/media/AVURLAsset.h"
#include "platform/ui/media/CMTime.h"
#include "src/services/OvPFileManager.h"

namespace ovp {
namespace {

// Finds the file a picture row shows, sorts it by extension and loads it as a still, an animation
// or a video frame. Callers go in that order: imagePathForSpecifier gives a path, kindOfPath its
// kind, and stillImageAtPath or animatedImageAtPath the picture. The placeholder path is an
// ordinary result of the first step, and it is turned into a picture by placeholderImage.
std::string lowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Drops the leading dot, so "a/Clip.MOV" ends as "mov". A name without an extension stays
    // empty and counts as a still.
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The empty-album picture as the photo library draws it: a light rounded square with a frame.
std::shared_ptr<UIImage> drawnPlaceholder() {
    const CGSize size{120, 120};
    // At scale 2 the 120 point square becomes 240 by 240 pixels; not opaque, so the corners
    // outside the rounding stay clear.
    UIGraphicsBeginImageContextWithOptions(size, false, 2.0);
    UIColorDrawing::setFill(*UIColor::colorWithWhite(0.94, 1.0));
    UIBezierPath::bezierPathWithRoundedRect(CGRect{{0, 0}, size}, 12)->fill();
    UIColorDrawing::setStroke(*UIColor::colorWithWhite(0.78, 1.0));
    // Centred: 30 + 60 + 30 and 36 + 48 + 36 both make 120.
    auto frame = UIBezierPath::bezierPathWithRoundedRect(CGRect{{30, 36}, {60, 48}}, 4);
    frame->setLineWidth(3);
    frame->stroke();
    // The picture must be taken before the context ends, and each begin needs its matching end.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

}  // namespace

std::string OvPImageCellMedia::imagePathForSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return kPlaceholderPath;
    Value stored;
    // The target is asked only if it answers the selector; otherwise the value stays empty and
    // `storePath` is looked at.
    if (auto target = specifier->target(); target && target->respondsToSelector("readPreferenceValue:")) {
        stored = target->performSelector("readPreferenceValue:", Value(specifier));
    }
    if (const std::string* path = stored.asString(); path && !path->empty()) {
        // A named file that does not exist gives the placeholder path, so callers get a usable
        // path in either case.
        return OvPFileManager::fileOrDirectoryExists(*path) ? *path : kPlaceholderPath;
    }
    const Value store = specifier->propertyForKey("storePath");
    if (const std::string* path = store.asString(); path && !path->empty()) {
        return OvPFileManager::fileOrDirectoryExists(*path) ? *path : kPlaceholderPath;
    }
    return kPlaceholderPath;
}

OvPImageCellMedia::Kind OvPImageCellMedia::kindOfPath(const std::string& path) {
    const std::string extension = lowerExtension(path);
    if (extension == "gif") return Kind::Animated;
    if (extension == "mov" || extension == "mp4") return Kind::Video;
    return Kind::Still;
}

std::shared_ptr<UIImage> OvPImageCellMedia::placeholderImage() {
    if (auto file = UIImage::imageWithContentsOfDeviceFile(kPlaceholderPath)) return file;
    // Drawn once, when the device file is first found missing, and shared by later calls.
    static const std::shared_ptr<UIImage> drawn = drawnPlaceholder();
    return drawn;
}

std::shared_ptr<UIImage> OvPImageCellMedia::stillImageAtPath(const std::string& devicePath, Kind kind) {
    // Tested before the kind, because a device root may lack this file and placeholderImage can
    // then draw one.
    if (devicePath == kPlaceholderPath) return placeholderImage();
    if (kind == Kind::Video) return getPlaceholderImageFromVideo(devicePath);
    return UIImage::imageWithContentsOfDeviceFile(devicePath);
}

std::shared_ptr<UIImage> OvPImageCellMedia::animatedImageAtPath(const std::string& devicePath) {
    // The path is a device path and has to be mapped to the host before the file is read.
    auto host = DeviceRoot::hostPath(devicePath);
    if (!host) return nullptr;
    auto data = FileSystem::readFile(*host, size_t{64} << 20);
    if (!data) return nullptr;
    auto image = UIImage::animatedImageWithGIFData(*data);
    // A picture that decodes but is not animated also gives nullptr; stills come from
    // stillImageAtPath.
    return image && image->isAnimated() ? image : nullptr;
}

std::shared_ptr<UIImage> OvPImageCellMedia::getPlaceholderImageFromVideo(const std::string& devicePath) {
    auto asset = AVURLAsset::URLAssetWithURL(Url::fileURLWithPath(devicePath));
    auto generator = asset ? AVAssetImageGenerator::assetImageGeneratorWithAsset(asset) : nullptr;
    if (!generator) return nullptr;
    // The time is value over timescale, here 1/1 second. The cast drops fractions, so 1.5 seconds
    // would need value 3 with timescale 2.
    return generator->copyCGImageAtTime(CMTimeMake(static_cast<int64_t>(kVideoFrameSeconds), 1));
}

}  // namespace ovp
