// UIScrollView: a view whose bounds origin is its content offset over a content size, with
// insets, zoom limits and a delegate (not kept). hostScroll() is a drag to an offset: the
// delegate hears the drag begin, the scroll and the drag end, as on the device.
#pragma once

#include <memory>

#include "platform/ui/views/UIScrollViewDelegate.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

enum class UIScrollViewKeyboardDismissMode : int64_t { None = 0, OnDrag = 1, Interactive = 2 };

class UIScrollView : public UIView {
    OVP_CLASS(UIScrollView, UIView)
public:
    CGPoint contentOffset() const { return bounds().origin; }
    // Tells the delegate scrollViewDidScroll: when the offset changes.
    void setContentOffset(CGPoint offset, bool animated = false);
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size) { contentSize_ = size; }
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const UIEdgeInsets& insets) { contentInset_ = insets; }
    UIEdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
    void setScrollIndicatorInsets(const UIEdgeInsets& insets) { scrollIndicatorInsets_ = insets; }
    // The offsets a drag can reach: from -inset.top to the end of the content.
    CGPoint maximumContentOffset() const;

    CGFloat zoomScale() const { return zoomScale_; }
    void setZoomScale(CGFloat scale, bool animated = false);
    CGFloat minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(CGFloat scale) { minimumZoomScale_ = scale; }
    CGFloat maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(CGFloat scale) { maximumZoomScale_ = scale; }

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounces) { alwaysBounceVertical_ = bounces; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    UIScrollViewKeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(UIScrollViewKeyboardDismissMode mode) { keyboardDismissMode_ = mode; }

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { delegate_ = delegate; }

    // A drag to the offset (kept within the reachable offsets); false when scrolling is off
    // or the view cannot be touched.
    bool hostScroll(CGPoint offset);
    // A pinch to the scale (kept within the zoom limits); false when nothing zooms.
    bool hostZoom(CGFloat scale);

protected:
    // The delegate the scroll view reports to (a table view's is its table delegate).
    virtual std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const { return delegate(); }

private:
    CGSize contentSize_;
    UIEdgeInsets contentInset_;
    UIEdgeInsets scrollIndicatorInsets_;
    CGFloat zoomScale_ = 1;
    CGFloat minimumZoomScale_ = 1;
    CGFloat maximumZoomScale_ = 1;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    UIScrollViewKeyboardDismissMode keyboardDismissMode_ = UIScrollViewKeyboardDismissMode::None;
    WeakRef<UIScrollViewDelegate> delegate_;
};

}  // namespace ovp
