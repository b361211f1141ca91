// UIAlertController: actions, text fields, values by key and the host choice.
#include "platform/ui/navigation/UIAlertController.h"

#include <algorithm>

#include "platform/ui/app/UIScreen.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

// Calls by selector land on the same C++ methods as direct calls, so the checks inside addAction,
// setPreferredAction and setValueForKey hold for both routes.
OVP_DEFINE_CLASS(UIAlertController) {
    builder.property("message", OVP_IMPL(message), OVP_IMPL(setMessage))
        .method("preferredStyle", OVP_IMPL(preferredStyle))
        .method("addAction:", OVP_IMPL(addAction))
        .method("actions", OVP_IMPL(actions))
        .property("preferredAction", OVP_IMPL(preferredAction), OVP_IMPL(setPreferredAction))
        .method("textFields", OVP_IMPL(textFields))
        .method("setValue:forKey:", OVP_IMPL(setValueForKey))
        .method("valueForKey:", OVP_IMPL(valueForKey))
        .classMethod("alertControllerWithTitle:message:preferredStyle:", &UIAlertController::alertControllerWithTitle);
}

UIAlertController::UIAlertController() { setModalPresentationStyle(UIModalPresentationStyle::Custom); }

std::shared_ptr<UIAlertController> UIAlertController::alertControllerWithTitle(std::optional<std::string> title,
                                                                               std::optional<std::string> message,
                                                                               UIAlertControllerStyle preferredStyle) {
    auto alert = std::make_shared<UIAlertController>();
    // init() runs before the title, message and style are written, so these are set on an
    // initialised controller.
    alert->init();
    alert->setTitle(title);
    alert->message_ = std::move(message);
    alert->preferredStyle_ = preferredStyle;
    return alert;
}

// The view is a plain container the size of the main screen; text fields and the content
// controller's view become its subviews.
void UIAlertController::loadView() {
    auto view = UIView::make(UIScreen::mainScreen()->bounds());
    setView(view);
}

bool UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action) {
    // Duplicates are found by pointer, so two separate actions may share a title.
    if (!action || std::find(actions_.begin(), actions_.end(), action) != actions_.end()) return false;
    // The first cancel action wins: with one Cancel in the list, a second is refused, while
    // further Default or Destructive actions still go in.
    if (action->style() == UIAlertActionStyle::Cancel &&
        std::any_of(actions_.begin(), actions_.end(),
                    [](const auto& known) { return known->style() == UIAlertActionStyle::Cancel; })) {
        return false;
    }
    actions_.push_back(action);
    return true;
}

void UIAlertController::setPreferredAction(const std::shared_ptr<UIAlertAction>& action) {
    // Null clears the preference. An action that is not in the list is ignored and the earlier
    // preference stays, so an action has to be added before it can be preferred.
    if (!action || std::find(actions_.begin(), actions_.end(), action) != actions_.end()) preferredAction_ = action;
}

std::shared_ptr<UIAlertAction> UIAlertController::actionTitled(std::string_view title) const {
    for (const auto& action : actions_) {
        // An action without a title is skipped, even when the title sought is empty.
        if (action->title() && *action->title() == title) return action;
    }
    return nullptr;
}

std::shared_ptr<UITextField> UIAlertController::addTextFieldWithConfigurationHandler(
    const TextFieldConfiguration& configuration) {
    // Checked before the field is made, so a refused call leaves the view and the list untouched.
    if (preferredStyle_ != UIAlertControllerStyle::Alert) return nullptr;
    auto field = UIView::make<UITextField>({0, 0, 240, 24});
    field->setBorderStyle(UITextBorderStyle::Line);
    view()->addSubview(field);
    textFields_.push_back(field);
    // The handler runs last: the field is already in the view and in textFields(), and what the
    // handler sets overrides the border style above. An empty handler is skipped because calling
    // an empty std::function throws.
    if (configuration) configuration(*field);
    return field;
}

void UIAlertController::setValueForKey(const Value& value, std::string_view key) {
    if (key == "contentViewController") {
        // The old child leaves completely before the new one enters. Replacing A with B tells A it
        // is leaving, takes out its view and unlinks it, and only then adds B.
        if (contentViewController_) {
            contentViewController_->willMoveToParentViewController(nullptr);
            // viewIfLoaded() avoids loading a view just to remove it, and the superview test
            // leaves alone a view that has since been moved elsewhere.
            if (auto content = contentViewController_->viewIfLoaded(); content && content->superview() == viewIfLoaded()) {
                content->removeFromSuperview();
            }
            contentViewController_->removeFromParentViewController();
        }
        contentViewController_ = value.objectAs<UIViewController>();
        if (contentViewController_) {
            addChildViewController(contentViewController_);
            view()->addSubview(contentViewController_->view());
            // shared_from_this() needs the alert to be owned by a shared_ptr, as one from
            // alertControllerWithTitle is.
            contentViewController_->didMoveToParentViewController(
                std::static_pointer_cast<UIViewController>(shared_from_this()));
        }
        return;
    }
    // Setting null erases the entry instead of storing a null under the key.
    if (value.isNull()) {
        values_.remove(key);
    } else {
        values_.set(std::string(key), value);
    }
}

Value UIAlertController::valueForKey(std::string_view key) const {
    if (key == "contentViewController") return contentViewController_;
    // A missing title or message reads as an empty Value, not as an empty string.
    if (key == "title") return title() ? Value(*title()) : Value();
    if (key == "message") return message_ ? Value(*message_) : Value();
    return values_.get(key);
}

bool UIAlertController::hostChooseAction(const std::shared_ptr<UIAlertAction>& action) {
    // Being enabled is judged at the tap, not when the action was added. The null test also covers
    // hostChooseActionTitled with an unknown title.
    if (!action || !action->isEnabled() || !presentingViewController()) return false;
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) return false;
    // The alert lives until its handler has run, as on the device: a handler reads the alert's
    // fields through a weak reference, and nothing else may hold the alert once it is dismissed.
    auto self = std::static_pointer_cast<UIAlertController>(shared_from_this());
    dismissViewControllerAnimated(true, [self, action] { action->runHandler(); });
    // True means the choice was accepted; the handler's work belongs to the dismissal's
    // completion.
    return true;
}

}  // namespace ovp
