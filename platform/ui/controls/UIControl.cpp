// UIControl: target-action and callbacks.
#include "platform/ui/controls/UIControl.h"

#include <algorithm>


namespace ovp {

// Keeps one ordered list of entries, each a target-action pair or a C++ callback with a mask of
// events. Adding appends to the list, removing clears event bits or erases entries, and
// sendActionsForControlEvents walks it, running the entries whose mask overlaps the events sent.
// hostTap takes the same path for a simulated touch, changing the highlighted flag around it.
// Sending makes a shared pointer to the control, so a shared_ptr must already own it.
OVP_DEFINE_CLASS(UIControl) {
    builder.property("enabled", "isEnabled", OVP_IMPL(isEnabled), OVP_IMPL(setEnabled))
        .property("selected", "isSelected", OVP_IMPL(isSelected), OVP_IMPL(setSelected))
        .property("highlighted", "isHighlighted", OVP_IMPL(isHighlighted), OVP_IMPL(setHighlighted))
        .method("state", OVP_IMPL(state))
        .method("addTarget:action:forControlEvents:", OVP_IMPL(addTarget))
        .method("removeTarget:action:forControlEvents:", OVP_IMPL(removeTarget))
        .method("allTargets", OVP_IMPL(allTargets))
        .method("allControlEvents", OVP_IMPL(allControlEvents))
        .method("sendActionsForControlEvents:", OVP_IMPL(sendActionsForControlEvents))
        .property("contentHorizontalAlignment", OVP_IMPL(contentHorizontalAlignment),
                  OVP_IMPL(setContentHorizontalAlignment));
}

// The flags combine by bit: highlighted and disabled together give 1 | 2 = 3, and with no flag set
// the state is 0.
uint64_t UIControl::state() const {
    uint64_t bits = UIControlState::Normal;
    if (highlighted_) bits |= UIControlState::Highlighted;
    if (!enabled_) bits |= UIControlState::Disabled;
    if (selected_) bits |= UIControlState::Selected;
    return bits;
}

void UIControl::addTarget(const std::shared_ptr<Object>& target, std::string action, uint64_t events) {
    if (action.empty() || events == 0) return;
    for (const Entry& entry : entries_) {
        // An expired target also locks to null, so hasTarget is compared too; otherwise a dead
        // entry would pass for a responder-chain one. The masks must be equal: the same pair added
        // for 1 and then for 65 makes two entries, and touch down sends the action twice.
        if (!entry.callback && entry.hasTarget == (target != nullptr) && entry.target.lock() == target &&
            entry.action == action && entry.events == events) {
            return;
        }
    }
    Entry entry;
    entry.identifier = nextIdentifier_++;
    entry.events = events;
    entry.hasTarget = target != nullptr;
    entry.target = target;
    entry.action = std::move(action);
    entries_.push_back(std::move(entry));
}

void UIControl::removeTarget(const std::shared_ptr<Object>& target, std::string_view action, uint64_t events) {
    for (Entry& entry : entries_) {
        if (entry.callback) continue;
        if (target && entry.target.lock() != target) continue;
        if (!action.empty() && entry.action != action) continue;
        // Just the given bits go: an entry for 65 (touch down and touch up inside) that loses 64
        // stays with 1. Entries left at 0 are erased below.
        entry.events &= ~events;
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.events == 0; });
}

uint64_t UIControl::addCallback(Callback callback, uint64_t events) {
    // Identifiers start at 1, so 0 tells the caller that nothing was registered.
    if (!callback || events == 0) return 0;
    Entry entry;
    entry.identifier = nextIdentifier_++;
    entry.events = events;
    entry.callback = std::move(callback);
    entries_.push_back(std::move(entry));
    return entries_.back().identifier;
}

void UIControl::removeCallback(uint64_t identifier) {
    std::erase_if(entries_, [&](const Entry& entry) { return entry.callback && entry.identifier == identifier; });
}

std::vector<std::shared_ptr<Object>> UIControl::allTargets() const {
    std::vector<std::shared_ptr<Object>> targets;
    for (const Entry& entry : entries_) {
        if (entry.callback) continue;
        auto target = entry.target.lock();
        // Without this an expired target would be listed as the null that stands for the responder
        // chain.
        if (entry.hasTarget && !target) continue;
        if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
    }
    return targets;
}

std::vector<std::string> UIControl::actionsForTarget(const std::shared_ptr<Object>& target, uint64_t event) const {
    std::vector<std::string> actions;
    for (const Entry& entry : entries_) {
        if (entry.callback || !(entry.events & event)) continue;
        if (entry.target.lock() == target && entry.hasTarget == (target != nullptr)) actions.push_back(entry.action);
    }
    return actions;
}

uint64_t UIControl::allControlEvents() const {
    uint64_t events = 0;
    for (const Entry& entry : entries_) events |= entry.events;
    return events;
}

void UIControl::sendActionsForControlEvents(uint64_t events) {
    auto self = std::static_pointer_cast<UIControl>(shared_from_this());  // an action may drop the control
    // The loop runs on a copy because an action may add or remove entries, which could invalidate
    // iterators into entries_. Such changes count from the next send; an entry removed midway is
    // still run in this one.
    const auto entries = entries_;
    for (const Entry& entry : entries) {
        if (!(entry.events & events)) continue;
        if (entry.callback) {
            entry.callback(*this, entry.events & events);
        } else if (entry.hasTarget) {
            if (auto target = entry.target.lock()) sendAction(entry.action, target);
        } else {
            sendAction(entry.action, nullptr);
        }
    }
}

void UIControl::sendAction(std::string_view action, const std::shared_ptr<Object>& target) {
    auto self = std::static_pointer_cast<UIControl>(shared_from_this());
    if (target) {
        target->performSelector(action, std::shared_ptr<Object>(self));
        return;
    }
    // Nil-targeted: the first responder's chain, else the control's own.
    auto start = UIResponder::currentFirstResponder();
    if (!start) start = self;
    UIResponder::sendActionUpChain(action, start, self);
}

bool UIControl::hostTap() {
    if (!hostCanInteract()) return false;
    auto self = std::static_pointer_cast<UIControl>(shared_from_this());
    setHighlighted(true);
    sendActionsForControlEvents(UIControlEvents::TouchDown);
    setHighlighted(false);
    // Both events go in one call, so an entry registered for both runs once, and a callback gets
    // both bits.
    sendActionsForControlEvents(UIControlEvents::TouchUpInside | UIControlEvents::PrimaryActionTriggered);
    return true;
}

}  // namespace ovp
