// CAGradientLayer: the selectors.
#include "platform/ui/drawing/CAGradientLayer.h"

#include "platform/ui/drawing/UIColor.h"

namespace ovp {

OVP_DEFINE_CLASS(CAGradientLayer) {
    builder.method("colors", OVP_IMPL(colors))
        .method("setColors:", OVP_IMPL(setColors))
        .method("startPoint", OVP_IMPL(startPoint))
        .method("setStartPoint:", OVP_IMPL(setStartPoint))
        .method("endPoint", OVP_IMPL(endPoint))
        .method("setEndPoint:", OVP_IMPL(setEndPoint))
        .classMethod("layer", [] { return CAGradientLayer::layer(); });
}

}  // namespace ovp
