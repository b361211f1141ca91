// PHPhotoLibrary: the device's photo library as the host fills it: pictures (their file's
// bytes and type) and videos, each a PHAsset with an identifier and reference address. The
// image picker hands out these assets; the image manager serves their data. Process-wide,
// main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace ovp {

class PHAsset;

class PHPhotoLibrary {
public:
    // A picture file's bytes with its type ("public.jpeg", "public.png", "public.heic") and
    // the extension its reference address carries ("JPG", "PNG", "HEIC").
    static std::shared_ptr<PHAsset> hostAddImage(Bytes data, std::string uti = "public.jpeg",
                                                 std::string extension = "JPG");
    static std::shared_ptr<PHAsset> hostAddVideo(std::string extension = "MOV");
    static std::vector<std::shared_ptr<PHAsset>> hostAssets();
    static std::shared_ptr<PHAsset> assetWithReferenceURL(const std::string& url);
    static std::shared_ptr<PHAsset> assetWithLocalIdentifier(const std::string& identifier);
    // Empties the library and starts the identifiers again.
    static void hostReset();
};

}  // namespace ovp
