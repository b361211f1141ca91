// VideoFrameReader: one still frame of a video file (FFmpeg: libavformat, libavcodec,
// libswscale), as the asset image generator gives it: the frame on screen at a moment,
// that is the last frame whose presentation time is not after it. A moment past the end
// gives the last frame. The frame comes as 8-bit RGBA at the stream's coded picture size
// (rotation metadata is not applied).
//
// Input is hostile: the picture size is checked against the image codec's limits before
// anything is converted, and the number of packets read to reach the moment is bounded.
#pragma once

#include <cstddef>
#include <filesystem>

#include "platform/foundation/Error.h"
#include "platform/media/image/ImageCodec.h"

namespace ovp {

class VideoFrameReader {
public:
    static constexpr const char* kErrorDomain = "OvPVideoFrameReader";
    // Most packets read after the seek before giving up on reaching the moment.
    static constexpr size_t kMaxPackets = size_t{1} << 16;

    // The frame on screen `seconds` after the start of the file (HOST path); negative
    // times count as 0.
    static Result<RgbaImage> frameAtTime(const std::filesystem::path& hostPath, double seconds);
    static Result<RgbaImage> firstFrame(const std::filesystem::path& hostPath) { return frameAtTime(hostPath, 0); }
};

}  // namespace ovp
