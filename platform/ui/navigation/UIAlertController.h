// UIAlertController: an alert or an action sheet: title (the controller's title), message,
// style, actions in the order added (one cancel action at most), the preferred action,
// text fields (alerts only; each made and handed to its configuration handler at once and
// placed in the alert's view, so appearance settings scoped to alerts reach it), values set
// by key ("contentViewController" becomes a child controller shown inside the alert), and a
// popover record for sheets. It presents as a custom presentation, so the presenter stays
// on screen. hostChooseAction() is a tap on a button: the alert is dismissed (it is gone at
// once) and the action's handler runs when the dismissal completes, on the main run loop's
// next turn, as on the device.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

class UITextField;

enum class UIAlertControllerStyle : int64_t { ActionSheet = 0, Alert = 1 };

class UIAlertController : public UIViewController {
    OVP_CLASS(UIAlertController, UIViewController)
public:
    using TextFieldConfiguration = std::function<void(UITextField& textField)>;

    UIAlertController();

    static std::shared_ptr<UIAlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                       std::optional<std::string> message,
                                                                       UIAlertControllerStyle preferredStyle);

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    UIAlertControllerStyle preferredStyle() const { return preferredStyle_; }

    // False (nothing added) for nullptr, an action already added, or a second cancel action.
    bool addAction(const std::shared_ptr<UIAlertAction>& action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }
    std::shared_ptr<UIAlertAction> preferredAction() const { return preferredAction_; }
    // Only an action of this alert can be preferred.
    void setPreferredAction(const std::shared_ptr<UIAlertAction>& action);
    // The first action with that title.
    std::shared_ptr<UIAlertAction> actionTitled(std::string_view title) const;

    // Alerts only; nullptr for an action sheet (the platform raises).
    std::shared_ptr<UITextField> addTextFieldWithConfigurationHandler(const TextFieldConfiguration& configuration);
    const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }

    // setValue:forKey: / valueForKey:. "contentViewController" takes a controller (or null to
    // remove it); other keys are kept as they are.
    void setValueForKey(const Value& value, std::string_view key);
    Value valueForKey(std::string_view key) const;
    std::shared_ptr<UIViewController> contentViewController() const { return contentViewController_; }

    // A tap on the action's button; false when the alert is not presented, the action is not
    // one of its own, or it is disabled.
    bool hostChooseAction(const std::shared_ptr<UIAlertAction>& action);
    bool hostChooseActionTitled(std::string_view title) { return hostChooseAction(actionTitled(title)); }

    void loadView() override;

private:
    std::optional<std::string> message_;
    UIAlertControllerStyle preferredStyle_ = UIAlertControllerStyle::Alert;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::shared_ptr<UIAlertAction> preferredAction_;
    std::vector<std::shared_ptr<UITextField>> textFields_;
    std::shared_ptr<UIViewController> contentViewController_;
    Dictionary values_;
};

}  // namespace ovp
