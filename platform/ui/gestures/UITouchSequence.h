// UITouchSequence: the host's fingers on a view, from touch-down to lift-off, delivered as a
// device delivers them: every enabled recogniser of the view and of its superviews whose
// delegate accepts the touches receives each event (touchesBegan/Moved/Ended/Cancelled with
// the event's allTouches), the recognisers decide among themselves (UIGestureArena), and the
// finished ones are reset after each event. Times are the main run loop's clock.
//
// Main thread only (the run loop's thread).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/gestures/UIGestureRecognizer.h"
#include "platform/ui/gestures/UITouch.h"

namespace ovp {

class UIGestureArena;
class UIView;

class UITouchSequence {
public:
    struct Private {};
    UITouchSequence(Private, std::shared_ptr<UIView> view);
    ~UITouchSequence();
    UITouchSequence(const UITouchSequence&) = delete;
    UITouchSequence& operator=(const UITouchSequence&) = delete;

    // Fingers down at the points (the view's coordinates) with a tap count and a pressure.
    // nullptr, with nothing delivered, when there is no point or touches cannot reach the
    // view (it or an ancestor is hidden, fully transparent or takes no touches).
    static std::shared_ptr<UITouchSequence> begin(const std::shared_ptr<UIView>& view,
                                                  const std::vector<CGPoint>& points, int64_t tapCount = 1,
                                                  CGFloat force = 0, CGFloat maximumPossibleForce = 0);

    // Moves the fingers (one point each in the view's coordinates as they were when the
    // fingers came down, since fingers do not move with the view; fingers without a point
    // stay where they are).
    void moveTo(const std::vector<CGPoint>& points);
    // Changes the fingers' pressure, delivered as a move as the device reports it.
    void press(const std::vector<CGFloat>& forces, CGFloat maximumPossibleForce);
    // Lifts every finger; the sequence is over.
    void end();
    // The system takes the touches away (an incoming call); the sequence is over.
    void cancel();

    bool isActive() const { return active_; }
    const UITouchSet& touches() const { return touches_; }
    // The recognisers the touches reach.
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& recognizers() const { return recognizers_; }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void deliver(Phase phase, const UITouchSet& touches);
    void finish(Phase phase);

    CGPoint toRoot(CGPoint point) const { return toRoot_.applyToPoint(point); }

    std::shared_ptr<UIView> view_;
    CGAffineTransform toRoot_;  // the view's coordinates at touch-down to the root's
    UITouchSet touches_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    std::shared_ptr<UIGestureArena> arena_;
    bool active_ = false;
};

}  // namespace ovp
