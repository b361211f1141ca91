// UIPreviewAction: the record and its handler.
#include "platform/ui/navigation/UIPreviewAction.h"

#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

// Builds preview actions, runs their handlers and copies them, with title and style also readable
// by selector. An action is filled once by the factory, and a copy goes through that same factory.
OVP_DEFINE_CLASS(UIPreviewAction) {
    builder.method("title", OVP_IMPL(title)).method("style", OVP_IMPL(style));
}

std::shared_ptr<UIPreviewAction> UIPreviewAction::actionWithTitle(std::string title, UIPreviewActionStyle style,
                                                                  Handler handler) {
    auto action = std::make_shared<UIPreviewAction>();
    action->title_ = std::move(title);
    action->style_ = style;
    action->handler_ = std::move(handler);
    return action;
}

void UIPreviewAction::runHandler(const std::shared_ptr<UIViewController>& previewViewController) {
    if (!handler_) return;
    const Handler handler = handler_;  // the handler may drop the last reference to the action
    // The handler receives a shared reference to the action, obtained from the weak self link, so
    // it may keep the action beyond this call.
    handler(std::static_pointer_cast<UIPreviewAction>(weak_from_this().lock()), previewViewController);
}

std::shared_ptr<Object> UIPreviewAction::copy() const {
    return actionWithTitle(title_, style_, handler_);
}

}  // namespace ovp
