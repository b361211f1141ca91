// PreviewImages: the pictures a preview screen shows, named by id. The screen JSON carries an id
// ("img3") where a row, a sheet or the pasteboard shows a picture, and GET /api/image/ID answers the
// picture as PNG, encoded with the platform's image codec. The same picture keeps its id while it
// is kept; the newest kMaximumKept pictures are kept, so a long session stays bounded. Pictures
// larger than kMaximumSide pixels on a side are served scaled down (the page shows them small).
// An animated picture is served as an animated PNG of its first kMaximumFrames frames, so the
// page plays it; a still one as a PNG.
//
// Main thread only (the screen is built there and the server hands image requests there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/media/image/ImageCodec.h"

namespace ovp {
class UIImage;
}

namespace ovp::preview {

class PreviewImages {
public:
    static constexpr size_t kMaximumKept = 256;
    static constexpr uint32_t kMaximumSide = 1024;
    static constexpr size_t kMaximumFrames = 256;

    // The picture's id; empty for no picture or an empty one.
    std::string idFor(const std::shared_ptr<UIImage>& image);
    // The picture with the id as PNG; nothing for an id not kept.
    std::optional<Bytes> pngFor(std::string_view id);
    // The pixels, scaled down (nearest pixel) when a side is longer than `maximumSide`.
    static RgbaImage fitted(const RgbaImage& pixels, uint32_t maximumSide);

private:
    struct Kept {
        std::string id;
        std::shared_ptr<UIImage> image;
    };
    std::list<Kept> kept_;  // most recently used first
    uint64_t next_ = 1;
};

}  // namespace ovp::preview
