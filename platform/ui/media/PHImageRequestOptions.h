// PHImageRequestOptions: how the image manager serves a request.
#pragma once

#include <cstdint>

#include "platform/runtime/Runtime.h"

namespace ovp {

// Carries the caller's settings to PHImageManager, which reads them during the request call, so
// changing them afterwards has no effect on a request already made. The image manager consults the
// synchronous and network flags but not the delivery mode.
enum class PHImageRequestOptionsDeliveryMode : int64_t { Opportunistic = 0, HighQualityFormat = 1, FastFormat = 2 };

class PHImageRequestOptions : public Object {
    OVP_CLASS(PHImageRequestOptions, Object)
public:
    PHImageRequestOptions() = default;

    bool isSynchronous() const { return synchronous_; }
    void setSynchronous(bool synchronous) { synchronous_ = synchronous; }
    bool isNetworkAccessAllowed() const { return networkAccessAllowed_; }
    void setNetworkAccessAllowed(bool allowed) { networkAccessAllowed_ = allowed; }
    PHImageRequestOptionsDeliveryMode deliveryMode() const { return deliveryMode_; }
    void setDeliveryMode(PHImageRequestOptionsDeliveryMode mode) { deliveryMode_ = mode; }

private:
    bool synchronous_ = false;
    // Off by default, so a cloud-only picture yields no bytes until this is set.
    bool networkAccessAllowed_ = false;
    PHImageRequestOptionsDeliveryMode deliveryMode_ = PHImageRequestOptionsDeliveryMode::Opportunistic;
};

}  // namespace ovp
