// PHAsset: its selectors and the fetches.
#include "platform/ui/media/PHAsset.h"

#include "platform/ui/media/PHFetchResult.h"
#include "platform/ui/media/PHPhotoLibrary.h"

namespace ovp {

// Looks up photo library assets by identifier or reference address and wraps the hits in a
// PHFetchResult. Both fetches ask PHPhotoLibrary once per entry and hand back the library's own
// shared objects, so a change made through a fetched asset is seen by every holder.
OVP_DEFINE_CLASS(PHAsset) {
    builder.method("localIdentifier", OVP_IMPL(localIdentifier))
        .method("mediaType", OVP_IMPL(mediaType))
        .classMethod("fetchAssetsWithLocalIdentifiers:options:",
                     [](const std::vector<std::string>& identifiers) {
                         return PHAsset::fetchAssetsWithLocalIdentifiers(identifiers);
                     })
        .classMethod("fetchAssetsWithALAssetURLs:options:", [](const std::vector<std::string>& texts) {
            std::vector<Url> urls;
            for (const std::string& text : texts) {
                // Text that does not parse is dropped here, before the lookup.
                if (std::optional<Url> url = Url::URLWithString(text)) urls.push_back(*url);
            }
            return PHAsset::fetchAssetsWithALAssetURLs(urls);
        });
}

std::shared_ptr<PHFetchResult> PHAsset::fetchAssetsWithALAssetURLs(const std::vector<Url>& urls) {
    std::vector<std::shared_ptr<PHAsset>> found;
    for (const Url& url : urls) {
        if (auto asset = PHPhotoLibrary::assetWithReferenceURL(url.absoluteString())) found.push_back(std::move(asset));
    }
    return std::make_shared<PHFetchResult>(std::move(found));
}

std::shared_ptr<PHFetchResult> PHAsset::fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers) {
    std::vector<std::shared_ptr<PHAsset>> found;
    for (const std::string& identifier : identifiers) {
        // Misses leave no gap: asking for a known, an unknown and another known identifier gives
        // count 2, with the last one at index 1. An identifier listed twice is found twice.
        if (auto asset = PHPhotoLibrary::assetWithLocalIdentifier(identifier)) found.push_back(std::move(asset));
    }
    return std::make_shared<PHFetchResult>(std::move(found));
}

}  // namespace ovp
