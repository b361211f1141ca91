// The headless Settings app's navigation stack (see SettingsNavigationController.h).
#include "platform/prefs/app/SettingsNavigationController.h"

namespace ovp {

OVP_DEFINE_CLASS(SettingsNavigationController) {}

void SettingsNavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                      bool animated) {
    if (controller && willPush_) willPush_(controller);
    UINavigationController::pushViewController(controller, animated);
}

}  // namespace ovp
