// UIResponder: the first responder and the chain walk.
#include "platform/ui/views/UIResponder.h"

namespace ovp {

namespace {

// Tracks the process's first responder through a weak reference, so a destroyed responder stops
// being first without any cleanup. Taking focus normally asks the holder to resign before the
// reference is replaced, while the protected setter and the reset write it directly. Actions
// travel separately, along nextResponder links from a given start.
WeakRef<UIResponder> gFirstResponder;
// A counter, not a flag, so forced resignations can nest: when an inner one ends the count drops
// from 2 to 1 and isForcingResign() stays true.
int gForcingResign = 0;

}  // namespace

UIResponder::ForcedResign::ForcedResign() { ++gForcingResign; }
UIResponder::ForcedResign::~ForcedResign() { --gForcingResign; }

OVP_DEFINE_CLASS(UIResponder) {
    builder.method("nextResponder", OVP_IMPL(nextResponder))
        .method("becomeFirstResponder", OVP_IMPL(becomeFirstResponder))
        .method("resignFirstResponder", OVP_IMPL(resignFirstResponder))
        .method("isFirstResponder", OVP_IMPL(isFirstResponder))
        .method("canBecomeFirstResponder", OVP_IMPL(canBecomeFirstResponder));
}

bool UIResponder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto current = gFirstResponder.lock()) {
        // An override may return true yet still hold the focus, so the reference is checked as
        // well as the result.
        if (!current->resignFirstResponder() || gFirstResponder.lock() == current) return false;
    }
    gFirstResponder = std::static_pointer_cast<UIResponder>(shared_from_this());
    return true;
}

bool UIResponder::resignFirstResponder() {
    // Without this check, resigning a responder that is not first would take the focus from the
    // one that is.
    if (isFirstResponder()) gFirstResponder.reset();
    return true;
}

bool UIResponder::isFirstResponder() const { return gFirstResponder.lock().get() == this; }

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder() { return gFirstResponder.lock(); }

bool UIResponder::isForcingResign() { return gForcingResign > 0; }

bool UIResponder::sendActionUpChain(std::string_view action, const std::shared_ptr<UIResponder>& start,
                                    const std::shared_ptr<Object>& sender) {
    // A chain is finite (views and controllers form a tree), but a careless nextResponder
    // override could loop; the walk stops after a generous number of steps.
    constexpr int kMaximumSteps = 10000;
    std::shared_ptr<UIResponder> responder = start;
    for (int step = 0; responder && step < kMaximumSteps; ++step) {
        // The first responder that answers ends the walk, whatever its handler does. A null start
        // returns false.
        if (responder->respondsToSelector(action)) {
            responder->performSelector(action, sender);
            return true;
        }
        responder = responder->nextResponder();
    }
    return false;
}

void UIResponder::resetFirstResponder() { gFirstResponder.reset(); }

void UIResponder::setCurrentFirstResponder(const std::shared_ptr<UIResponder>& responder) {
    gFirstResponder = responder;
}

}  // namespace ovp
