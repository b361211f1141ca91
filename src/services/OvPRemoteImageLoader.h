// OvPRemoteImageLoader: the one way the library fetches a picture from the network and keeps
// it in a cache file (developer avatars now; image rows and font previews use it too). A load
// names a key (one account, one picture), a web address and the device path of its cache
// file:
//
// - only http and https addresses are fetched; anything else is refused before any request;
// - a reply larger than kMaximumBytes, or a picture with more than kMaximumPixels pixels or a
//   side over kMaximumSide, is dropped before it is decoded (the header is read first);
// - while a download for a key runs, later loads of the same key wait for it instead of
//   starting another request;
// - a picture that decodes is handed to each waiting load on the main queue, and only when
//   that load's `stillWanted` check (run there) says its owner still wants it, so a cell that
//   was reused for another row keeps its own picture; then the picture is re-encoded as PNG
//   and written atomically to the cache file; junk (no data, an error, no picture) writes
//   nothing and hands over nothing.
//
// Threads: load() may be called from any thread (the library calls it on the main thread);
// the request is sent from a global background queue, its reply arrives on the session's own
// queue, where the PNG is written; hand-overs run only on the main queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/foundation/net/Url.h"

namespace ovp {

class UIImage;
class UrlSession;

class OvPRemoteImageLoader {
public:
    static constexpr size_t kMaximumBytes = size_t{8} << 20;
    static constexpr uint32_t kMaximumSide = 4096;
    static constexpr uint64_t kMaximumPixels = uint64_t{4096} * 4096;

    using Delivery = std::function<void(const std::shared_ptr<UIImage>& image)>;
    using StillWanted = std::function<bool()>;

    struct Request {
        std::string key;              // what the picture is of; one download per key at a time
        std::string url;              // web address of the picture
        std::string cacheDevicePath;  // device path of the PNG cache file
    };

    // The loader the library shares.
    static OvPRemoteImageLoader& shared();

    // The picture in a cache file, or nothing when there is no readable picture there.
    static std::shared_ptr<UIImage> cachedImage(const std::string& cacheDevicePath);

    // Starts (or joins) the download of the request. False when the address is no http(s)
    // address or the request lacks a key or a cache path: nothing is sent then.
    bool load(const Request& request, StillWanted stillWanted, Delivery delivery);

    // Whether a download for the key is running.
    bool isLoading(const std::string& key) const;
    // How many keys are being downloaded.
    size_t loadingCount() const;

    // Width and height a picture's header declares (PNG, JPEG, GIF), read without decoding.
    static std::optional<std::pair<uint32_t, uint32_t>> declaredSize(const Bytes& data);
    // The decoded picture of a reply, or nothing for junk and for pictures over the caps.
    static std::shared_ptr<UIImage> pictureFromReply(const Bytes& data);

private:
    struct Waiter {
        StillWanted stillWanted;
        Delivery delivery;
    };

    OvPRemoteImageLoader();
    void start(const Request& request);
    void finish(const Request& request, const std::optional<Bytes>& data);

    std::shared_ptr<UrlSession> session_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::vector<Waiter>> waiting_;  // key -> loads waiting
};

}  // namespace ovp
