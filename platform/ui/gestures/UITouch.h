// UITouch: one finger on the screen: the view it landed on, where it is (kept in the
// coordinates of the top of its view's hierarchy, so it reads the same from any view), where
// it was at the previous event, its phase, tap count, time and pressure. The host makes
// touches (UITouchSequence); recognisers and views read them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIView;

enum class UITouchPhase : int64_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class UITouch : public Object {
    OVP_CLASS(UITouch, Object)
public:
    UITouch() = default;

    std::shared_ptr<UIView> view() const { return view_.lock(); }
    // The location in `view`'s coordinates (the hierarchy's top coordinates for nullptr).
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    CGPoint previousLocationInView(const std::shared_ptr<UIView>& view) const;

    UITouchPhase phase() const { return phase_; }
    int64_t tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }
    // Pressure: 1.0 is an average touch; 0 on screens without force sensing.
    CGFloat force() const { return force_; }
    CGFloat maximumPossibleForce() const { return maximumPossibleForce_; }

    // The host's side: where the finger is (in the coordinates of the top of the view's
    // hierarchy, which a finger keeps however the views move) and how it presses.
    void hostBegin(const std::shared_ptr<UIView>& view, CGPoint rootPoint, double timestamp);
    // Moves to the point; the old location becomes the previous one.
    void hostMove(CGPoint rootPoint, double timestamp);
    void hostSetPhase(UITouchPhase phase) { phase_ = phase; }
    void hostSetTapCount(int64_t count) { tapCount_ = count; }
    void hostSetForce(CGFloat force, CGFloat maximumPossibleForce) {
        force_ = force;
        maximumPossibleForce_ = maximumPossibleForce;
    }

private:
    WeakRef<UIView> view_;
    CGPoint location_;          // in root coordinates
    CGPoint previousLocation_;  // in root coordinates
    UITouchPhase phase_ = UITouchPhase::Began;
    int64_t tapCount_ = 1;
    double timestamp_ = 0;
    CGFloat force_ = 0;
    CGFloat maximumPossibleForce_ = 0;
};

using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

}  // namespace ovp
