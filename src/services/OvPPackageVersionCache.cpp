// OvPPackageVersionCache: see the header.
#include "src/services/OvPPackageVersionCache.h"

#include <filesystem>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "src/services/OvPPackageManager.h"

namespace ovp {

// Answers version asks from a map of earlier results, and otherwise gathers callers behind one
// background lookup per package. ask() either returns a stored answer or queues a waiter; finish()
// stores the result, takes the waiters out and delivers to them on the main queue. One mutex
// guards both maps and is held neither during the lookup nor during deliveries.
OvPPackageVersionCache& OvPPackageVersionCache::shared() {
    static OvPPackageVersionCache* cache = new OvPPackageVersionCache();  // lives as long as the queues
    return *cache;
}

// An unreadable status file gives {0, 0}, which equals itself, so stored answers stay good while
// it remains unreadable.
std::pair<uintmax_t, int64_t> OvPPackageVersionCache::databaseStamp() {
    auto path = DeviceRoot::hostPath(kStatusFilePath);
    if (!path) return {0, 0};
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(*path, error);
    if (error) return {0, 0};
    const auto changed = std::filesystem::last_write_time(*path, error);
    if (error) return {size, 0};
    return {size, static_cast<int64_t>(changed.time_since_epoch().count())};
}

std::optional<OvPPackageVersionCache::Version> OvPPackageVersionCache::ask(const std::string& bundleID,
                                                                         StillWanted stillWanted, Delivery delivery) {
    // Version() is a filled outer optional holding no version, a final answer; std::nullopt means
    // the answer comes later.
    if (bundleID.empty() || bundleID.front() == '-') return Version();
    // Stamped before the lookup starts, so a database change during it leaves an old stamp with
    // the answer and the next ask after it looks again.
    const auto database = databaseStamp();
    std::lock_guard lock(mutex_);
    if (auto known = known_.find(bundleID); known != known_.end() && known->second.database == database) {
        return known->second.version;
    }
    auto& waiters = waiting_[bundleID];
    waiters.push_back({std::move(stillWanted), std::move(delivery)});
    if (waiters.size() > 1) return std::nullopt;  // the running lookup answers this ask too
    DispatchQueue::global().async([this, bundleID, database] {
        finish(bundleID, OvPPackageManager::packageVersionForBundleID(bundleID), database);
    });
    return std::nullopt;
}

void OvPPackageVersionCache::finish(const std::string& bundleID, const Version& version,
                                    std::pair<uintmax_t, int64_t> database) {
    std::vector<Waiter> waiters;
    {
        std::lock_guard lock(mutex_);
        // Storing and removing the waiters under one lock keeps an ask from joining a lookup that
        // has already ended.
        known_[bundleID] = {version, database};
        if (auto found = waiting_.find(bundleID); found != waiting_.end()) {
            waiters = std::move(found->second);
            waiting_.erase(found);
        }
    }
    DispatchQueue::main().async([waiters = std::move(waiters), version] {
        for (const Waiter& waiter : waiters) {
            // An empty stillWanted counts as yes.
            if (waiter.delivery && (!waiter.stillWanted || waiter.stillWanted())) waiter.delivery(version);
        }
    });
}

bool OvPPackageVersionCache::isLooking(const std::string& bundleID) const {
    std::lock_guard lock(mutex_);
    return waiting_.count(bundleID) > 0;
}

size_t OvPPackageVersionCache::lookingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

// Leaves waiting_ alone, so running lookups still deliver and store their answers.
void OvPPackageVersionCache::forget() {
    std::lock_guard lock(mutex_);
    known_.clear();
}

}  // namespace ovp
