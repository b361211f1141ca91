// The preference files of the system preference store, under an advisory lock.
#include "platform/foundation/defaults/PreferenceStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileDescriptor.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {

namespace {

namespace fs = std::filesystem;
using Snapshot = PreferenceStore::Snapshot;

constexpr std::string_view kSuffix = ".plist";
constexpr std::string_view kLockSuffix = ".plist.lock";
// A file name's limit less the lock file's extra characters ("." and kLockSuffix).
constexpr size_t kMaxDomainLength = 255 - 1 - kLockSuffix.size();
// How many set-aside names are tried before a change gives up.
constexpr int kMaximumSetAsideNames = 100;
// How many folder entries the search for stale temporary files looks at per change.
constexpr size_t kMaximumScannedEntries = 10000;
// Pages of a bundle use a handful of domains; the bound keeps a long session from hoarding.
constexpr size_t kMaximumCachedFiles = 64;

std::atomic<int64_t> lockWaitMilliseconds{30000};
std::atomic<size_t> parses{0};
std::atomic<size_t> writes{0};

Error domainError(std::string_view domain) {
    return Error(kPOSIXErrorDomain, EINVAL, "preference domain \"" + std::string(domain) + "\" is not a valid name");
}

using Descriptor = FileDescriptor;

// What identifies one version of a file on disk.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const struct stat& status) {
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

struct CachedFile {
    FileStamp stamp;
    Snapshot content;
};

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, CachedFile>& cachedFiles() {
    static std::map<std::string, CachedFile> files;
    return files;
}

Snapshot cached(const std::string& path, const FileStamp& stamp) {
    std::lock_guard lock(cacheMutex());
    auto found = cachedFiles().find(path);
    return found != cachedFiles().end() && found->second.stamp == stamp ? found->second.content : nullptr;
}

void remember(const std::string& path, const FileStamp& stamp, const Snapshot& content) {
    std::lock_guard lock(cacheMutex());
    auto& files = cachedFiles();
    if (files.size() >= kMaximumCachedFiles && !files.contains(path)) files.clear();
    files[path] = CachedFile{stamp, content};
}

const Snapshot& emptySnapshot() {
    static const Snapshot empty = std::make_shared<const Dictionary>();
    return empty;
}

// What a look at a domain's path found.
struct LoadedFile {
    enum class Kind { Missing, Content, Unreadable } kind = Kind::Missing;
    Snapshot content;  // for Content
    Error problem;     // for Unreadable: why it does not read as a dictionary
};

std::string kindOfEntry(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

Error notARegularFile(const fs::path& path, mode_t mode) {
    return Error(kPOSIXErrorDomain, S_ISDIR(mode) ? EISDIR : EINVAL,
                 "preference file " + path.string() + " is " + kindOfEntry(mode) + ", not a regular file");
}

LoadedFile unreadable(const fs::path& path, const std::string& why, int code = kPropertyListReadCorruptError) {
    LoadedFile loaded;
    loaded.kind = LoadedFile::Kind::Unreadable;
    loaded.problem = Error(kCocoaErrorDomain, code, "preference file " + path.string() + " " + why);
    return loaded;
}

// Looks at the domain's file without ever waiting on what is there: the status first (a
// FIFO or a device is refused before it is opened), then a non-blocking open whose own
// status is checked again, since the entry may change in between.
Result<LoadedFile> loadFile(const fs::path& path) {
    const std::string name = path.string();
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        const int code = errno;
        struct stat link {};
        if ((code == ENOENT || code == ELOOP) && ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return unreadable(path, "is a link to nothing readable");
        }
        if (code == ENOENT) return LoadedFile{};
        return FileSystem::posixError(code, "cannot read the preference file", path);
    }
    if (!S_ISREG(status.st_mode)) return notARegularFile(path, status.st_mode);
    if (Snapshot known = cached(name, stampOf(status))) return LoadedFile{LoadedFile::Kind::Content, known, {}};

    Descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        if (errno == ENOENT) return LoadedFile{};
        return FileSystem::posixError(errno, "cannot read the preference file", path);
    }
    if (::fstat(fd.get(), &status) != 0) return FileSystem::posixError(errno, "cannot read the preference file", path);
    if (!S_ISREG(status.st_mode)) return notARegularFile(path, status.st_mode);
    const FileStamp stamp = stampOf(status);
    if (Snapshot known = cached(name, stamp)) return LoadedFile{LoadedFile::Kind::Content, known, {}};
    if (static_cast<uint64_t>(status.st_size) > PreferenceStore::kMaxFileSize) {
        return unreadable(path, "is larger than the store reads", EFBIG);
    }

    Bytes bytes;
    bytes.reserve(static_cast<size_t>(status.st_size));
    uint8_t buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return FileSystem::posixError(errno, "cannot read the preference file", path);
        }
        if (count == 0) break;
        if (static_cast<size_t>(count) > PreferenceStore::kMaxFileSize - bytes.size()) {
            return unreadable(path, "is larger than the store reads", EFBIG);
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ++parses;
    auto value = PropertyList::read(bytes);
    if (!value) return unreadable(path, "is unreadable: " + value.error().description, value.error().code);
    if (!value->isDictionary()) return unreadable(path, std::string("holds a ") + value->typeName() + ", not a dictionary");
    Snapshot content = std::make_shared<const Dictionary>(std::move(*value->asDictionary()));
    // Kept only when the file did not change while it was read; otherwise the next read parses again.
    struct stat after {};
    if (::fstat(fd.get(), &after) == 0 && stampOf(after) == stamp) remember(name, stamp, content);
    return LoadedFile{LoadedFile::Kind::Content, std::move(content), {}};
}

// Holds the domain's lock file exclusively for its lifetime. The lock file is opened without
// following a link and without blocking, and must be a regular file.
class DomainLock {
public:
    explicit DomainLock(const fs::path& lockPath) {
        descriptor_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        if (descriptor_ < 0) {
            error_ = errno;
            return;
        }
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
            error_ = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
            release();
            return;
        }
        // Waits in short, growing steps rather than in flock itself, so that a writer that
        // stopped while holding the lock stalls a change for a bounded time only.
        const auto deadline = std::chrono::steady_clock::now() + PreferenceStore::lockWait();
        auto pause = std::chrono::microseconds(100);
        while (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                error_ = errno == EWOULDBLOCK ? ETIMEDOUT : errno;
                release();
                return;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
        }
    }
    ~DomainLock() { release(); }  // closing releases the lock
    DomainLock(const DomainLock&) = delete;
    DomainLock& operator=(const DomainLock&) = delete;

    bool held() const { return descriptor_ >= 0; }
    int error() const { return error_; }

private:
    void release() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }

    int descriptor_ = -1;
    int error_ = 0;
};

// The temporary files that atomic writes of `fileName` create (see FileSystem).
std::string temporaryPrefix(const std::string& fileName) { return "." + fileName.substr(0, 200) + ".tmp-"; }

bool isTemporaryName(std::string_view name, const std::string& prefix) {
    if (name.size() != prefix.size() + 16 || name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Removes the stale temporary files of one preference file; runs under its domain's lock.
void removeStaleTemporaries(const fs::path& path) {
    const std::string prefix = temporaryPrefix(path.filename().string());
    const fs::path folder = path.parent_path();
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return;
    const time_t now = ::time(nullptr);
    size_t seen = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (++seen > kMaximumScannedEntries) break;
        if (!isTemporaryName(entry->d_name, prefix)) continue;
        struct stat status {};
        if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || now - status.st_mtim.tv_sec < PreferenceStore::kStaleTemporarySeconds) continue;
        ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::closedir(directory);
}

// Renames what is at `path` (a file or a link) to the first free set-aside name.
Status setAside(const fs::path& path) {
    for (int attempt = 1; attempt <= kMaximumSetAsideNames; ++attempt) {
        fs::path aside = path;
        aside += std::string(PreferenceStore::kSetAsideSuffix);
        if (attempt > 1) aside += "-" + std::to_string(attempt);
        auto renamed = FileSystem::renameWithoutReplacing(path, aside);
        if (renamed) return success();
        if (renamed.error().code != EEXIST) return renamed.error();
    }
    return FileSystem::posixError(EEXIST, "cannot set aside the unreadable preference file", path);
}

}  // namespace

bool PreferenceStore::isValidDomain(std::string_view domain) {
    if (domain.empty() || domain.size() > kMaxDomainLength) return false;
    return domain.find('/') == std::string_view::npos && domain.find("..") == std::string_view::npos &&
           domain.find('\0') == std::string_view::npos;
}

Result<std::filesystem::path> PreferenceStore::pathForDomain(std::string_view domain) {
    if (!isValidDomain(domain)) return domainError(domain);
    return DeviceRoot::hostPath(std::string(kPreferencesFolder) + "/" + std::string(domain) + std::string(kSuffix));
}

Result<PreferenceStore::Snapshot> PreferenceStore::readShared(std::string_view domain) {
    auto path = pathForDomain(domain);
    if (!path) return path.error();
    auto loaded = loadFile(*path);
    if (!loaded) return loaded.error();
    switch (loaded->kind) {
        case LoadedFile::Kind::Missing: return emptySnapshot();
        case LoadedFile::Kind::Unreadable: return loaded->problem;
        case LoadedFile::Kind::Content: break;
    }
    return loaded->content;
}

Result<Dictionary> PreferenceStore::read(std::string_view domain) {
    auto shared = readShared(domain);
    if (!shared) return shared.error();
    return **shared;
}

Result<PreferenceStore::Snapshot> PreferenceStore::edit(
    std::string_view domain, const std::function<std::optional<Dictionary>(const Dictionary&)>& edit) {
    auto path = pathForDomain(domain);
    if (!path) return path.error();
    auto folder = path->parent_path();
    if (auto made = FileSystem::createDirectories(folder); !made) return made.error();

    std::string lockName(".");
    lockName.append(domain).append(kLockSuffix);
    DomainLock lock(folder / lockName);
    if (lock.error() == ETIMEDOUT) {
        return Error(kPOSIXErrorDomain, ETIMEDOUT,
                     "preference file " + path->string() + " stays locked by another writer (waited " +
                         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(lockWait()).count()) + " s)");
    }
    if (!lock.held()) return FileSystem::posixError(lock.error(), "cannot lock the preference file", *path);

    auto loaded = loadFile(*path);
    if (!loaded) return loaded.error();
    removeStaleTemporaries(*path);
    if (loaded->kind == LoadedFile::Kind::Unreadable) {
        if (auto aside = setAside(*path); !aside) return aside.error();
    }
    const bool existed = loaded->kind == LoadedFile::Kind::Content;
    const Snapshot& current = existed ? loaded->content : emptySnapshot();
    std::optional<Dictionary> changed = edit ? edit(*current) : std::nullopt;
    if (!changed && existed) return current;

    Snapshot content = changed ? std::make_shared<const Dictionary>(std::move(*changed)) : current;
    auto bytes = PropertyList::write(Value(*content), PropertyListFormat::Binary);
    if (!bytes) return bytes.error();
    if (auto written = FileSystem::writeFileAtomically(*path, *bytes); !written) return written.error();
    ++writes;
    // Under the lock no other writer renames onto the file: what is there now is what was written.
    struct stat status {};
    if (::stat(path->c_str(), &status) == 0 && S_ISREG(status.st_mode)) remember(path->string(), stampOf(status), content);
    return content;
}

Status PreferenceStore::update(std::string_view domain, const std::function<bool(Dictionary&)>& change) {
    auto edited = edit(domain, [&](const Dictionary& current) -> std::optional<Dictionary> {
        Dictionary copy = current;
        if (change && change(copy)) return copy;
        return std::nullopt;
    });
    if (!edited) return edited.error();
    return success();
}

Status PreferenceStore::setValue(std::string_view domain, const std::string& key, const Value& value) {
    auto edited = edit(domain, [&](const Dictionary& current) -> std::optional<Dictionary> {
        // Look before copying: setting a value the key already has changes nothing.
        const Value* existing = current.find(key);
        if (value.isNull() ? existing == nullptr : existing && existing->sameAs(value)) return std::nullopt;
        Dictionary copy = current;
        if (value.isNull()) {
            copy.remove(key);
        } else {
            copy.set(key, value);
        }
        return copy;
    });
    if (!edited) return edited.error();
    return success();
}

std::chrono::milliseconds PreferenceStore::lockWait() { return std::chrono::milliseconds(lockWaitMilliseconds.load()); }

void PreferenceStore::setLockWait(std::chrono::milliseconds wait) { lockWaitMilliseconds = wait.count(); }

size_t PreferenceStore::parseCount() { return parses.load(); }
size_t PreferenceStore::writeCount() { return writes.load(); }

void PreferenceStore::forgetParsedFiles() {
    std::lock_guard lock(cacheMutex());
    cachedFiles().clear();
}

}  // namespace ovp
