// UIScrollView: offsets, zoom and the host drag.
#include "platform/ui/views/UIScrollView.h"

#include <algorithm>
#include <cmath>

namespace ovp {

// Stores the scroll position as the bounds origin and reports offset and zoom changes to the
// delegate found through scrollDelegate(), which subclasses can redirect. hostScroll and hostZoom
// act as user gestures: they first check that the view can be touched, then use the same setters
// as program code. Drags are limited to the reachable offsets, but setContentOffset itself accepts
// any offset.
OVP_DEFINE_CLASS(UIScrollView) {
    builder.property("contentOffset", OVP_IMPL(contentOffset),
                     [](UIScrollView& self, CGPoint offset) { self.setContentOffset(offset); })
        .method("setContentOffset:animated:", OVP_IMPL(setContentOffset))
        .property("contentSize", OVP_IMPL(contentSize), OVP_IMPL(setContentSize))
        .property("contentInset", OVP_IMPL(contentInset), OVP_IMPL(setContentInset))
        .property("zoomScale", OVP_IMPL(zoomScale),
                  [](UIScrollView& self, CGFloat scale) { self.setZoomScale(scale); })
        .property("minimumZoomScale", OVP_IMPL(minimumZoomScale), OVP_IMPL(setMinimumZoomScale))
        .property("maximumZoomScale", OVP_IMPL(maximumZoomScale), OVP_IMPL(setMaximumZoomScale))
        .property("scrollEnabled", "isScrollEnabled", OVP_IMPL(isScrollEnabled), OVP_IMPL(setScrollEnabled))
        .method("setShowsVerticalScrollIndicator:", OVP_IMPL(setShowsVerticalScrollIndicator))
        .method("setShowsHorizontalScrollIndicator:", OVP_IMPL(setShowsHorizontalScrollIndicator));
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    (void)animated;
    CGRect bounds = this->bounds();
    // An unchanged offset is not reported, so a delegate that sets the same offset again from
    // scrollViewDidScroll does not recurse.
    if (bounds.origin == offset) return;
    bounds.origin = offset;
    setBounds(bounds);
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
}

CGPoint UIScrollView::maximumContentOffset() const {
    const CGSize size = bounds().size;
    // Content 1000 high with bottom inset 20 in a 480 high view gives 540. Content 300 high gives
    // -160, so a top inset of 10 raises it to -10; the maximum thus never falls below the minimum
    // that hostScroll clamps to.
    return {std::max(-contentInset_.left, contentSize_.width + contentInset_.right - size.width),
            std::max(-contentInset_.top, contentSize_.height + contentInset_.bottom - size.height)};
}

void UIScrollView::setZoomScale(CGFloat scale, bool animated) {
    (void)animated;
    // NaN would pass through the clamp and, being unequal to itself, count as a change every time.
    if (std::isnan(scale)) return;
    // std::clamp needs its low limit no higher than its high one; with minimum 2 and maximum 1,
    // both become 2.
    const CGFloat kept = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    if (kept == zoomScale_) return;
    zoomScale_ = kept;
    if (auto delegate = scrollDelegate()) delegate->scrollViewDidZoom(*this);
}

bool UIScrollView::hostScroll(CGPoint offset) {
    if (!scrollEnabled_ || !canReceiveTouches()) return false;
    // Keeps the view alive until the drag ends, even if a delegate callback releases its last
    // other owner.
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    auto delegate = scrollDelegate();
    if (delegate) delegate->scrollViewWillBeginDragging(*this);
    if (keyboardDismissMode_ != UIScrollViewKeyboardDismissMode::None) endEditing(true);
    // Read after the drag-begin callback, so content size or insets changed there count for this
    // drag.
    const CGPoint maximum = maximumContentOffset();
    setContentOffset({std::clamp(offset.x, -contentInset_.left, maximum.x),
                      std::clamp(offset.y, -contentInset_.top, maximum.y)});
    if (delegate) delegate->scrollViewDidEndDragging(*this, false);
    return true;
}

bool UIScrollView::hostZoom(CGFloat scale) {
    // Equal limits, as by default, leave no range to zoom in.
    if (!canReceiveTouches() || minimumZoomScale_ == maximumZoomScale_) return false;
    auto delegate = scrollDelegate();
    if (!delegate || !delegate->viewForZoomingInScrollView(*this)) return false;
    setZoomScale(scale, false);
    return true;
}

}  // namespace ovp
