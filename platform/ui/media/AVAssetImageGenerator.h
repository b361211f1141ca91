// AVAssetImageGenerator: still frames of a video asset (platform/media's VideoFrameReader):
// copyCGImageAtTime: gives the frame on screen at that moment as a picture (scale 1), or
// nothing and an error (AVFoundationErrorDomain) when the file cannot be read as a video.
// The tolerances and the preferred track transform are kept as records.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/media/CMTime.h"

namespace ovp {

class AVURLAsset;
class UIImage;

inline constexpr const char* AVFoundationErrorDomain = "AVFoundationErrorDomain";
// The code of a frame that could not be decoded (AVErrorOperationNotSupportedForAsset).
inline constexpr int64_t AVErrorOperationNotSupportedForAsset = -11838;

class AVAssetImageGenerator : public Object {
    OVP_CLASS(AVAssetImageGenerator, Object)
public:
    AVAssetImageGenerator() = default;
    static std::shared_ptr<AVAssetImageGenerator> assetImageGeneratorWithAsset(const std::shared_ptr<AVURLAsset>& asset);

    std::shared_ptr<AVURLAsset> asset() const { return asset_; }
    bool appliesPreferredTrackTransform() const { return appliesTransform_; }
    void setAppliesPreferredTrackTransform(bool applies) { appliesTransform_ = applies; }
    CMTime requestedTimeToleranceBefore() const { return toleranceBefore_; }
    void setRequestedTimeToleranceBefore(CMTime tolerance) { toleranceBefore_ = tolerance; }
    CMTime requestedTimeToleranceAfter() const { return toleranceAfter_; }
    void setRequestedTimeToleranceAfter(CMTime tolerance) { toleranceAfter_ = tolerance; }

    // The frame at the moment; actualTime (when given) receives the moment asked.
    std::shared_ptr<UIImage> copyCGImageAtTime(CMTime requestedTime, CMTime* actualTime = nullptr,
                                               std::optional<Error>* error = nullptr) const;

    // The frame of the video at a device path at `seconds` (0: the first frame); nullptr when
    // it cannot be read.
    static std::shared_ptr<UIImage> frameOfVideoAtPath(std::string_view devicePath, double seconds = 0);

private:
    std::shared_ptr<AVURLAsset> asset_;
    bool appliesTransform_ = false;
    CMTime toleranceBefore_{0, 1};
    CMTime toleranceAfter_{0, 1};
};

}  // namespace ovp
