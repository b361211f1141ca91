// PHFetchResult: its selectors.
#include "platform/ui/media/PHFetchResult.h"

#include "platform/ui/media/PHAsset.h"

namespace ovp {

// Makes the count, indexed access and both end getters callable by selector, each bound straight
// to its C++ method.
OVP_DEFINE_CLASS(PHFetchResult) {
    builder.method("count", OVP_IMPL(count))
        .method("objectAtIndex:", OVP_IMPL(objectAtIndex))
        .method("firstObject", OVP_IMPL(firstObject))
        .method("lastObject", OVP_IMPL(lastObject));
}

}  // namespace ovp
