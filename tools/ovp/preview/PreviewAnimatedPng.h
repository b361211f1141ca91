// PreviewAnimatedPng: an animated picture as an animated PNG, which browsers play in an <img>,
// so a GIF row of the preview moves as it does on the device. Each frame is encoded by the
// platform's PNG encoder; the frames' image data are then laid out in the animation chunks
// (acTL, fcTL, fdAT) by hand, since Debian's libpng writes still pictures only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/media/image/ImageCodec.h"

namespace ovp::preview {

class PreviewAnimatedPng {
public:
    // Frames of one size with their seconds on screen (a missing or non-positive duration
    // shows the frame for 0.1 s); `loops` 0 plays forever. Nothing for no frames, frames of
    // different sizes or a frame that does not encode.
    static std::optional<Bytes> encode(const std::vector<RgbaImage>& frames, const std::vector<double>& durations,
                                       uint32_t loops);
};

}  // namespace ovp::preview
