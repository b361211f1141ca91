// PHPhotoLibrary: the host's assets, with identifiers counted up from 1.
#include "platform/ui/media/PHPhotoLibrary.h"

#include <cstdio>

#include "platform/ui/media/PHAsset.h"

namespace ovp {

namespace {

// Keeps one process-wide list of assets and the counter that names them. The host adds images and
// videos, each taking the next identifier, and PHAsset's fetches search the list from the front by
// exact string. The list and its callers share the asset objects, so a host setting changed on a
// returned asset applies to the stored one.
struct Library {
    std::vector<std::shared_ptr<PHAsset>> assets;
    uint64_t next = 1;
};

Library& library() {
    static Library* const instance = new Library();
    return *instance;
}

// "00000000-0000-4000-8000-000000000001" and so on: unique, and the same in every run.
std::string nextIdentifier() {
    // The prefix takes 24 characters and a 64-bit number at most 20 digits, so with the terminator
    // no more than 45 of the 48 bytes are used.
    char text[48];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llu",
                  static_cast<unsigned long long>(library().next++));
    return text;
}

}  // namespace


std::shared_ptr<PHAsset> PHPhotoLibrary::hostAddImage(Bytes data, std::string uti, std::string extension) {
    auto asset = std::make_shared<PHAsset>();
    const std::string identifier = nextIdentifier();
    // The suffix belongs to the local identifier only; the address below carries the bare one, so
    // the two do not stand in for each other in lookups.
    asset->localIdentifier_ = identifier + "/L0/001";
    asset->mediaType_ = PHAssetMediaType::Image;
    asset->referenceUrl_ = "assets-library://asset/asset." + extension + "?id=" + identifier + "&ext=" + extension;
    asset->data_ = std::move(data);
    asset->dataUti_ = std::move(uti);
    library().assets.push_back(asset);
    return asset;
}

// No bytes or type are stored for a video; the image manager hands out bytes for images only.
std::shared_ptr<PHAsset> PHPhotoLibrary::hostAddVideo(std::string extension) {
    auto asset = std::make_shared<PHAsset>();
    const std::string identifier = nextIdentifier();
    asset->localIdentifier_ = identifier + "/L0/001";
    asset->mediaType_ = PHAssetMediaType::Video;
    asset->referenceUrl_ = "assets-library://asset/asset." + extension + "?id=" + identifier + "&ext=" + extension;
    library().assets.push_back(asset);
    return asset;
}

std::vector<std::shared_ptr<PHAsset>> PHPhotoLibrary::hostAssets() { return library().assets; }

std::shared_ptr<PHAsset> PHPhotoLibrary::assetWithReferenceURL(const std::string& url) {
    for (const auto& asset : library().assets) {
        // Case counts: an address ending in ext=jpg does not match one stored with ext=JPG.
        if (asset->referenceURL() == url) return asset;
    }
    return nullptr;
}

std::shared_ptr<PHAsset> PHPhotoLibrary::assetWithLocalIdentifier(const std::string& identifier) {
    for (const auto& asset : library().assets) {
        if (asset->localIdentifier() == identifier) return asset;
    }
    return nullptr;
}

void PHPhotoLibrary::hostReset() {
    library().assets.clear();
    // Numbering restarts, so the next asset added gets the identifier ending in 1 again; assets
    // still held elsewhere survive the clearing, but lookups no longer find them.
    library().next = 1;
}

}  // namespace ovp
