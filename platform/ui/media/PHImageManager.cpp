// PHImageManager: the data request and its information dictionary.
#include "platform/ui/media/PHImageManager.h"

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/media/PHAsset.h"
#include "platform/ui/media/PHImageRequestOptions.h"

namespace ovp {

// Answers an image request by filling an information dictionary, picking one outcome and passing
// both to the handler, at once or on the main loop's next turn. The outcomes are tested in a fixed
// order: no asset, a stored error, cloud only without network, then an image's bytes. Request
// numbers come from a counter in the manager, shared by everyone who uses defaultManager.
OVP_DEFINE_CLASS(PHImageManager) { builder.classMethod("defaultManager", &PHImageManager::defaultManager); }

std::shared_ptr<PHImageManager> PHImageManager::defaultManager() {
    static auto* const manager = new std::shared_ptr<PHImageManager>(std::make_shared<PHImageManager>());
    return *manager;
}

PHImageRequestID PHImageManager::requestImageDataForAsset(const std::shared_ptr<PHAsset>& asset,
                                                          const std::shared_ptr<PHImageRequestOptions>& options,
                                                          DataHandler resultHandler) {
    const PHImageRequestID request = nextRequest_++;
    // The number is already used up, so a call without a handler still advances the counter: if it
    // returns 1, the next request gets 2.
    if (!resultHandler) return request;
    Dictionary info;
    info.set(PHImageResultRequestIDKey, static_cast<int64_t>(request));
    info.set(PHImageResultIsDegradedKey, false);
    std::optional<Bytes> data;
    std::optional<std::string> uti;
    // Passing no options means no network access.
    const bool network = options && options->isNetworkAccessAllowed();
    if (!asset) {
        Dictionary error;
        error.set("domain", "PHPhotosErrorDomain");
        error.set("code", int64_t{3201});
        error.set("description", "no asset");
        info.set(PHImageErrorKey, Value(std::move(error)));
    } else if (asset->requestError()) {
        Dictionary error;
        error.set("domain", asset->requestError()->domain);
        error.set("code", asset->requestError()->code);
        error.set("description", asset->requestError()->description);
        info.set(PHImageErrorKey, Value(std::move(error)));
    } else if (asset->isInCloudOnly() && !network) {
        info.set(PHImageResultIsInCloudKey, true);
    } else if (asset->mediaType() == PHAssetMediaType::Image) {
        // The key is present as false only for a cloud picture served over the network; for a
        // local one it is absent.
        if (asset->isInCloudOnly()) info.set(PHImageResultIsInCloudKey, false);
        data = asset->data();
        uti = asset->dataUTI();
    }
    // An asset that is no image and met no earlier case gets here with neither bytes nor an error
    // key.
    if (options && options->isSynchronous()) {
        resultHandler(data, uti, 0, info);
    } else {
        // The closure owns copies, so changing the asset before the next turn does not alter the
        // answer.
        RunLoop::main().performOnNextTurn([resultHandler = std::move(resultHandler), data, uti, info] {
            resultHandler(data, uti, 0, info);
        });
    }
    return request;
}

}  // namespace ovp
