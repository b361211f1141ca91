// SettingsNavigationController: the headless Settings app's navigation stack, a
// UINavigationController that hands each controller about to be pushed to a hook first, so
// that the app can get the page ready (its rows, its fallbacks) before it appears.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/navigation/UINavigationController.h"

namespace ovp {

class SettingsNavigationController : public UINavigationController {
    OVP_CLASS(SettingsNavigationController, UINavigationController)
public:
    using WillPush = std::function<void(const std::shared_ptr<UIViewController>& controller)>;

    SettingsNavigationController() = default;

    void setWillPush(WillPush hook) { willPush_ = std::move(hook); }
    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) override;

private:
    WillPush willPush_;
};

}  // namespace ovp
