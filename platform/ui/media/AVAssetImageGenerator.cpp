// AVAssetImageGenerator: frames through VideoFrameReader.
#include "platform/ui/media/AVAssetImageGenerator.h"

#include "platform/media/video/VideoFrameReader.h"
#include "platform/ui/media/AVURLAsset.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {

// Reads still frames from an asset's video file. A generator only remembers its asset;
// copyCGImageAtTime finds the file's host path, has VideoFrameReader decode the frame and wraps
// the pixels in a UIImage. frameOfVideoAtPath does all this in one call from a device path.
OVP_DEFINE_CLASS(AVAssetImageGenerator) {
    builder.method("asset", OVP_IMPL(asset))
        .property("appliesPreferredTrackTransform", OVP_IMPL(appliesPreferredTrackTransform),
                  OVP_IMPL(setAppliesPreferredTrackTransform))
        .classMethod("assetImageGeneratorWithAsset:", &AVAssetImageGenerator::assetImageGeneratorWithAsset);
}

std::shared_ptr<AVAssetImageGenerator> AVAssetImageGenerator::assetImageGeneratorWithAsset(
    const std::shared_ptr<AVURLAsset>& asset) {
    auto generator = std::make_shared<AVAssetImageGenerator>();
    generator->asset_ = asset;
    return generator;
}

std::shared_ptr<UIImage> AVAssetImageGenerator::copyCGImageAtTime(CMTime requestedTime, CMTime* actualTime,
                                                                  std::optional<Error>* error) const {
    // A generator made with a null asset is handled here, like an asset without a host path.
    std::optional<std::string> path = asset_ ? asset_->hostPath() : std::nullopt;
    if (!path) {
        if (error) *error = Error(AVFoundationErrorDomain, AVErrorOperationNotSupportedForAsset, "no video file");
        return nullptr;
    }
    Result<RgbaImage> frame = VideoFrameReader::frameAtTime(*path, requestedTime.seconds());
    if (!frame) {
        // Both failures use the same domain and code, so only the description tells a decoding
        // error from a missing file.
        if (error) *error = Error(AVFoundationErrorDomain, AVErrorOperationNotSupportedForAsset, frame.error().description);
        return nullptr;
    }
    if (actualTime) *actualTime = requestedTime;
    return UIImage::imageWithPixels(std::move(*frame), 1);
}

std::shared_ptr<UIImage> AVAssetImageGenerator::frameOfVideoAtPath(std::string_view devicePath, double seconds) {
    auto generator = assetImageGeneratorWithAsset(AVURLAsset::URLAssetWithURL(Url::fileURLWithPath(devicePath)));
    // Time is counted in 1/600 s with the remainder cut off: 1.5 s becomes 900, and 0.001 s
    // becomes 0. No error pointer is passed, so a failure shows only as nullptr.
    return generator->copyCGImageAtTime(CMTimeMake(static_cast<int64_t>(seconds * 600), 600));
}

}  // namespace ovp
