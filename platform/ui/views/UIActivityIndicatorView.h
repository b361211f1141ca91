// UIActivityIndicatorView: the spinning wheel: a style, a colour and whether it animates;
// hidden while stopped unless told otherwise.
#pragma once

#include <memory>

#include "platform/ui/views/UIView.h"

namespace ovp {

enum class UIActivityIndicatorViewStyle : int64_t { WhiteLarge = 0, White = 1, Gray = 2 };

class UIActivityIndicatorView : public UIView {
    OVP_CLASS(UIActivityIndicatorView, UIView)
public:
    UIActivityIndicatorView();

    // initWithActivityIndicatorStyle:: 37 points square for the large style, else 20.
    virtual std::shared_ptr<UIView> initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style);

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) { style_ = style; }
    std::shared_ptr<UIColor> color() const { return color_; }
    void setColor(const std::shared_ptr<UIColor>& color) { color_ = color; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    CGSize sizeThatFits(CGSize size) const override;

private:
    UIActivityIndicatorViewStyle style_ = UIActivityIndicatorViewStyle::White;
    std::shared_ptr<UIColor> color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

}  // namespace ovp
