// OvPPackageVersionCache: the installed versions that version rows show, looked up once and
// kept. Asking the package manager means running its program and waiting for it to end, which
// a row must not do on the main thread each time a table makes its cell; so a row asks here:
//
// - an answer that is known (a version, or the knowledge that the package has none) comes back
//   at once;
// - otherwise the lookup (OvPPackageManager::packageVersionForBundleID:) runs on a global
//   background queue, one per package identifier at a time (later asks for it wait for the
//   running one), and its answer is handed to each waiting ask on the main queue, only when
//   that ask's `stillWanted` check (run there) says its row still shows that package;
// - an answer stays good while the package database is the one it was read from: a change of
//   the device's status file (its size or change time) makes the next ask look again, so a
//   settings page opened after an update shows the new version.
//
// An empty identifier or one starting with "-" is never looked up (the manager refuses it):
// such an ask answers "no version" at once.
//
// Threads: ask() and forget() from any thread (rows ask on the main thread); deliveries on the
// main queue only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ovp {

class OvPPackageVersionCache {
public:
    // The installed version, or nothing for a package the package manager does not know.
    using Version = std::optional<std::string>;
    using Delivery = std::function<void(const Version& version)>;
    using StillWanted = std::function<bool()>;

    // Where the device's package manager keeps what is installed.
    static constexpr const char* kStatusFilePath = "/var/lib/dpkg/status";

    static OvPPackageVersionCache& shared();

    // The known answer for the package; nothing when it has to be looked up, which then starts
    // (or joins) the lookup whose answer reaches `delivery` on the main queue.
    std::optional<Version> ask(const std::string& bundleID, StillWanted stillWanted, Delivery delivery);

    // Whether a lookup for the package runs, and how many run.
    bool isLooking(const std::string& bundleID) const;
    size_t lookingCount() const;
    // Forgets every answer (tests, and a host that changed the device root).
    void forget();

private:
    struct Waiter {
        StillWanted stillWanted;
        Delivery delivery;
    };
    struct Known {
        Version version;
        std::pair<uintmax_t, int64_t> database;  // the status file's size and change time
    };

    OvPPackageVersionCache() = default;
    static std::pair<uintmax_t, int64_t> databaseStamp();
    void finish(const std::string& bundleID, const Version& version, std::pair<uintmax_t, int64_t> database);

    mutable std::mutex mutex_;
    std::map<std::string, Known> known_;
    std::map<std::string, std::vector<Waiter>> waiting_;
};

}  // namespace ovp
