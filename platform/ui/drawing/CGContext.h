// CGContext: a bitmap drawing context (cairo image surface) measured in points with the
// origin at the top left, y growing downwards, as the platform's image contexts are: the
// surface has size x scale pixels and the current transform starts as that scale. It keeps
// the graphics state the platform keeps (fill and stroke colours, line width, alpha, blend
// mode, transform, clip) on a stack of saved states. The image contexts of UIGraphics.h and
// UIGraphicsImageRenderer are CGContexts; UIImage, UIBezierPath and UIColor draw into the
// current one.
//
// Not safe to share between threads; each thread draws into its own contexts.
#pragma once

#include <memory>

#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {

class UIBezierPath;
class UIColor;

class CGContext {
public:
    // Largest surface, per side and in pixels (the image codec's limits).
    static constexpr uint32_t kMaxDimension = ImageCodec::kMaxDimension;
    static constexpr size_t kMaxPixels = ImageCodec::kMaxPixels;

    // A transparent context (black and opaque when `opaque`) of `size` points at `scale`
    // pixels per point, rounded up to whole pixels; nullptr for an empty, negative, NaN or
    // too large size or a scale that is not positive.
    static std::shared_ptr<CGContext> makeImageContext(CGSize size, bool opaque, CGFloat scale);

    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    // The size in points the context was made with, its scale and its pixel size.
    CGSize size() const { return size_; }
    CGFloat scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }
    uint32_t pixelWidth() const { return pixelWidth_; }
    uint32_t pixelHeight() const { return pixelHeight_; }

    // Graphics state.
    void saveGState();
    void restoreGState();  // does nothing without a saved state
    void setFillColor(const UIColor& color);
    void setStrokeColor(const UIColor& color);
    void setFillColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    void setStrokeColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    void setLineWidth(CGFloat width);
    void setAlpha(CGFloat alpha);
    void setBlendMode(CGBlendMode mode);
    void translateCTM(CGFloat tx, CGFloat ty);
    void scaleCTM(CGFloat sx, CGFloat sy);
    void rotateCTM(CGFloat angle);
    void concatCTM(const CGAffineTransform& transform);
    // The transform from user space (points) to the context's pixels.
    CGAffineTransform userSpaceToDeviceSpaceTransform() const;

    // Drawing with the current state.
    void fillRect(const CGRect& rect);
    void strokeRect(const CGRect& rect);
    void clearRect(const CGRect& rect);  // makes the rectangle transparent
    void fillEllipseInRect(const CGRect& rect);
    void fillPath(const UIBezierPath& path);    // with the path's fill rule
    void strokePath(const UIBezierPath& path);  // with the path's line width, cap and join
    // Intersects the clip with the rectangle or path.
    void clipToRect(const CGRect& rect);
    void clipToPath(const UIBezierPath& path);
    // Paints the picture scaled into the rectangle.
    void drawImage(const CGRect& rect, const UIImage& image, CGBlendMode mode = CGBlendMode::Normal,
                   CGFloat alpha = 1);

    // What has been drawn so far, as an image of the context's size and scale.
    std::shared_ptr<UIImage> makeImage() const;

private:
    struct Surface;
    CGContext(CGSize size, bool opaque, CGFloat scale, uint32_t pixelWidth, uint32_t pixelHeight,
              std::unique_ptr<Surface> surface);

    CGSize size_;
    bool opaque_;
    CGFloat scale_;
    uint32_t pixelWidth_;
    uint32_t pixelHeight_;
    std::unique_ptr<Surface> surface_;
};

}  // namespace ovp
