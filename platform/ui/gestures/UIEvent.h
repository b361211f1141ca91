// UIEvent: the touches event that carries a set of touches to recognisers and views; its
// allTouches are every touch of the sequence, the still ones too.
#pragma once

#include <memory>

#include "platform/runtime/Runtime.h"
#include "platform/ui/gestures/UITouch.h"

namespace ovp {

class UIEvent : public Object {
    OVP_CLASS(UIEvent, Object)
public:
    UIEvent() = default;
    UIEvent(UITouchSet touches, double timestamp) : touches_(std::move(touches)), timestamp_(timestamp) {}

    const UITouchSet& allTouches() const { return touches_; }
    double timestamp() const { return timestamp_; }

private:
    UITouchSet touches_;
    double timestamp_ = 0;
};

}  // namespace ovp
