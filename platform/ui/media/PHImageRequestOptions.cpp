// PHImageRequestOptions: its selectors.
#include "platform/ui/media/PHImageRequestOptions.h"

namespace ovp {

OVP_DEFINE_CLASS(PHImageRequestOptions) {
    builder.method("isSynchronous", OVP_IMPL(isSynchronous))
        .method("setSynchronous:", OVP_IMPL(setSynchronous))
        .method("isNetworkAccessAllowed", OVP_IMPL(isNetworkAccessAllowed))
        .method("setNetworkAccessAllowed:", OVP_IMPL(setNetworkAccessAllowed))
        .method("deliveryMode", OVP_IMPL(deliveryMode))
        .method("setDeliveryMode:", OVP_IMPL(setDeliveryMode));
}

}  // namespace ovp
