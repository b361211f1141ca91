// UIAlertAction: one button of an alert or action sheet: a title, a style, whether it is
// enabled, and the handler the alert runs after it has been dismissed by a choice.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Runtime.h"

namespace ovp {

enum class UIAlertActionStyle : int64_t { Default = 0, Cancel = 1, Destructive = 2 };

class UIAlertAction : public Object {
    OVP_CLASS(UIAlertAction, Object)
public:
    using Handler = std::function<void(const std::shared_ptr<UIAlertAction>& action)>;

    UIAlertAction() = default;

    static std::shared_ptr<UIAlertAction> actionWithTitle(std::optional<std::string> title, UIAlertActionStyle style,
                                                          Handler handler = {});

    const std::optional<std::string>& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool hasHandler() const { return static_cast<bool>(handler_); }
    // Runs the handler (nothing when there is none).
    void runHandler();

    std::shared_ptr<Object> copy() const override;

private:
    std::optional<std::string> title_;
    UIAlertActionStyle style_ = UIAlertActionStyle::Default;
    bool enabled_ = true;
    Handler handler_;
};

}  // namespace ovp
