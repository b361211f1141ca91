// UIImage(Scale): padding and circles (see the header).
#include "src/util/UIImageScale.h"

#include <cmath>

#include "platform/ui/drawing/UIBezierPath.h"
#include "platform/ui/drawing/UIGraphics.h"

namespace ovp {
namespace {

// Checking for finite values turns away NaN and infinity; the sign test catches negative margins
// that use up the whole image.
bool drawable(CGSize size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

// Opens a transparent canvas at screen scale, lets `draw` paint, and takes the picture.
template <typename Draw>
std::shared_ptr<UIImage> drawOnCanvas(CGSize size, Draw draw) {
    // Returning before the context is opened keeps the begin and end calls paired.
    if (!drawable(size)) return nullptr;
    UIGraphicsBeginImageContextWithOptions(size, false, 0.0);
    draw();
    // The picture must be taken before the context ends, since it is read from the current one.
    auto result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

[[maybe_unused]] const bool kRegistered = [] {
    using C = UIImageScale;
    // The methods receive a plain reference, so the shared pointer is recovered from the object,
    // which must already be owned by one.
    auto self = [](UIImage& image) { return std::static_pointer_cast<UIImage>(image.shared_from_this()); };
    category<UIImage>()
        .method("imageWithInsets:",
                [self](UIImage& image, const CGRect& insets) { return C::imageWithInsets(self(image), insets); })
        .method("roundedImageWithSize:",
                [self](UIImage& image, double side) { return C::roundedRectImageFromImage(self(image), side); })
        .classMethod("imageWithInsets:image:",
                     [](const CGRect& insets, const std::shared_ptr<UIImage>& image) {
                         return C::imageWithInsets(image, insets);
                     })
        .classMethod("roundedRectImageFromImage:size:", [](const std::shared_ptr<UIImage>& image, double side) {
            return C::roundedRectImageFromImage(image, side);
        });
    return true;
}();

}  // namespace

std::shared_ptr<UIImage> UIImageScale::imageWithInsets(const std::shared_ptr<UIImage>& image, const CGRect& insets) {
    if (!image) return nullptr;
    const CGSize natural = image->size();
    const CGFloat left = insets.origin.x, top = insets.origin.y, right = insets.size.width, bottom = insets.size.height;
    // An image 100 wide with left 10 and right -20 gets a canvas 90 wide.
    const CGSize canvas{natural.width + left + right, natural.height + top + bottom};
    // A negative left or top starts the drawing outside the canvas, which cuts off that side.
    return drawOnCanvas(canvas, [&] { image->drawAtPoint(CGPoint{left, top}); });
}

std::shared_ptr<UIImage> UIImageScale::roundedRectImageFromImage(const std::shared_ptr<UIImage>& image, double side) {
    if (!image) return nullptr;
    const CGSize canvas{side, side};
    return drawOnCanvas(canvas, [&] {
        // The clip must be set before drawing. A radius of half the side turns the square into a
        // circle.
        UIBezierPath::bezierPathWithRoundedRect(CGRect{{0, 0}, canvas}, side / 2)->addClip();
        // Filling the square stretches an image that is not square itself.
        image->drawInRect(CGRect{{0, 0}, canvas});
    });
}

}  // namespace ovp
