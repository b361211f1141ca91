// UITraitCollection: the selectors.
#include "platform/ui/app/UITraitCollection.h"

namespace ovp {

// Registers the trait getters as selectors. No setter is registered here, so through these
// selectors the traits can be read but not changed.
OVP_DEFINE_CLASS(UITraitCollection) {
    builder.method("forceTouchCapability", OVP_IMPL(forceTouchCapability))
        .method("userInterfaceIdiom", OVP_IMPL(userInterfaceIdiom))
        .method("displayScale", OVP_IMPL(displayScale))
        .method("horizontalSizeClass", OVP_IMPL(horizontalSizeClass))
        .method("verticalSizeClass", OVP_IMPL(verticalSizeClass));
}

}  // namespace ovp
