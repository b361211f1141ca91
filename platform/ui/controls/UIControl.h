// UIControl: a view that sends actions for control events: target and action selector pairs
// (the target is not kept; a null target sends the action up the responder chain from the
// first responder, else from the control) and C++ callbacks, all in the order they were
// added. The enabled, selected and highlighted flags make up the control state. hostTap()
// is a finger's tap (touch down, then touch up inside) and answers false, sending nothing,
// when the control would not get the touch (disabled, hidden, user interaction off on it or
// an ancestor).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/views/UIView.h"

namespace ovp {

namespace UIControlEvents {
inline constexpr uint64_t TouchDown = 1 << 0;
inline constexpr uint64_t TouchDownRepeat = 1 << 1;
inline constexpr uint64_t TouchDragInside = 1 << 2;
inline constexpr uint64_t TouchDragOutside = 1 << 3;
inline constexpr uint64_t TouchDragEnter = 1 << 4;
inline constexpr uint64_t TouchDragExit = 1 << 5;
inline constexpr uint64_t TouchUpInside = 1 << 6;
inline constexpr uint64_t TouchUpOutside = 1 << 7;
inline constexpr uint64_t TouchCancel = 1 << 8;
inline constexpr uint64_t ValueChanged = 1 << 12;
inline constexpr uint64_t PrimaryActionTriggered = 1 << 13;
inline constexpr uint64_t EditingDidBegin = 1 << 16;
inline constexpr uint64_t EditingChanged = 1 << 17;
inline constexpr uint64_t EditingDidEnd = 1 << 18;
inline constexpr uint64_t EditingDidEndOnExit = 1 << 19;
inline constexpr uint64_t AllTouchEvents = 0x00000FFF;
inline constexpr uint64_t AllEditingEvents = 0x000F0000;
inline constexpr uint64_t AllEvents = 0xFFFFFFFF;
}  // namespace UIControlEvents

namespace UIControlState {
inline constexpr uint64_t Normal = 0;
inline constexpr uint64_t Highlighted = 1 << 0;
inline constexpr uint64_t Disabled = 1 << 1;
inline constexpr uint64_t Selected = 1 << 2;
inline constexpr uint64_t Focused = 1 << 3;
}  // namespace UIControlState

enum class UIControlContentHorizontalAlignment : int64_t { Center = 0, Left = 1, Right = 2, Fill = 3, Leading = 4, Trailing = 5 };
enum class UIControlContentVerticalAlignment : int64_t { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class UIControl : public UIView {
    OVP_CLASS(UIControl, UIView)
public:
    using Callback = std::function<void(UIControl& sender, uint64_t events)>;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // UIControlState bits of the three flags.
    uint64_t state() const;

    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment) { horizontalAlignment_ = alignment; }
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment) { verticalAlignment_ = alignment; }

    // addTarget:action:forControlEvents:. Adding the same target, action and events again
    // changes nothing.
    void addTarget(const std::shared_ptr<Object>& target, std::string action, uint64_t events);
    // removeTarget:action:forControlEvents:: a null target matches every target, an empty
    // action every action; the events are taken off the matching entries.
    void removeTarget(const std::shared_ptr<Object>& target, std::string_view action, uint64_t events);
    // A C++ callback; the answer identifies it for removeCallback.
    uint64_t addCallback(Callback callback, uint64_t events);
    void removeCallback(uint64_t identifier);
    // The live targets (a null entry stands for the responder chain), without repeats.
    std::vector<std::shared_ptr<Object>> allTargets() const;
    std::vector<std::string> actionsForTarget(const std::shared_ptr<Object>& target, uint64_t event) const;
    uint64_t allControlEvents() const;

    // Sends every action and callback registered for any of the events, in order.
    virtual void sendActionsForControlEvents(uint64_t events);
    // sendAction:to:forEvent:: through the application (a null target: the responder chain).
    void sendAction(std::string_view action, const std::shared_ptr<Object>& target);

    // A tap: touch down, then touch up inside and the primary action.
    virtual bool hostTap();
    // True when a finger could operate the control now.
    bool hostCanInteract() const { return enabled_ && canReceiveTouches(); }

private:
    struct Entry {
        uint64_t identifier = 0;
        uint64_t events = 0;
        bool hasTarget = false;  // false: the responder chain
        WeakRef<Object> target;
        std::string action;
        Callback callback;
    };

    std::vector<Entry> entries_;
    uint64_t nextIdentifier_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    UIControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignment::Center;
    UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignment::Center;
};

}  // namespace ovp
