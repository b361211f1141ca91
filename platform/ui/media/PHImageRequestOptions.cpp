// PHImageRequestOptions: its selectors.
#include "platform/ui/media/PHImageRequestOptions.h"

namespace ovp {

// Exposes the request settings as selector properties; the two booleans also give their getters
// names of their own, isSynchronous and isNetworkAccessAllowed.
OVP_DEFINE_CLASS(PHImageRequestOptions) {
    builder.property("synchronous", "isSynchronous", OVP_IMPL(isSynchronous), OVP_IMPL(setSynchronous))
        .property("networkAccessAllowed", "isNetworkAccessAllowed", OVP_IMPL(isNetworkAccessAllowed),
                  OVP_IMPL(setNetworkAccessAllowed))
        .property("deliveryMode", OVP_IMPL(deliveryMode), OVP_IMPL(setDeliveryMode));
}

}  // namespace ovp
