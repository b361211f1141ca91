// The page of a row's edit pane (see PSDetailController.h).
#include "platform/prefs/pages/PSDetailController.h"

#include "platform/ui/app/UIScreen.h"

namespace ovp {

// Carries a value between a row and its edit pane around the time the page is on screen. loadView
// creates the pane and keeps it in pane_, which both appearance methods test, so they move no
// value before the view is loaded.
OVP_DEFINE_CLASS(PSDetailController) { builder.method("pane", OVP_IMPL(pane)); }

void PSDetailController::loadView() {
    Class* paneClass = specifier() ? specifier()->editPaneClass() : nullptr;
    std::shared_ptr<UIView> pane;
    // A class that isn't a view is never instantiated; the plain view below takes its place.
    if (paneClass && paneClass->isSubclassOfClass(Class::of<UIView>())) pane = paneClass->createInstanceAs<UIView>();
    if (!pane) pane = std::make_shared<UIView>();
    pane->initWithFrame(UIScreen::mainScreen()->bounds());
    pane_ = pane;
    setView(pane);
}

void PSDetailController::viewWillAppear(bool animated) {
    PSViewController::viewWillAppear(animated);
    auto row = specifier();
    if (pane_ && row && pane_->respondsToSelector("setPreferenceValue:")) {
        pane_->performSelector("setPreferenceValue:", row->performGetter());
    }
}

void PSDetailController::viewWillDisappear(bool animated) {
    PSViewController::viewWillDisappear(animated);
    auto row = specifier();
    // Reading back is tested separately from setPreferenceValue:, so a pane may support just one
    // direction.
    if (pane_ && row && pane_->respondsToSelector("preferenceValue")) {
        row->performSetterWithValue(pane_->performSelector("preferenceValue"));
    }
}

}  // namespace ovp
