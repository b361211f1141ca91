// UIImageView: a view that shows an image (and a highlighted one), or plays a sequence of
// images, or holds an animated image object (the slot an animated GIF image goes into).
// Touches pass through by default (user interaction is off, as on the platform). An image's
// size is read through its "size" selector, so any image class that answers it works.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/views/UIView.h"

namespace ovp {

class UIImage;

class UIImageView : public UIView {
    OVP_CLASS(UIImageView, UIView)
public:
    UIImageView();

    // initWithImage:: the frame takes the image's size (through initWithFrame:, which a
    // subclass overrides for every path). initWithImage:highlightedImage: does the same and
    // keeps the highlighted image.
    virtual std::shared_ptr<UIView> initWithImage(const std::shared_ptr<UIImage>& image);
    std::shared_ptr<UIView> initWithImage(const std::shared_ptr<UIImage>& image,
                                          const std::shared_ptr<UIImage>& highlightedImage);

    std::shared_ptr<UIImage> image() const { return image_; }
    virtual void setImage(const std::shared_ptr<UIImage>& image);
    std::shared_ptr<UIImage> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const std::shared_ptr<UIImage>& image) { highlightedImage_ = image; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images) { animationImages_ = std::move(images); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double duration) { animationDuration_ = duration; }
    int64_t animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int64_t count) { animationRepeatCount_ = count; }
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    // The animated image object shown instead of `image` (an animated GIF's frames).
    std::shared_ptr<Object> animatedImage() const { return animatedImage_; }
    virtual void setAnimatedImage(const std::shared_ptr<Object>& animatedImage) { animatedImage_ = animatedImage; }

    // The size of an image object by its "size" selector; zero for none.
    static CGSize sizeOfImage(const std::shared_ptr<Object>& image);

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    bool highlighted_ = false;
    std::vector<std::shared_ptr<UIImage>> animationImages_;
    double animationDuration_ = 0;
    int64_t animationRepeatCount_ = 0;
    bool animating_ = false;
    std::shared_ptr<Object> animatedImage_;
};

}  // namespace ovp
