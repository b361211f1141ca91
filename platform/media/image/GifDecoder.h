// GifDecoder: the frames of a GIF file (giflib), each one composited onto the logical
// screen as a viewer shows it (frame rectangles, transparency and the three disposal
// methods applied), with its display duration and the file's loop count. UIImage takes the
// first frame as its still picture and all of them for an animated image.
//
// Input is hostile: the screen and every frame rectangle are checked against the codec's
// limits before any pixel memory is taken, the number of frames and the pixels of all
// composited frames together are bounded, and a file cut short keeps the frames that were
// complete (an error when there is none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/media/image/ImageCodec.h"

namespace ovp {

struct GifFrame {
    RgbaImage image;        // the whole screen after this frame was drawn
    double duration = 0;    // seconds this frame stays on screen
};

struct GifAnimation {
    uint32_t width = 0;     // the logical screen
    uint32_t height = 0;
    int loopCount = 1;      // 0: forever (the NETSCAPE2.0 extension); 1 without that extension
    std::vector<GifFrame> frames;

    double totalDuration() const;
};

class GifDecoder {
public:
    static constexpr const char* kErrorDomain = "OvPGifDecoder";
    // Most frames kept, and most composited pixels of all frames together.
    static constexpr size_t kMaxFrames = 2048;
    static constexpr size_t kMaxTotalPixels = size_t{96} << 20;
    // Frame delays below this are shown for kDefaultDelay, as viewers treat "as fast as
    // possible" (0 and 1 hundredths of a second) in files.
    static constexpr double kMinimumDelay = 0.02;
    static constexpr double kDefaultDelay = 0.1;

    // "GIF87a" or "GIF89a" at the start.
    static bool isGif(const uint8_t* data, size_t size);
    static bool isGif(const Bytes& data) { return isGif(data.data(), data.size()); }

    // Up to maxFrames frames (at least one); the first frame alone when maxFrames is 1.
    static Result<GifAnimation> decode(const Bytes& data, size_t maxFrames = kMaxFrames);
    static Result<RgbaImage> decodeFirstFrame(const Bytes& data);
};

}  // namespace ovp
