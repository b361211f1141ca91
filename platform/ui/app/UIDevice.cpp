// UIDevice: the current device and its selectors.
#include "platform/ui/app/UIDevice.h"

namespace ovp {

namespace {

// Keeps one replaceable device for the process in a heap slot and exposes its getters as
// selectors. A reset puts a new object in the slot, so a caller that kept the earlier pointer
// still holds the old device with its old settings.
std::shared_ptr<UIDevice>& currentSlot() {
    static auto* const slot = new std::shared_ptr<UIDevice>(std::make_shared<UIDevice>());
    return *slot;
}

}  // namespace

OVP_DEFINE_CLASS(UIDevice) {
    builder.method("systemName", OVP_IMPL(systemName))
        .method("systemVersion", OVP_IMPL(systemVersion))
        .method("model", OVP_IMPL(model))
        .method("localizedModel", OVP_IMPL(localizedModel))
        .method("name", OVP_IMPL(name))
        .method("userInterfaceIdiom", OVP_IMPL(userInterfaceIdiom))
        .classMethod("currentDevice", &UIDevice::currentDevice);
}

std::shared_ptr<UIDevice> UIDevice::currentDevice() { return currentSlot(); }

void UIDevice::resetCurrentDevice() { currentSlot() = std::make_shared<UIDevice>(); }

}  // namespace ovp
