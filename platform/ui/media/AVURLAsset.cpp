// AVURLAsset: the URL and its host file.
#include "platform/ui/media/AVURLAsset.h"

#include "platform/foundation/files/DeviceRoot.h"

namespace ovp {

// Keeps a video's URL and resolves it to a host file each time hostPath is called, not at
// creation.
OVP_DEFINE_CLASS(AVURLAsset) {
    builder.method("URL", [](const AVURLAsset& asset) -> Value {
        return asset.URL() ? Value(asset.URL()->absoluteString()) : Value();
    });
}

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithURL(const Url& url) {
    auto asset = std::make_shared<AVURLAsset>();
    asset->url_ = url;
    return asset;
}

std::optional<std::string> AVURLAsset::hostPath() const {
    if (!url_ || !url_->isFileURL()) return std::nullopt;
    // The device root does the mapping, and its failure becomes nullopt just like a missing or
    // non-file URL, so callers cannot tell these cases apart.
    Result<std::filesystem::path> host = DeviceRoot::hostPath(url_->path());
    if (!host) return std::nullopt;
    return host->string();
}

}  // namespace ovp
