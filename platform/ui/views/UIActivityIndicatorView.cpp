// UIActivityIndicatorView: animation state and size by style.
#include "platform/ui/views/UIActivityIndicatorView.h"

#include "platform/ui/drawing/UIColor.h"

namespace ovp {

// Keeps the animating flag and the view's hidden flag in step: starting shows the view, and
// stopping hides it only while hidesWhenStopped_ is set. The style decides the fixed size, which
// the initializer turns into the starting frame.
OVP_DEFINE_CLASS(UIActivityIndicatorView) {
    builder.method("initWithActivityIndicatorStyle:", OVP_IMPL(initWithActivityIndicatorStyle))
        .method("startAnimating", OVP_IMPL(startAnimating))
        .method("stopAnimating", OVP_IMPL(stopAnimating))
        .method("isAnimating", OVP_IMPL(isAnimating))
        .property("hidesWhenStopped", OVP_IMPL(hidesWhenStopped), OVP_IMPL(setHidesWhenStopped))
        .property("color", OVP_IMPL(color), OVP_IMPL(setColor));
}

UIActivityIndicatorView::UIActivityIndicatorView() {
    // A new indicator is not animating and hidesWhenStopped_ starts true, so it has to begin
    // hidden.
    setHidden(true);
    setUserInteractionEnabled(false);
}

std::shared_ptr<UIView> UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style) {
    // Stored first because sizeThatFits reads it: WhiteLarge gives a 37 by 37 frame, White and
    // Gray 20 by 20.
    style_ = style;
    const CGSize size = sizeThatFits({});
    return initWithFrame({{0, 0}, size});
}

void UIActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While animating, only the flag changes and stopAnimating applies it later.
    if (!animating_) setHidden(hides);
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const {
    return style_ == UIActivityIndicatorViewStyle::WhiteLarge ? CGSize{37, 37} : CGSize{20, 20};
}

}  // namespace ovp
