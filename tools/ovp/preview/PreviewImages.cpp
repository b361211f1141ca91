// PreviewImages: see the header.
#include "tools/ovp/preview/PreviewImages.h"

#include <algorithm>

#include "platform/ui/drawing/UIImage.h"
#include "tools/ovp/preview/PreviewAnimatedPng.h"

namespace ovp::preview {

namespace {

// Still pictures up to this many pixels are also matched by content (see idFor).
constexpr size_t kMaximumMatchedPixels = size_t{1} << 20;

bool sameStillPicture(const UIImage& a, const UIImage& b) {
    if (a.isAnimated() || b.isAnimated() || a.scale() != b.scale()) return false;
    const RgbaImage& left = a.pixels();
    const RgbaImage& right = b.pixels();
    return left.width == right.width && left.height == right.height && left.pixels == right.pixels;
}

}  // namespace

std::string PreviewImages::idFor(const std::shared_ptr<UIImage>& image) {
    if (!image || image->isEmpty()) return {};
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->image != image) continue;
        kept_.splice(kept_.begin(), kept_, it);
        return kept_.front().id;
    }
    // A row refreshed (the page reloads it, or asks for its cell again after an act scrolled it
    // out of the table) reads its small picture again as a new object: the same pixels keep
    // their id, so the page does not replace a picture it is loading and an id read from one
    // screen still names it.
    const RgbaImage& pixels = image->pixels();
    if (!image->isAnimated() && size_t{pixels.width} * pixels.height <= kMaximumMatchedPixels) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (!sameStillPicture(*it->image, *image)) continue;
            it->image = image;
            kept_.splice(kept_.begin(), kept_, it);
            return kept_.front().id;
        }
    }
    kept_.push_front({"img" + std::to_string(next_++), image});
    if (kept_.size() > kMaximumKept) kept_.pop_back();
    return kept_.front().id;
}

std::optional<Bytes> PreviewImages::pngFor(std::string_view id) {
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) { return kept.id == id; });
    if (found == kept_.end()) return std::nullopt;
    // An animated picture plays in the page as it does on the device.
    if (found->image->isAnimated()) {
        std::vector<RgbaImage> frames;
        for (const auto& frame : found->image->images()) {
            if (frames.size() >= kMaximumFrames) break;
            if (frame) frames.push_back(fitted(frame->pixels(), kMaximumSide));
        }
        auto durations = found->image->frameDurations();
        if (durations.empty() && !frames.empty()) durations.assign(frames.size(), found->image->duration() / frames.size());
        const int loops = found->image->loopCount();
        if (auto animated = PreviewAnimatedPng::encode(frames, durations, loops > 0 ? static_cast<uint32_t>(loops) : 0)) {
            return std::move(*animated);
        }
    }
    auto encoded = ImageCodec::encodePng(fitted(found->image->pixels(), kMaximumSide));
    if (!encoded) return std::nullopt;
    return std::move(*encoded);
}

RgbaImage PreviewImages::fitted(const RgbaImage& pixels, uint32_t maximumSide) {
    if (!pixels.valid() || maximumSide == 0 || (pixels.width <= maximumSide && pixels.height <= maximumSide)) {
        return pixels;
    }
    // One scale for both sides keeps the shape: 2048 x 1000 with a maximum of 1024 gives 0.5, so
    // 1024 x 500. A 4096 x 1 strip would truncate to height 0, hence the floor of 1.
    const double scale = static_cast<double>(maximumSide) / std::max(pixels.width, pixels.height);
    RgbaImage out;
    out.width = std::max<uint32_t>(1, static_cast<uint32_t>(pixels.width * scale));
    out.height = std::max<uint32_t>(1, static_cast<uint32_t>(pixels.height * scale));
    out.pixels.resize(size_t{out.width} * out.height * 4);
    for (uint32_t y = 0; y < out.height; ++y) {
        const uint32_t fromY = std::min(pixels.height - 1, static_cast<uint32_t>(y / scale));
        for (uint32_t x = 0; x < out.width; ++x) {
            const uint32_t fromX = std::min(pixels.width - 1, static_cast<uint32_t>(x / scale));
            const size_t from = (size_t{fromY} * pixels.width + fromX) * 4;
            const size_t to = (size_t{y} * out.width + x) * 4;
            std::copy_n(pixels.pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        out.pixels.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

}  // namespace ovp::preview
