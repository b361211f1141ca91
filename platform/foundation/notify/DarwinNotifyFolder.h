// DarwinNotifyFolder: how Darwin notifications travel between processes without a
// daemon. Every observing process binds one Unix datagram socket in a private folder of
// the device root ("/var/run/ovp-notify", mode 0700, sockets 0600); a post sends the
// name to every socket there. A socket whose process died refuses the connection; the
// poster then removes it, so stale sockets never block later posts. A receiver whose queue
// is full gets a short wait once (a live one drains it in moments); one that stays full (a
// stopped or stuck process) is then skipped for a while, its datagrams lost at once and
// counted, so a stuck process cannot stall posters either.
//
// We wrote our own because Debian has no library for system-wide notifications that
// works without a daemon or a session bus.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"

namespace ovp {

class DarwinNotifyFolder {
public:
    static constexpr const char* kDevicePath = "/var/run/ovp-notify";
    // Longest name that travels; names are also free of NUL and line breaks.
    static constexpr size_t kMaxNameLength = 1024;
    static bool isValidName(std::string_view name);
    // The name for a message: quoted, with control characters escaped, cut when long.
    static std::string quotedName(std::string_view name);

    // The folder of the current device root, created (0700) when missing. Refused when
    // it belongs to another user or is not a real folder.
    static Result<std::shared_ptr<DarwinNotifyFolder>> open();

    ~DarwinNotifyFolder();
    DarwinNotifyFolder(const DarwinNotifyFolder&) = delete;
    DarwinNotifyFolder& operator=(const DarwinNotifyFolder&) = delete;

    // The device root the folder belongs to, and the folder's host path.
    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& path() const { return path_; }
    // True while the folder is still the one at its path (not removed or replaced) and
    // the device root is still the one it was opened for.
    bool isCurrent() const;

    // Sends the name to every socket in the folder but `skipSocket` (a socket file
    // name), removing the sockets nobody listens on. Gives how many received it.
    size_t send(std::string_view name, std::string_view skipSocket = {}) const;
    // Datagrams this process did not deliver because the receiver's queue was full.
    static uint64_t lostToFullQueues();

    // A new datagram socket bound under a fresh name in the folder (mode 0600): the
    // socket's descriptor and the file name.
    struct BoundSocket {
        int descriptor;
        std::string name;
    };
    Result<BoundSocket> bindSocket() const;
    void removeSocket(const std::string& name) const;

    // The payload of one datagram, and the name it carries (empty when it is not one of
    // ours or the name is not valid).
    static std::string encode(std::string_view name);
    static std::string decode(std::string_view payload);

private:
    DarwinNotifyFolder(std::filesystem::path root, std::filesystem::path path, int descriptor);

    std::filesystem::path root_;
    std::filesystem::path path_;
    int folder_;  // an open descriptor of the folder itself
    static std::atomic<uint64_t> lostToFullQueues_;
};

}  // namespace ovp
