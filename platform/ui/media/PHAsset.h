// PHAsset: one picture or video of the photo library (PHPhotoLibrary holds them): its local
// identifier, media type, the reference address the image picker reports for it
// ("assets-library://asset/asset.JPG?id=...&ext=JPG"), and what the image manager gives for
// it: the file's bytes and type, or that it is stored in the cloud only, or an error.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/net/Url.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

namespace ovp {

class PHFetchResult;

enum class PHAssetMediaType : int64_t { Unknown = 0, Image = 1, Video = 2, Audio = 3 };

class PHAsset : public Object {
    OVP_CLASS(PHAsset, Object)
public:
    PHAsset() = default;

    // The library's assets with these reference addresses (assets-library URLs), in the
    // order asked, unknown addresses skipped.
    static std::shared_ptr<PHFetchResult> fetchAssetsWithALAssetURLs(const std::vector<Url>& urls);
    static std::shared_ptr<PHFetchResult> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers);

    const std::string& localIdentifier() const { return localIdentifier_; }
    PHAssetMediaType mediaType() const { return mediaType_; }
    // "assets-library://asset/asset.<EXT>?id=<identifier>&ext=<EXT>"
    const std::string& referenceURL() const { return referenceUrl_; }

    // What the image manager serves.
    const Bytes& data() const { return data_; }
    const std::string& dataUTI() const { return dataUti_; }
    bool isInCloudOnly() const { return inCloudOnly_; }
    const std::optional<Error>& requestError() const { return requestError_; }

    // The host's side (PHPhotoLibrary makes assets).
    void hostSetInCloudOnly(bool inCloudOnly) { inCloudOnly_ = inCloudOnly; }
    void hostSetRequestError(std::optional<Error> error) { requestError_ = std::move(error); }

private:
    friend class PHPhotoLibrary;

    std::string localIdentifier_;
    PHAssetMediaType mediaType_ = PHAssetMediaType::Unknown;
    std::string referenceUrl_;
    Bytes data_;
    std::string dataUti_;
    bool inCloudOnly_ = false;
    std::optional<Error> requestError_;
};

}  // namespace ovp
