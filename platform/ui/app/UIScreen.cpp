// UIScreen: the main screen and trait changes.
#include "platform/ui/app/UIScreen.h"

#include "platform/ui/app/UIApplication.h"
#include "platform/ui/app/UITraitCollection.h"
#include "platform/ui/navigation/UIViewController.h"
#include "platform/ui/views/UIWindow.h"

namespace ovp {

namespace {

// Holds the main screen in a replaceable slot and passes trait changes on to the view controllers.
// Setting new traits stores them, takes the scale from them, and then walks the application's
// windows from each root controller, handing over the previous traits.
std::shared_ptr<UIScreen>& mainSlot() {
    static auto* const slot = new std::shared_ptr<UIScreen>(std::make_shared<UIScreen>());
    return *slot;
}

}  // namespace

OVP_DEFINE_CLASS(UIScreen) {
    builder.method("bounds", OVP_IMPL(bounds))
        .method("scale", OVP_IMPL(scale))
        .method("nativeScale", OVP_IMPL(nativeScale))
        .method("traitCollection", OVP_IMPL(traitCollection))
        .classMethod("mainScreen", &UIScreen::mainScreen);
}

UIScreen::UIScreen() : traits_(std::make_shared<UITraitCollection>()) {}

std::shared_ptr<UIScreen> UIScreen::mainScreen() { return mainSlot(); }

void UIScreen::resetMainScreen() { mainSlot() = std::make_shared<UIScreen>(); }

void UIScreen::setTraitCollection(const std::shared_ptr<UITraitCollection>& traits) {
    auto previous = traits_;
    // Null falls back to default traits, so traits_ is never null and the next line can
    // dereference it.
    traits_ = traits ? traits : std::make_shared<UITraitCollection>();
    // Set before the controllers are told, so one that reads the scale in its callback gets the
    // new value. setScale does not write back to the traits.
    scale_ = traits_->displayScale();
    for (const auto& window : UIApplication::sharedApplication()->windows()) {
        if (auto root = window->rootViewController()) {
            root->forEachController([&](UIViewController& controller) { controller.traitCollectionDidChange(previous); });
        }
    }
}

}  // namespace ovp
