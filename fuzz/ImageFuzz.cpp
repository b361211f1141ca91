// Fuzz target: picture decoding over arbitrary bytes (PNG, JPEG, GIF, as UIImage tells them
// apart by content). Whatever decodes must be a whole picture within the limits; a still
// picture must survive PNG encoding exactly; every GIF frame must cover the whole screen for
// a positive time; and UIImage must agree with the decoders about what is a picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/media/image/GifDecoder.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/ui/drawing/UIImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ovp::Bytes bytes(data, data + size);
    const bool gif = ovp::GifDecoder::isGif(bytes);
    bool decoded = false;
    if (gif) {
        // The still picture is the first frame, which reads even where later frames fail.
        decoded = static_cast<bool>(ovp::GifDecoder::decodeFirstFrame(bytes));
        auto animation = ovp::GifDecoder::decode(bytes);
        if (animation) {
            if (!decoded) std::abort();
            if (animation->frames.empty() || animation->frames.size() > ovp::GifDecoder::kMaxFrames) std::abort();
            for (const auto& frame : animation->frames) {
                if (!frame.image.valid() || frame.image.width != animation->width ||
                    frame.image.height != animation->height || !(frame.duration > 0)) {
                    std::abort();
                }
            }
        } else if (animation.error().description.empty()) {
            std::abort();
        }
    } else {
        auto image = ovp::ImageCodec::decode(bytes);
        if (image) {
            decoded = true;
            if (!image->valid() || image->width > ovp::ImageCodec::kMaxDimension ||
                image->height > ovp::ImageCodec::kMaxDimension) {
                std::abort();
            }
            auto png = ovp::ImageCodec::encodePng(*image);
            if (!png) std::abort();
            auto again = ovp::ImageCodec::decodePng(*png);
            if (!again || again->pixels != image->pixels) std::abort();
        } else if (image.error().description.empty()) {
            std::abort();
        }
    }
    auto still = ovp::UIImage::imageWithData(bytes);
    if (static_cast<bool>(still) != decoded) std::abort();
    if (still && still->isEmpty()) std::abort();
    return 0;
}
