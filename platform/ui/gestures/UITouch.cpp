// UITouch: locations kept in root coordinates and read in any view's.
#include "platform/ui/gestures/UITouch.h"

#include "platform/ui/views/UIView.h"

namespace ovp {

// Publishes a touch's readers under their selectors and keeps its current and previous points in
// root coordinates. hostBegin sets both points and hostMove shifts the current one into the
// previous; the two location readers convert only when asked, so the answer follows the view's
// geometry at that moment.
OVP_DEFINE_CLASS(UITouch) {
    builder.method("view", OVP_IMPL(view))
        .method("locationInView:", OVP_IMPL(locationInView))
        .method("previousLocationInView:", OVP_IMPL(previousLocationInView))
        .method("phase", OVP_IMPL(phase))
        .method("tapCount", OVP_IMPL(tapCount))
        .method("timestamp", OVP_IMPL(timestamp))
        .method("force", OVP_IMPL(force))
        .method("maximumPossibleForce", OVP_IMPL(maximumPossibleForce));
}

namespace {

CGPoint fromRoot(CGPoint point, const std::shared_ptr<UIView>& view) {
    return view ? view->convertPointFromView(point, nullptr) : point;
}

}  // namespace

CGPoint UITouch::locationInView(const std::shared_ptr<UIView>& view) const { return fromRoot(location_, view); }

CGPoint UITouch::previousLocationInView(const std::shared_ptr<UIView>& view) const {
    return fromRoot(previousLocation_, view);
}

void UITouch::hostBegin(const std::shared_ptr<UIView>& view, CGPoint rootPoint, double timestamp) {
    view_ = view;
    // Both points start equal, so a movement computed before the first hostMove is zero.
    location_ = previousLocation_ = rootPoint;
    phase_ = UITouchPhase::Began;
    timestamp_ = timestamp;
}

void UITouch::hostMove(CGPoint rootPoint, double timestamp) {
    // Saved before location_ is overwritten; in the other order both points would be equal and
    // each move would read as no movement.
    previousLocation_ = location_;
    location_ = rootPoint;
    phase_ = UITouchPhase::Moved;
    timestamp_ = timestamp;
}

}  // namespace ovp
