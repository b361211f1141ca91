// UIImageView: images by reference and sizes through the image's selector.
#include "platform/ui/views/UIImageView.h"

#include "platform/ui/drawing/UIImage.h"

namespace ovp {

// Holds images by shared reference and takes the view's size from them by sending the "size"
// selector. The two-image initializer runs the one-image form, which sizes the frame and then
// stores the image through the virtual setImage. Measuring prefers the animated image to the plain
// one.
OVP_DEFINE_CLASS(UIImageView) {
    builder.method("initWithImage:", OVP_IMPL(initWithImage, std::shared_ptr<UIView>(const std::shared_ptr<UIImage>&)))
        .property("image", OVP_IMPL(image), OVP_IMPL(setImage))
        .property("highlightedImage", OVP_IMPL(highlightedImage), OVP_IMPL(setHighlightedImage))
        .property("animationImages", OVP_IMPL(animationImages), OVP_IMPL(setAnimationImages))
        .property("animatedImage", OVP_IMPL(animatedImage), OVP_IMPL(setAnimatedImage))
        .method("startAnimating", OVP_IMPL(startAnimating))
        .method("stopAnimating", OVP_IMPL(stopAnimating))
        .method("isAnimating", OVP_IMPL(isAnimating))
        .property("highlighted", "isHighlighted", OVP_IMPL(isHighlighted), OVP_IMPL(setHighlighted));
}

UIImageView::UIImageView() { setUserInteractionEnabled(false); }

std::shared_ptr<UIView> UIImageView::initWithImage(const std::shared_ptr<UIImage>& image) {
    // The frame is set before setImage runs, so an override of setImage already sees the final
    // size. A null image gives a zero-sized frame.
    initWithFrame({{0, 0}, sizeOfImage(image)});
    setImage(image);
    return std::static_pointer_cast<UIView>(shared_from_this());
}

std::shared_ptr<UIView> UIImageView::initWithImage(const std::shared_ptr<UIImage>& image,
                                                   const std::shared_ptr<UIImage>& highlightedImage) {
    initWithImage(image);
    highlightedImage_ = highlightedImage;
    return std::static_pointer_cast<UIView>(shared_from_this());
}

void UIImageView::setImage(const std::shared_ptr<UIImage>& image) {
    image_ = image;
    // Only layout is requested; the frame keeps its size when the image changes later.
    setNeedsLayout();
}

CGSize UIImageView::sizeOfImage(const std::shared_ptr<Object>& image) {
    if (!image) return {};
    return sizeFromValue(image->performSelector("size"));
}

CGSize UIImageView::sizeThatFits(CGSize) const {
    // The animated image wins even when image_ is also set, and the offered size is ignored.
    if (animatedImage_) return sizeOfImage(animatedImage_);
    return sizeOfImage(image_);
}

CGSize UIImageView::intrinsicContentSize() const {
    // With no image the view reports no intrinsic size on either axis, which differs from
    // reporting a size of zero.
    if (!image_ && !animatedImage_) return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    return sizeThatFits({});
}

}  // namespace ovp
