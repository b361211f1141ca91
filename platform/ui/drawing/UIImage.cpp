// UIImage: loading (files, data, bundles, GIF animations), the variants, drawing and the
// PNG/JPEG representations.
#include "platform/ui/drawing/UIImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/media/image/GifDecoder.h"
#include "platform/ui/drawing/UIGraphics.h"

namespace ovp {

namespace {

// Largest picture file read; the decoders bound the pixels themselves.
constexpr size_t kMaxImageFileSize = size_t{256} << 20;

// Turns files, encoded bytes or raw pixels into UIImage objects, then draws them or encodes them
// again. The loaders by path, device path and bundle name share one file size limit and end in
// imageWithData, which decodes to RGBA. The variants are changed copies, so the receiver stays as
// it was. An animated image is a copy of its first frame with the frame list and timings added.
// Images without valid pixels point at one static empty picture, so the constructors leave pixels_
// non-null. Drawing goes to the thread's current context.
const RgbaImage& emptyPixels() {
    static const RgbaImage* const empty = new RgbaImage();
    return *empty;
}

// NaN, infinity, 0 and negative scales become 1, because size() divides by the scale.
CGFloat validScale(CGFloat scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

// "name@2x.png", "name@3x~iphone.png": the digit before "x"; 1 without a marker.
CGFloat scaleFromFileName(std::string_view path) {
    std::string stem = std::filesystem::path(std::string(path)).stem().string();
    // The device suffix goes first, since the scale marker stands before it: "icon@2x~ipad"
    // becomes "icon@2x".
    if (const size_t tilde = stem.rfind('~'); tilde != std::string::npos) stem.resize(tilde);
    // Exactly one digit from 1 to 9 may stand between "@" and "x". "icon@2x" gives 2, while
    // "icon@10x" has "1" where "@" is expected and "icon@0x" is out of range, so both give 1 and
    // the result is never 0.
    if (stem.size() >= 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x' &&
        stem[stem.size() - 2] >= '1' && stem[stem.size() - 2] <= '9') {
        return stem[stem.size() - 2] - '0';
    }
    return 1;
}

// A GIF is reduced to its first frame here, so imageWithData gives a still picture even for an
// animated one; animatedImageWithGIFData keeps all the frames.
Result<RgbaImage> decodeStill(const Bytes& data) {
    if (GifDecoder::isGif(data)) return GifDecoder::decodeFirstFrame(data);
    return ImageCodec::decode(data);
}

}  // namespace

OVP_DEFINE_CLASS(UIImage) {
    builder.method("size", OVP_IMPL(size))
        .method("scale", OVP_IMPL(scale))
        .method("images", OVP_IMPL(images))
        .method("duration", OVP_IMPL(duration))
        .method("renderingMode", OVP_IMPL(renderingMode))
        .method("imageWithRenderingMode:", OVP_IMPL(imageWithRenderingMode))
        .method("capInsets", OVP_IMPL(capInsets))
        .method("resizingMode", OVP_IMPL(resizingMode))
        .method("resizableImageWithCapInsets:",
                OVP_IMPL(resizableImageWithCapInsets, std::shared_ptr<UIImage>(const UIEdgeInsets&) const))
        .method("resizableImageWithCapInsets:resizingMode:",
                OVP_IMPL(resizableImageWithCapInsets,
                         std::shared_ptr<UIImage>(const UIEdgeInsets&, UIImageResizingMode) const))
        .method("drawAtPoint:", OVP_IMPL(drawAtPoint))
        .method("drawInRect:", OVP_IMPL(drawInRect, void(const CGRect&) const))
        .method("drawInRect:blendMode:alpha:", OVP_IMPL(drawInRect, void(const CGRect&, CGBlendMode, CGFloat) const))
        .classMethod("imageWithContentsOfFile:",
                     [](const std::string& path) { return UIImage::imageWithContentsOfFile(path); })
        .classMethod("imageWithData:", [](const Bytes& data) { return UIImage::imageWithData(data); })
        .classMethod("imageWithData:scale:",
                     [](const Bytes& data, CGFloat scale) { return UIImage::imageWithData(data, scale); })
        .classMethod("animatedImageWithImages:duration:", &UIImage::animatedImageWithImages);
}

// The deleter does nothing because the empty picture is static and shared by other images; the
// default deleter would free it with the first image to go.
UIImage::UIImage() : pixels_(std::shared_ptr<const RgbaImage>(&emptyPixels(), [](const RgbaImage*) {})) {}

// Delegating to the default constructor sets the empty picture first, so invalid pixels leave a
// usable image without content instead of a null pointer.
UIImage::UIImage(RgbaImage pixels, CGFloat scale) : UIImage() {
    if (pixels.valid()) pixels_ = std::make_shared<const RgbaImage>(std::move(pixels));
    scale_ = validScale(scale);
}

std::shared_ptr<UIImage> UIImage::imageWithPixels(RgbaImage pixels, CGFloat scale) {
    return std::make_shared<UIImage>(std::move(pixels), scale);
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(std::string_view hostPath) {
    if (hostPath.empty()) return nullptr;
    Result<Bytes> data = FileSystem::readFile(std::string(hostPath), kMaxImageFileSize);
    if (!data) return nullptr;
    return imageWithData(*data, scaleFromFileName(hostPath));
}

// The scale marker is read from the device path the caller gave; the translated host path serves
// only for reading the file.
std::shared_ptr<UIImage> UIImage::imageWithContentsOfDeviceFile(std::string_view devicePath) {
    Result<std::filesystem::path> host = DeviceRoot::hostPath(devicePath);
    if (!host) return nullptr;
    Result<Bytes> data = FileSystem::readFile(*host, kMaxImageFileSize);
    if (!data) return nullptr;
    return imageWithData(*data, scaleFromFileName(devicePath));
}

std::shared_ptr<UIImage> UIImage::imageWithData(const Bytes& data) { return imageWithData(data, 1); }

std::shared_ptr<UIImage> UIImage::imageWithData(const Bytes& data, CGFloat scale) {
    Result<RgbaImage> pixels = decodeStill(data);
    if (!pixels) return nullptr;
    return imageWithPixels(std::move(*pixels), scale);
}

std::shared_ptr<UIImage> UIImage::imageNamed(std::string_view name, const Bundle* bundle) {
    if (!bundle || name.empty()) return nullptr;
    // Rounded and held to 1 to 3: a screen scale of 2.6 asks for 3, 4 also asks for 3, and 0.4
    // rounds to 0 and asks for 1. mainScreenScale is finite, so the conversion to int is well
    // defined.
    const int preferred = static_cast<int>(std::clamp(std::round(mainScreenScale()), 1.0, 3.0));
    std::optional<Bundle::ImageResource> resource = bundle->imageResourceNamed(name, preferred);
    if (!resource) return nullptr;
    Result<Bytes> data = FileSystem::readFile(resource->path, kMaxImageFileSize);
    if (!data) return nullptr;
    // The scale of the resource found is used, not the preferred one. If a file 60 pixels wide
    // with scale 2 is found on a screen of scale 3, it still measures 30 points.
    return imageWithData(*data, resource->scale);
}

std::shared_ptr<UIImage> UIImage::animatedImageWithImages(const std::vector<std::shared_ptr<UIImage>>& images,
                                                          double duration) {
    std::vector<std::shared_ptr<UIImage>> frames;
    for (const auto& image : images) {
        // Null entries are dropped before the time is shared out, so only the remaining frames
        // count.
        if (image) frames.push_back(image);
    }
    if (frames.empty()) return nullptr;
    auto animated = std::shared_ptr<UIImage>(new UIImage(*frames.front()));
    // Copied, not moved, because frames.size() is still needed for the frame times below.
    animated->images_ = frames;
    animated->duration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
    // Equal shares: 1.2 seconds for four entries, one of them null, gives three frames of 0.4
    // seconds. The early return for an empty list keeps the divisor above 0, and an unusable
    // duration gives frames of 0 seconds.
    animated->frameDurations_.assign(frames.size(), animated->duration_ / static_cast<double>(frames.size()));
    animated->loopCount_ = 0;
    return animated;
}

std::shared_ptr<UIImage> UIImage::animatedImageWithGIFData(const Bytes& data) {
    return animatedImageWithGIFData(data, 1);
}

std::shared_ptr<UIImage> UIImage::animatedImageWithGIFData(const Bytes& data, CGFloat scale) {
    Result<GifAnimation> animation = GifDecoder::decode(data);
    if (!animation) return nullptr;
    std::vector<std::shared_ptr<UIImage>> frames;
    std::vector<double> durations;
    frames.reserve(animation->frames.size());
    for (GifFrame& frame : animation->frames) {
        // The pixels are moved out of the decoded animation, which afterwards serves only for its
        // timings and loop count.
        frames.push_back(imageWithPixels(std::move(frame.image), scale));
        durations.push_back(frame.duration);
    }
    // The copy must be made before frames is moved into images_ on the next line, which empties
    // the local list.
    auto animated = std::shared_ptr<UIImage>(new UIImage(*frames.front()));
    animated->images_ = std::move(frames);
    animated->frameDurations_ = std::move(durations);
    animated->duration_ = animation->totalDuration();
    animated->loopCount_ = animation->loopCount;
    return animated;
}

// Size in points: 120 by 80 pixels at scale 2 is 60 by 40.
CGSize UIImage::size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }

uint32_t UIImage::pixelWidth() const { return pixels_->width; }
uint32_t UIImage::pixelHeight() const { return pixels_->height; }

const RgbaImage& UIImage::pixels() const { return *pixels_; }

std::optional<UIImage::Pixel> UIImage::pixelAt(uint32_t x, uint32_t y) const {
    // Both coordinates count from 0, so one equal to the width or height is already outside.
    if (x >= pixelWidth() || y >= pixelHeight()) return std::nullopt;
    // Rows follow each other without padding, four bytes to a pixel: x 3, y 2 in a picture 10 wide
    // starts at byte (20 + 3) * 4 = 92. Widening y to size_t first keeps the product from wrapping
    // in 32 bits.
    const uint8_t* pixel = &pixels_->pixels[(size_t{y} * pixelWidth() + x) * 4];
    return Pixel{pixel[0], pixel[1], pixel[2], pixel[3]};
}

std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
    auto variant = std::shared_ptr<UIImage>(new UIImage(*this));
    variant->renderingMode_ = mode;
    return variant;
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(const UIEdgeInsets& insets) const {
    return resizableImageWithCapInsets(insets, UIImageResizingMode::Tile);
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(const UIEdgeInsets& insets,
                                                              UIImageResizingMode mode) const {
    auto variant = std::shared_ptr<UIImage>(new UIImage(*this));
    variant->capInsets_ = insets;
    variant->resizingMode_ = mode;
    // Set whatever the insets are, so an image made resizable with zero insets can still be told
    // from an ordinary one.
    variant->resizable_ = true;
    return variant;
}

// The rectangle takes the image's size in points, so the picture is drawn at its natural size and
// not at one point per pixel.
void UIImage::drawAtPoint(CGPoint point) const { drawInRect({point, size()}); }

void UIImage::drawInRect(const CGRect& rect) const { drawInRect(rect, CGBlendMode::Normal, 1); }

void UIImage::drawInRect(const CGRect& rect, CGBlendMode blendMode, CGFloat alpha) const {
    // Without a current context nothing is drawn and the caller is not told.
    if (auto context = UIGraphicsGetCurrentContext()) context->drawImage(rect, *this, blendMode, alpha);
}

std::string UIImage::description() const {
    char text[64];
    // %g writes at most six significant digits, so two numbers fit the buffer easily; 60 by 40.5
    // adds ", {60, 40.5}".
    std::snprintf(text, sizeof text, ", {%g, %g}", size().width, size().height);
    return Object::description() + text;
}

std::shared_ptr<Object> UIImage::copy() const { return std::shared_ptr<UIImage>(new UIImage(*this)); }

std::optional<Bytes> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
    if (!image || image->isEmpty()) return std::nullopt;
    // Only the pixels are handed to the encoder, not the scale, insets or rendering mode. An image
    // of 120 by 80 pixels at scale 2 measures 60 by 40 points, but 120 by 80 once its data is
    // loaded with imageWithData at scale 1. For an animated image these are the pixels of the
    // first frame.
    Result<Bytes> encoded = ImageCodec::encodePng(image->pixels());
    if (!encoded) return std::nullopt;
    return std::move(*encoded);
}

std::optional<Bytes> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, CGFloat compressionQuality) {
    if (!image || image->isEmpty()) return std::nullopt;
    // The quality is passed on unchanged; no range is applied to it here.
    Result<Bytes> encoded = ImageCodec::encodeJpeg(image->pixels(), compressionQuality);
    if (!encoded) return std::nullopt;
    return std::move(*encoded);
}

}  // namespace ovp
