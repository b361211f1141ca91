// UIEvent: its selectors.
#include "platform/ui/gestures/UIEvent.h"

namespace ovp {

// Publishes the event's two values to selector callers; the touches are boxed one by one into a
// new Array.
OVP_DEFINE_CLASS(UIEvent) {
    builder.method("allTouches", [](const UIEvent& event) {
        Array touches;
        for (const auto& touch : event.allTouches()) touches.push_back(Value(touch));
        return touches;
    }).method("timestamp", OVP_IMPL(timestamp));
}

}  // namespace ovp
