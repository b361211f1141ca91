// UIScrollViewDelegate: what a scroll view tells its delegate. Every operation has an empty
// default, as the platform's optional methods; a table view's delegate is also its scroll
// view delegate.
#pragma once

#include <memory>

namespace ovp {

class UIScrollView;
class UIView;

class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(UIScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(UIScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual void scrollViewDidEndDecelerating(UIScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) { (void)scrollView; }
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& scrollView) {
        (void)scrollView;
        return nullptr;
    }
    virtual void scrollViewDidZoom(UIScrollView& scrollView) { (void)scrollView; }
};

}  // namespace ovp
