// UIResponder: the responder chain and the one first responder of the process (the view
// that has the keyboard focus). Views and view controllers are responders; a view's next
// responder is the controller whose root view it is, else its superview; a controller's is
// its view's superview (UIViewController).
#pragma once

#include <memory>
#include <string_view>

#include "platform/runtime/Runtime.h"

namespace ovp {

class UIResponder : public Object {
    OVP_CLASS(UIResponder, Object)
public:
    virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Takes the focus: false when this responder cannot, or when the current first responder
    // will not let go. True when it already has it.
    virtual bool becomeFirstResponder();
    // Gives the focus up (true when this responder does not hold it).
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    static std::shared_ptr<UIResponder> currentFirstResponder();
    // True while UIView::endEditing(true) forces the current first responder to resign:
    // responders that can refuse (a text field's delegate) do not ask then.
    static bool isForcingResign();

    // Sends an action by selector to the first responder of the chain from `start` that
    // answers it, with `sender` as argument; false when none does (UIApplication's
    // sendAction:to:from:forEvent: with no target).
    static bool sendActionUpChain(std::string_view action, const std::shared_ptr<UIResponder>& start,
                                  const std::shared_ptr<Object>& sender);

    // Forgets the first responder without asking it (UIHost::reset).
    static void resetFirstResponder();

protected:
    // For subclasses whose becoming or resigning does more (text fields): records the
    // change of first responder without the default checks.
    static void setCurrentFirstResponder(const std::shared_ptr<UIResponder>& responder);

    friend class UIView;
    // Marks a forced resignation for as long as it lives (UIView::endEditing(true)).
    struct ForcedResign {
        ForcedResign();
        ~ForcedResign();
        ForcedResign(const ForcedResign&) = delete;
        ForcedResign& operator=(const ForcedResign&) = delete;
    };
};

}  // namespace ovp
