// UIGestureHost: the gestures as touch sequences.
#include "platform/ui/host/UIGestureHost.h"

#include <cmath>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/gestures/UITouchSequence.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

namespace {

// Turns each simulated gesture into calls on a UITouchSequence: begin, any moves, presses or
// waiting, then end. The helpers compute finger positions in the view's coordinates, and a null
// sequence from begin makes the gesture answer false. Step counts below one are raised to one, so
// a pan or pinch has at least one move.
std::vector<CGPoint> fingersAt(CGPoint point, int fingers) {
    std::vector<CGPoint> points;
    // Three fingers at (10, 50) land at x = 10, 30 and 50; a count of zero or less still gives one
    // finger.
    for (int i = 0; i < std::max(1, fingers); ++i) points.push_back({point.x + i * UIGestureHost::kFingerSpacing, point.y});
    return points;
}

// Around (50, 50) with distance 100, angle 0 gives (0, 50) and (100, 50), and a quarter turn gives
// (50, 0) and (50, 100). With y growing downwards, the second finger has gone clockwise from right
// to bottom.
std::pair<CGPoint, CGPoint> pairAround(CGPoint centre, CGFloat distance, CGFloat angle) {
    const CGFloat dx = std::cos(angle) * distance / 2, dy = std::sin(angle) * distance / 2;
    return {{centre.x - dx, centre.y - dy}, {centre.x + dx, centre.y + dy}};
}

}  // namespace

bool UIGestureHost::performTap(const std::shared_ptr<UIView>& view, CGPoint point, int taps, int fingers) {
    if (!view || !view->canReceiveTouches()) return false;
    // Two taps are two full sequences with tap counts 1 and 2. The run loop is not advanced
    // between them, so the host adds no wait that could use up a recogniser's time for the next
    // tap.
    for (int tap = 1; tap <= std::max(1, taps); ++tap) {
        auto sequence = UITouchSequence::begin(view, fingersAt(point, fingers), tap);
        if (!sequence) return false;
        sequence->end();
    }
    return true;
}

bool UIGestureHost::performLongPress(const std::shared_ptr<UIView>& view, CGPoint point, double seconds,
                                     int fingers) {
    auto sequence = UITouchSequence::begin(view, fingersAt(point, fingers));
    if (!sequence) return false;
    // The fingers stay down while time passes, so timers that come due see an unfinished touch; a
    // negative duration counts as zero.
    RunLoop::main().advance(std::max(0.0, seconds));
    sequence->end();
    return true;
}

bool UIGestureHost::performPan(const std::shared_ptr<UIView>& view, CGPoint from, CGPoint to, int steps,
                               int fingers) {
    auto sequence = UITouchSequence::begin(view, fingersAt(from, fingers));
    if (!sequence) return false;
    steps = std::max(1, steps);
    for (int step = 1; step <= steps; ++step) {
        // Five steps from x = 0 to x = 100 visit 20, 40, 60, 80 and 100. The starting point was
        // already delivered by begin, and the last step has t = 1.
        const CGFloat t = static_cast<CGFloat>(step) / steps;
        sequence->moveTo(fingersAt({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, fingers));
    }
    sequence->end();
    return true;
}

bool UIGestureHost::performPinchAndRotation(const std::shared_ptr<UIView>& view, CGPoint centre,
                                            CGFloat startDistance, CGFloat endDistance, CGFloat radians, int steps) {
    const auto [first, second] = pairAround(centre, startDistance, 0);
    auto sequence = UITouchSequence::begin(view, {first, second});
    if (!sequence) return false;
    steps = std::max(1, steps);
    for (int step = 1; step <= steps; ++step) {
        const CGFloat t = static_cast<CGFloat>(step) / steps;
        // Distance and angle advance together: from 100 to 200 with a turn of 1 radian in five
        // steps, the first move has distance 120 and angle 0.2.
        const auto [a, b] = pairAround(centre, startDistance + (endDistance - startDistance) * t, radians * t);
        sequence->moveTo({a, b});
    }
    sequence->end();
    return true;
}

bool UIGestureHost::performPress(const std::shared_ptr<UIView>& view, CGPoint point,
                                 const std::vector<CGFloat>& forces, CGFloat maximumPossibleForce) {
    auto sequence =
        UITouchSequence::begin(view, {point}, 1, forces.empty() ? 0 : forces.front(), maximumPossibleForce);
    if (!sequence) return false;
    // Starts at 1 because the first force went with the touch-down: {0.2, 0.8} gives one press at
    // 0.8, and an empty list gives a touch of force 0 that just lifts.
    for (size_t i = 1; i < forces.size(); ++i) sequence->press({forces[i]}, maximumPossibleForce);
    sequence->end();
    return true;
}

}  // namespace ovp
