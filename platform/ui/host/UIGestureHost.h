// UIGestureHost: what a finger does, for tests and the web preview, on top of
// UITouchSequence: taps, a long press, a pan, a pinch, a rotation and a firm press on a view,
// at points in the view's coordinates. Each answers false, delivering nothing, when touches
// cannot reach the view.
//
// Time: a long press holds the fingers for its duration on the main run loop
// (RunLoop::advance: instant on a test's manual clock, real time on the host's clock), so its
// recognisers' timers fire as on a device; the other gestures take no time. Waiting recognisers
// (a double tap after one tap) decide when the run loop's time passes their wait.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIView;

class UIGestureHost {
public:
    // Fingers of a multi-finger gesture are placed kFingerSpacing points apart, to the right.
    static constexpr CGFloat kFingerSpacing = 20;

    static bool performTap(const std::shared_ptr<UIView>& view, CGPoint point, int taps = 1, int fingers = 1);
    static bool performLongPress(const std::shared_ptr<UIView>& view, CGPoint point, double seconds, int fingers = 1);
    static bool performPan(const std::shared_ptr<UIView>& view, CGPoint from, CGPoint to, int steps = 5,
                           int fingers = 1);
    // Two fingers on a line through the centre, `startDistance` apart at first and
    // `endDistance` at the end, the line turned by `radians` (clockwise on screen positive)
    // along the way: a pinch, a rotation, or both at once.
    static bool performPinchAndRotation(const std::shared_ptr<UIView>& view, CGPoint centre, CGFloat startDistance,
                                        CGFloat endDistance, CGFloat radians, int steps = 5);
    static bool performPinch(const std::shared_ptr<UIView>& view, CGPoint centre, CGFloat startDistance,
                             CGFloat endDistance, int steps = 5) {
        return performPinchAndRotation(view, centre, startDistance, endDistance, 0, steps);
    }
    static bool performRotation(const std::shared_ptr<UIView>& view, CGPoint centre, CGFloat distance,
                                CGFloat radians, int steps = 5) {
        return performPinchAndRotation(view, centre, distance, distance, radians, steps);
    }
    // One finger that touches down with the first force and then presses with each of the
    // others in turn (the device's force readings), then lifts.
    static bool performPress(const std::shared_ptr<UIView>& view, CGPoint point, const std::vector<CGFloat>& forces,
                             CGFloat maximumPossibleForce);
};

}  // namespace ovp
