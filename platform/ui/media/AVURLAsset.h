// AVURLAsset: a video file named by a file URL of a DEVICE path (mapped under the device root
// when it is read), as the library names stored videos.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/net/Url.h"
#include "platform/runtime/Runtime.h"

namespace ovp {

class AVURLAsset : public Object {
    OVP_CLASS(AVURLAsset, Object)
public:
    AVURLAsset() = default;
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const Url& url);

    const std::optional<Url>& URL() const { return url_; }
    // The host file the URL names: nothing for a URL that is no file URL or leaves the
    // device root.
    std::optional<std::string> hostPath() const;

private:
    std::optional<Url> url_;
};

}  // namespace ovp
