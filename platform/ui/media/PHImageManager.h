// PHImageManager: serves an asset's image data (requestImageDataForAsset:options:
// resultHandler:). The handler gets the bytes and their type, or no bytes and an information
// dictionary that says why: PHImageResultIsInCloudKey when the picture is in the cloud only
// and network access is not allowed, PHImageErrorKey (a dictionary {domain, code,
// description}) when reading failed. With synchronous options the handler runs before the
// request returns, otherwise on the main run loop's next turn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

namespace ovp {

class PHAsset;
class PHImageRequestOptions;

inline constexpr const char* PHImageResultIsInCloudKey = "PHImageResultIsInCloudKey";
inline constexpr const char* PHImageErrorKey = "PHImageErrorKey";
inline constexpr const char* PHImageResultIsDegradedKey = "PHImageResultIsDegradedKey";
inline constexpr const char* PHImageResultRequestIDKey = "PHImageResultRequestIDKey";

using PHImageRequestID = int32_t;

class PHImageManager : public Object {
    OVP_CLASS(PHImageManager, Object)
public:
    using DataHandler = std::function<void(const std::optional<Bytes>& imageData,
                                           const std::optional<std::string>& dataUTI, int64_t orientation,
                                           const Dictionary& info)>;

    PHImageManager() = default;
    static std::shared_ptr<PHImageManager> defaultManager();

    PHImageRequestID requestImageDataForAsset(const std::shared_ptr<PHAsset>& asset,
                                              const std::shared_ptr<PHImageRequestOptions>& options,
                                              DataHandler resultHandler);

private:
    PHImageRequestID nextRequest_ = 1;
};

}  // namespace ovp
