// CAGradientLayer: the selectors.
#include "platform/ui/drawing/CAGradientLayer.h"

#include "platform/ui/drawing/UIColor.h"

namespace ovp {

// The lambda gives "layer" a callable without arguments; calling it makes a new layer that keeps
// the default vertical start and end points until they are set.
OVP_DEFINE_CLASS(CAGradientLayer) {
    builder.property("colors", OVP_IMPL(colors), OVP_IMPL(setColors))
        .property("startPoint", OVP_IMPL(startPoint), OVP_IMPL(setStartPoint))
        .property("endPoint", OVP_IMPL(endPoint), OVP_IMPL(setEndPoint))
        .classMethod("layer", [] { return CAGradientLayer::layer(); });
}

}  // namespace ovp
