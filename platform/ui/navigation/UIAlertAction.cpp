// UIAlertAction: the maker, the handler and the selectors.
#include "platform/ui/navigation/UIAlertAction.h"

namespace ovp {

// Bundles a button's title, style and enabled flag with the handler that the alert controller runs
// once the button is chosen, and makes copies that carry all four.
OVP_DEFINE_CLASS(UIAlertAction) {
    builder.method("title", OVP_IMPL(title))
        .method("style", OVP_IMPL(style))
        .property("enabled", "isEnabled", OVP_IMPL(isEnabled), OVP_IMPL(setEnabled));
}

std::shared_ptr<UIAlertAction> UIAlertAction::actionWithTitle(std::optional<std::string> title,
                                                              UIAlertActionStyle style, Handler handler) {
    auto action = std::make_shared<UIAlertAction>();
    action->title_ = std::move(title);
    action->style_ = style;
    action->handler_ = std::move(handler);
    return action;
}

void UIAlertAction::runHandler() {
    if (!handler_) return;
    // Holds a reference for the whole call, so the action survives a handler that drops the last
    // outside one.
    auto self = std::static_pointer_cast<UIAlertAction>(shared_from_this());
    const Handler handler = handler_;  // the handler may change the action
    handler(self);
}

std::shared_ptr<Object> UIAlertAction::copy() const {
    auto copied = actionWithTitle(title_, style_, handler_);
    // actionWithTitle() takes no enabled flag, so it is carried over apart; without this a copy of
    // a disabled action would come back enabled.
    copied->enabled_ = enabled_;
    return copied;
}

}  // namespace ovp
