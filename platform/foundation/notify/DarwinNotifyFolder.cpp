// The private folder of per-process datagram sockets that carries Darwin notifications.
#include "platform/foundation/notify/DarwinNotifyFolder.h"

#include <dirent.h>
#include <poll.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"

namespace ovp {

namespace {

// Carries a notification name between processes as one datagram per receiver. Each listener binds
// a randomly named socket file in a folder private to the user; a post lists that folder and sends
// the prefixed name to the sockets in it, so receivers need no other registration. The folder
// object holds an open descriptor, through which files are listed, checked and unlinked. Posting
// also cleans up, unlinking sockets that refuse a connection. What a post learns about full queues
// is kept for the whole process, across folder objects.
constexpr std::string_view kMagic = "ovp-notify1:";
constexpr std::string_view kSocketSuffix = ".sock";
// How long one post waits for a receiver whose queue is full, and how long a receiver that
// stayed full is then skipped.
constexpr int kFullQueueWaitMilliseconds = 50;
// Receivers are waited for in turn: ten stuck ones can cost a post about 10 x 50 = 500 ms, after
// which posts in the next 5 seconds do not wait for them.
constexpr auto kSkipStuckReceiverFor = std::chrono::seconds(5);

// The receivers this process found stuck, by socket path, with the time they are skipped until.
class StuckReceivers {
public:
    // An expired entry is erased on lookup, so the receiver gets the full wait again. The steady
    // clock keeps changes of the system time from stretching or cutting the period.
    bool skips(const std::string& receiver) {
        std::lock_guard lock(mutex_);
        auto found = until_.find(receiver);
        if (found == until_.end()) return false;
        if (std::chrono::steady_clock::now() < found->second) return true;
        until_.erase(found);
        return false;
    }
    void skip(const std::string& receiver) {
        std::lock_guard lock(mutex_);
        // Clearing also forgets receivers still stuck, which costs no more than another wait for
        // each. The map therefore never exceeds 1025 entries.
        if (until_.size() > 1024) until_.clear();  // stale entries of receivers long gone
        until_[receiver] = std::chrono::steady_clock::now() + kSkipStuckReceiverFor;
    }
    void forget(const std::string& receiver) {
        std::lock_guard lock(mutex_);
        until_.erase(receiver);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::chrono::steady_clock::time_point> until_;
};

// Shared by all folder objects, which is why entries are keyed by full socket path and not by file
// name alone.
StuckReceivers& stuckReceivers() {
    static StuckReceivers receivers;
    return receivers;
}

Error folderError(int code, const std::string& what, const std::filesystem::path& path) {
    return FileSystem::posixError(code, what, path);
}

// Joins the process id and 64 generated bits as 16 hex digits, as in 4242-00000000000000ff.sock.
// The generator is shared by the process's threads and is not thread-safe, hence the mutex. A
// forked child inherits the generator's state, but its process id keeps the names apart.
std::string uniqueSocketName() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    uint64_t number;
    {
        std::lock_guard lock(mutex);
        number = generator();
    }
    char text[64];
    std::snprintf(text, sizeof text, "%ld-%016llx", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(number));
    return std::string(text) + std::string(kSocketSuffix);
}

// The address of a socket file in the folder. A deep device root makes a path longer
// than a socket address holds; the folder is then reached through its open descriptor.
bool socketAddress(const std::filesystem::path& folderPath, int folder, const std::string& name,
                   sockaddr_un& address, socklen_t& length) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string full = (folderPath / name).string();
    if (full.size() >= sizeof address.sun_path) {
        // With descriptor 7 and a 26-character socket name this gives 16 + 26 = 42 characters,
        // however deep the device root lies. The path holds only in this process and while the
        // descriptor is open, so it is made anew for each bind or connect.
        full = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
        if (full.size() >= sizeof address.sun_path) return false;
    }
    std::memcpy(address.sun_path, full.data(), full.size());
    // Counts the family field, the path and its closing NUL, which the memset above has already
    // put there; both size checks use >= to leave room for it.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + full.size() + 1);
    return true;
}

}  // namespace

bool DarwinNotifyFolder::isValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    // The length 3 is explicit because the set begins with a NUL, at which a plain C string would
    // end and match nothing.
    return name.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

// Makes a name fit for one line of text: a tab becomes \x09, and a name of 150 bytes shows its
// first 100 followed by dots. Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
std::string DarwinNotifyFolder::quotedName(std::string_view name) {
    constexpr size_t kShown = 100;
    std::string quoted = "\"";
    for (char character : name.substr(0, kShown)) {
        auto byte = static_cast<unsigned char>(character);
        if (byte == '\n') {
            quoted += "\\n";
        } else if (byte == '\r') {
            quoted += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            quoted += escaped;
        } else {
            quoted += character;
        }
    }
    quoted += name.size() > kShown ? "...\"" : "\"";
    return quoted;
}

std::string DarwinNotifyFolder::encode(std::string_view name) {
    std::string payload(kMagic);
    payload += name;
    return payload;
}

// Returns an empty string for a payload without the prefix or with an invalid name. That cannot be
// mistaken for a name, since an empty one is invalid too.
std::string DarwinNotifyFolder::decode(std::string_view payload) {
    if (payload.substr(0, kMagic.size()) != kMagic) return {};
    std::string_view name = payload.substr(kMagic.size());
    return isValidName(name) ? std::string(name) : std::string();
}

Result<std::shared_ptr<DarwinNotifyFolder>> DarwinNotifyFolder::open() {
    auto root = DeviceRoot::root();
    auto path = DeviceRoot::hostPath(kDevicePath);
    if (!path) return path.error();
    if (auto made = FileSystem::createDirectories(path->parent_path()); !made) return made.error();
    // An existing folder is fine, whoever created it first; what it really is gets checked below
    // on the opened descriptor.
    if (::mkdir(path->c_str(), 0700) != 0 && errno != EEXIST) {
        return folderError(errno, "cannot create the notification folder", *path);
    }
    // O_NOFOLLOW refuses a symbolic link in the folder's place, and O_DIRECTORY anything that is
    // not a directory. The owner and mode checks then use this descriptor, so they apply to the
    // very folder that is used later, even if the path is changed in between.
    int descriptor = ::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return folderError(errno, "cannot open the notification folder", *path);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(descriptor);
        return folderError(EACCES, "refusing a notification folder of another user", *path);
    }
    // Only this user may reach the sockets.
    if ((info.st_mode & 077) != 0 && ::fchmod(descriptor, 0700) != 0) {
        int code = errno;
        ::close(descriptor);
        return folderError(code, "cannot make the notification folder private", *path);
    }
    return std::shared_ptr<DarwinNotifyFolder>(new DarwinNotifyFolder(std::move(root), std::move(*path), descriptor));
}

DarwinNotifyFolder::DarwinNotifyFolder(std::filesystem::path root, std::filesystem::path path, int descriptor)
    : root_(std::move(root)), path_(std::move(path)), folder_(descriptor) {}

DarwinNotifyFolder::~DarwinNotifyFolder() { ::close(folder_); }

// On success the descriptor belongs to the caller, along with the name needed for removeSocket.
// Only a name already taken is tried again, up to eight times in all; other errors end the loop at
// once.
Result<DarwinNotifyFolder::BoundSocket> DarwinNotifyFolder::bindSocket() const {
    int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) return folderError(errno, "cannot create a notification socket in", path_);
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = uniqueSocketName();
        sockaddr_un address;
        socklen_t length = 0;
        if (!socketAddress(path_, folder_, name, address, length)) {
            // Set by hand, as no system call failed here, so that the shared error exit below
            // reports the right cause.
            errno = ENAMETOOLONG;
            break;
        }
        if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            ::fchmodat(folder_, name.c_str(), 0600, 0);
            return BoundSocket{descriptor, std::move(name)};
        }
        if (errno != EADDRINUSE) break;
    }
    // Saved before close, which may overwrite errno.
    int code = errno;
    ::close(descriptor);
    return folderError(code, "cannot bind a notification socket in", path_);
}

// Compares device and inode as well as the root, so a folder that was deleted and created again
// under the same path counts as another one. Sockets bound in the old folder would not be found by
// new posts. The open descriptor keeps the old inode from being reused meanwhile.
bool DarwinNotifyFolder::isCurrent() const {
    if (DeviceRoot::root() != root_) return false;
    struct stat opened {};
    struct stat named {};
    return ::fstat(folder_, &opened) == 0 && ::lstat(path_.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

void DarwinNotifyFolder::removeSocket(const std::string& name) const { ::unlinkat(folder_, name.c_str(), 0); }

std::atomic<uint64_t> DarwinNotifyFolder::lostToFullQueues_{0};

uint64_t DarwinNotifyFolder::lostToFullQueues() { return lostToFullQueues_.load(); }

// Returns how many receivers took the datagram; 0 also stands for an invalid name or an unreadable
// folder. The names are collected before anything is sent, so unlinking dead sockets does not
// disturb the directory reading, and a slow receiver does not keep it open.
size_t DarwinNotifyFolder::send(std::string_view name, std::string_view skipSocket) const {
    if (!isValidName(name)) return 0;
    std::vector<std::string> sockets;
    // A descriptor of its own: a dup would share the reading position with other posts.
    int listing = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return 0;
    DIR* folder = ::fdopendir(listing);
    if (!folder) {
        ::close(listing);
        return 0;
    }
    while (dirent* entry = ::readdir(folder)) {
        std::string_view file(entry->d_name);
        // A file called just .sock is passed over too. An empty skipSocket matches no entry and so
        // excludes none.
        if (file.size() <= kSocketSuffix.size() || !file.ends_with(kSocketSuffix) || file == skipSocket) continue;
        sockets.emplace_back(file);
    }
    ::closedir(folder);

    const std::string payload = encode(name);
    size_t delivered = 0;
    for (const auto& socketName : sockets) {
        struct stat info {};
        // Checked without following links, so that only real sockets in this folder are connected
        // to.
        if (::fstatat(folder_, socketName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(info.st_mode)) {
            continue;
        }
        sockaddr_un address;
        socklen_t length = 0;
        if (!socketAddress(path_, folder_, socketName, address, length)) continue;
        int descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0) break;
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            // Nobody listens there: its process died without removing it.
            if (errno == ECONNREFUSED) removeSocket(socketName);
            ::close(descriptor);
            continue;
        }
        const std::string receiver = (path_ / socketName).string();
        // A receiver marked as stuck still gets one attempt, only without the wait. If that
        // succeeds, the mark is removed and later posts wait for it again.
        const bool skipped = stuckReceivers().skips(receiver);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFullQueueWaitMilliseconds);
        for (;;) {
            // The descriptor itself is blocking, so MSG_DONTWAIT is what keeps a full queue from
            // holding the post beyond the deadline; MSG_NOSIGNAL turns a broken connection into an
            // error instead of SIGPIPE.
            ssize_t sent = ::send(descriptor, payload.data(), payload.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent == static_cast<ssize_t>(payload.size())) {
                ++delivered;
                if (skipped) stuckReceivers().forget(receiver);
                break;
            }
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The receiver's queue is full. A live one drains it within moments, so wait a
                // little, once; one that did not is skipped for a while (posts to it are lost
                // at once, counted) so that a stuck process does not hold up every post.
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
                // The deadline is fixed before the loop, so repeated wakeups share one 50 ms
                // budget: after 30 ms the next poll gets at most 20. Less than a whole millisecond
                // left counts as none.
                if (!skipped && left.count() > 0) {
                    pollfd waiting{descriptor, POLLOUT, 0};
                    ::poll(&waiting, 1, static_cast<int>(left.count()));
                    continue;
                }
                if (!skipped) stuckReceivers().skip(receiver);
                // Counts one loss per receiver and post, so a post that finds three full queues
                // adds 3.
                lostToFullQueues_.fetch_add(1);
                break;
            }
            // The receiver may close its socket between connect and send; its file is then as dead
            // as one that refused the connection.
            if (sent < 0 && errno == ECONNREFUSED) removeSocket(socketName);
            break;
        }
        ::close(descriptor);
    }
    return delivered;
}

}  // namespace ovp
