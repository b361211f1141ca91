// The shared remote picture loader (see the header).
#include "src/services/OvPRemoteImageLoader.h"

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/net/UrlSession.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {
namespace {

// A picture request passes through load(), which files the caller under its key, then start(),
// which sends the request from a background queue, and finish(), which checks the reply, hands the
// picture over and writes the cache file. The map waiting_, guarded by mutex_, ties these
// together: a key present in it means a download is under way, even when its list of waiters is
// empty. Replies and cache files pass the same gate, pictureFromReply(), which reads the size from
// the header through declaredSize() before anything is decoded.
uint32_t bigEndian16(const Bytes& data, size_t at) { return (uint32_t{data[at]} << 8) | data[at + 1]; }

uint32_t bigEndian32(const Bytes& data, size_t at) {
    return (bigEndian16(data, at) << 16) | bigEndian16(data, at + 2);
}

// A JPEG's size is in its first start-of-frame segment; the segments before it are skipped
// by their lengths, never read past the data.
std::optional<std::pair<uint32_t, uint32_t>> jpegSize(const Bytes& data) {
    size_t at = 2;
    // Four bytes are needed per step: the marker pair and the two length bytes. Data that ends
    // sooner leaves the loop and gives nothing.
    while (at + 4 <= data.size()) {
        if (data[at] != 0xFF) return std::nullopt;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length field; reading one would take the following
        // bytes for a length and lose the segment chain.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const uint32_t length = bigEndian16(data, at + 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return std::nullopt;
        // C4, C8 and CC lie in the same range but are not frame headers, so their segments are
        // skipped like the others.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (at + 9 > data.size()) return std::nullopt;
            // Height comes before width in the segment, so the two are swapped here: bytes 01 E0
            // 02 80 from at + 5 give 640 by 480.
            return std::make_pair(bigEndian16(data, at + 7), bigEndian16(data, at + 5));
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

// The object is never deleted, so the bare `this` held by queued blocks and reply handlers stays
// valid even while the process exits.
OvPRemoteImageLoader& OvPRemoteImageLoader::shared() {
    static OvPRemoteImageLoader* loader = new OvPRemoteImageLoader();  // lives as long as the process
    return *loader;
}

OvPRemoteImageLoader::OvPRemoteImageLoader() {
    auto configuration = UrlSessionConfiguration::defaultSessionConfiguration();
    configuration.setMaximumResponseSize(kMaximumBytes);
    configuration.setTimeoutIntervalForRequest(30);
    configuration.setTimeoutIntervalForResource(120);
    session_ = UrlSession::sessionWithConfiguration(configuration);
}

std::shared_ptr<UIImage> OvPRemoteImageLoader::cachedImage(const std::string& cacheDevicePath) {
    auto host = DeviceRoot::hostPath(cacheDevicePath);
    if (!host || !FileSystem::isRegularFile(*host)) return nullptr;
    auto bytes = FileSystem::readFile(*host, kMaximumBytes);
    if (!bytes) return nullptr;
    return pictureFromReply(*bytes);
}

std::optional<std::pair<uint32_t, uint32_t>> OvPRemoteImageLoader::declaredSize(const Bytes& data) {
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The first PNG chunk follows the 8-byte signature; after its 4-byte length and 4-byte type,
    // width starts at 16 and height at 20, hence the minimum of 24 bytes.
    if (data.size() >= 24 && std::equal(std::begin(kPng), std::end(kPng), data.begin())) {
        return std::make_pair(bigEndian32(data, 16), bigEndian32(data, 20));
    }
    if (data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD8) return jpegSize(data);
    if (data.size() >= 10 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F') {
        // GIF stores its sides low byte first, unlike the other two formats: bytes 40 01 mean 320.
        return std::make_pair(uint32_t{data[6]} | (uint32_t{data[7]} << 8), uint32_t{data[8]} | (uint32_t{data[9]} << 8));
    }
    return std::nullopt;
}

std::shared_ptr<UIImage> OvPRemoteImageLoader::pictureFromReply(const Bytes& data) {
    if (data.empty() || data.size() > kMaximumBytes) return nullptr;
    auto size = declaredSize(data);
    if (!size) return nullptr;
    const auto [width, height] = *size;
    // The side limit is inclusive: 4096 by 4096 passes, 4097 by 1 does not.
    if (width == 0 || height == 0 || width > kMaximumSide || height > kMaximumSide) return nullptr;
    if (uint64_t{width} * height > kMaximumPixels) return nullptr;
    auto image = UIImage::imageWithData(data);
    if (!image || image->isEmpty()) return nullptr;
    return image;
}

// True means only that the load was accepted. A download that fails later makes no call to
// `delivery`, so a caller cannot wait for one.
bool OvPRemoteImageLoader::load(const Request& request, StillWanted stillWanted, Delivery delivery) {
    if (request.key.empty() || request.cacheDevicePath.empty()) return false;
    auto url = Url::URLWithString(request.url);
    if (!url || !url->isWebURL()) return false;
    {
        std::lock_guard lock(mutex_);
        // Finding the key and adding the waiter happen under one lock, so two threads cannot both
        // start a download. A load that joins uses the address and cache path of the first
        // request.
        auto [entry, fresh] = waiting_.try_emplace(request.key);
        entry->second.push_back(Waiter{std::move(stillWanted), std::move(delivery)});
        if (!fresh) return true;  // joins the download that runs
    }
    DispatchQueue::global(QueuePriority::Default).async([this, request] { start(request); });
    return true;
}

bool OvPRemoteImageLoader::isLoading(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return waiting_.count(key) != 0;
}

size_t OvPRemoteImageLoader::loadingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void OvPRemoteImageLoader::start(const Request& request) {
    auto url = Url::URLWithString(request.url);
    if (!url) {
        // The key is already in waiting_, so this exit must go through finish() too, or later
        // loads would join a download that never ends.
        finish(request, std::nullopt);
        return;
    }
    auto task = session_->dataTaskWithURL(
        *url, [this, request](std::optional<Bytes> data, std::optional<HttpUrlResponse> response, std::optional<Error> error) {
            // Only a successful reply is a picture; an error page that happens to decode is not.
            const bool ok = !error && data && response && response->statusCode() >= 200 && response->statusCode() < 300;
            finish(request, ok ? data : std::nullopt);
        });
    task->resume();
}

void OvPRemoteImageLoader::finish(const Request& request, const std::optional<Bytes>& data) {
    auto image = data ? pictureFromReply(*data) : nullptr;
    std::vector<Waiter> waiters;
    {
        std::lock_guard lock(mutex_);
        auto entry = waiting_.find(request.key);
        if (entry != waiting_.end()) {
            waiters = std::move(entry->second);
            // The emptied list stays in the map while the file is written, so loads arriving
            // meanwhile join it instead of downloading again.
            entry->second.clear();
            if (!image) waiting_.erase(entry);  // junk: the next load may try again at once
        }
    }
    if (!image) return;
    for (Waiter& waiter : waiters) {
        DispatchQueue::main().async([waiter = std::move(waiter), image] {
            if (!waiter.stillWanted || waiter.stillWanted()) waiter.delivery(image);
        });
    }
    if (auto png = UIImagePNGRepresentation(image)) {
        if (auto host = DeviceRoot::hostPath(request.cacheDevicePath)) {
            // A failed write is ignored: the next load downloads again.
            if (FileSystem::createDirectories(host->parent_path())) FileSystem::writeFileAtomically(*host, *png);
        }
    }
    // Loads that joined while the file was written are handed the picture too.
    std::vector<Waiter> late;
    {
        // Taking the late waiters and removing the key under one lock leaves no gap: a load either
        // lands in this list or starts afresh.
        std::lock_guard lock(mutex_);
        auto entry = waiting_.find(request.key);
        if (entry != waiting_.end()) {
            late = std::move(entry->second);
            waiting_.erase(entry);
        }
    }
    for (Waiter& waiter : late) {
        DispatchQueue::main().async([waiter = std::move(waiter), image] {
            if (!waiter.stillWanted || waiter.stillWanted()) waiter.delivery(image);
        });
    }
}

}  // namespace ovp
