// UIImage: an immutable picture: RGBA pixels (decoded when the image is made, so an image
// that exists is a readable picture), a scale (pixels per point) and a size in points, plus
// the records the platform keeps with it: rendering mode (template or original), cap
// insets and resizing mode of a resizable image, and for an animated image its frames and
// their durations. Pixels are shared between an image and the variants made from it.
//
// Files: imageWithContentsOfFile: takes a HOST path. The library names stored pictures by
// device paths ("/User/Library/..."): map them with DeviceRoot::hostPath first, or use
// imageWithContentsOfDeviceFile, which does exactly that. Bundle resources come by name
// through imageNamed:inBundle: (Bundle gives host paths). The scale of a file is the one
// its name says ("name@2x.png", "name@3x~iphone.png"), else 1; the content decides the
// format (PNG, JPEG, or GIF, whose first frame is the still picture).
//
// Drawing (drawAtPoint:, drawInRect:) paints into the current image context of the calling
// thread (UIGraphics.h); without one it does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class Bundle;

enum class UIImageRenderingMode : int64_t { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };
enum class UIImageResizingMode : int64_t { Tile = 0, Stretch = 1 };

// CGBlendMode values used when an image is drawn.
enum class CGBlendMode : int32_t { Normal = 0, Multiply = 1, Screen = 2, Overlay = 3, Clear = 16, Copy = 17 };

class UIImage : public Object {
    OVP_CLASS(UIImage, Object)
public:
    struct Pixel {
        uint8_t red = 0, green = 0, blue = 0, alpha = 0;
        bool operator==(const Pixel&) const = default;
    };

    // [UIImage new]: an image of no size and no pixels.
    UIImage();
    // A still picture of these pixels (an invalid RgbaImage gives an empty image).
    UIImage(RgbaImage pixels, CGFloat scale);

    // Loading; nullptr when the file or data is not a picture.
    static std::shared_ptr<UIImage> imageWithContentsOfFile(std::string_view hostPath);
    static std::shared_ptr<UIImage> imageWithContentsOfDeviceFile(std::string_view devicePath);
    static std::shared_ptr<UIImage> imageWithData(const Bytes& data);
    static std::shared_ptr<UIImage> imageWithData(const Bytes& data, CGFloat scale);
    // "name", "name.png" or "name@2x.png" in the bundle, at the main screen's scale when the
    // bundle has it (then the nearest other scale). nullptr for a missing bundle or name.
    static std::shared_ptr<UIImage> imageNamed(std::string_view name, const Bundle* bundle);
    static std::shared_ptr<UIImage> imageWithPixels(RgbaImage pixels, CGFloat scale = 1);

    // Animated images. animatedImageWithImages:duration: shows each image for an equal
    // share of the duration; the GIF form keeps every frame's own duration and the file's
    // loop count. The animated image's own size, scale and pixels are its first frame's.
    static std::shared_ptr<UIImage> animatedImageWithImages(const std::vector<std::shared_ptr<UIImage>>& images,
                                                            double duration);
    static std::shared_ptr<UIImage> animatedImageWithGIFData(const Bytes& data);
    static std::shared_ptr<UIImage> animatedImageWithGIFData(const Bytes& data, CGFloat scale);
    // The frames (empty for a still image, as the platform gives nil).
    const std::vector<std::shared_ptr<UIImage>>& images() const { return images_; }
    bool isAnimated() const { return !images_.empty(); }
    // Seconds for one pass through the frames (0 for a still image).
    double duration() const { return duration_; }
    const std::vector<double>& frameDurations() const { return frameDurations_; }
    // 0 plays forever.
    int loopCount() const { return loopCount_; }

    // The size in points: pixels divided by the scale.
    CGSize size() const;
    CGFloat scale() const { return scale_; }
    uint32_t pixelWidth() const;
    uint32_t pixelHeight() const;
    bool isEmpty() const { return pixelWidth() == 0 || pixelHeight() == 0; }
    // The pixels, shared (an empty RgbaImage for an empty image).
    const RgbaImage& pixels() const;
    // The pixel at (x, y) from the top left; nothing outside the picture.
    std::optional<Pixel> pixelAt(uint32_t x, uint32_t y) const;

    // Variants sharing the pixels.
    UIImageRenderingMode renderingMode() const { return renderingMode_; }
    std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;
    UIEdgeInsets capInsets() const { return capInsets_; }
    UIImageResizingMode resizingMode() const { return resizingMode_; }
    bool isResizable() const { return resizable_; }
    std::shared_ptr<UIImage> resizableImageWithCapInsets(const UIEdgeInsets& insets) const;
    std::shared_ptr<UIImage> resizableImageWithCapInsets(const UIEdgeInsets& insets, UIImageResizingMode mode) const;

    // Drawing into the current image context (UIGraphics.h): the picture at its size in
    // points with its top-left corner at the point, or scaled to fill the rectangle.
    void drawAtPoint(CGPoint point) const;
    void drawInRect(const CGRect& rect) const;
    void drawInRect(const CGRect& rect, CGBlendMode blendMode, CGFloat alpha) const;

    // "<UIImage: 0x...>, {40, 20}" (the platform's form with the size in points).
    std::string description() const override;
    std::shared_ptr<Object> copy() const override;

protected:
    UIImage(const UIImage& other) = default;

private:
    std::shared_ptr<const RgbaImage> pixels_;
    CGFloat scale_ = 1;
    UIImageRenderingMode renderingMode_ = UIImageRenderingMode::Automatic;
    UIEdgeInsets capInsets_;
    UIImageResizingMode resizingMode_ = UIImageResizingMode::Tile;
    bool resizable_ = false;
    std::vector<std::shared_ptr<UIImage>> images_;
    std::vector<double> frameDurations_;
    double duration_ = 0;
    int loopCount_ = 0;
};

// The picture encoded as PNG, or as JPEG with a quality from 0.0 (smallest) to 1.0 (best);
// nothing for a missing or empty image.
std::optional<Bytes> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);
std::optional<Bytes> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, CGFloat compressionQuality);

}  // namespace ovp
