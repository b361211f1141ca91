// OvPPreferenceFile: preference files read once per change and saved by merging under the
// store's lock (see the header).
#include "src/core/OvPPreferenceFile.h"

#include <sys/stat.h>

#include <atomic>
#include <map>
#include <mutex>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {
namespace {

// What identifies one version of a file on disk.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

struct CachedFile {
    FileStamp stamp;
    OvPPreferenceFile::Snapshot content;
};

// Pages of a bundle use a handful of domains; the bound keeps a long session from hoarding.
constexpr size_t kMaximumCachedFiles = 64;

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, CachedFile>& cachedFiles() {
    static std::map<std::string, CachedFile> files;
    return files;
}
std::atomic<size_t> parses{0};

const OvPPreferenceFile::Snapshot& emptySnapshot() {
    static const OvPPreferenceFile::Snapshot empty = std::make_shared<const Dictionary>();
    return empty;
}

void remember(const std::string& path, const FileStamp& stamp, const OvPPreferenceFile::Snapshot& content) {
    std::lock_guard lock(cacheMutex());
    auto& files = cachedFiles();
    if (files.size() >= kMaximumCachedFiles && !files.contains(path)) files.clear();
    files[path] = CachedFile{stamp, content};
}

}  // namespace

std::string OvPPreferenceFile::devicePathForDomain(std::string_view domain) {
    std::string path("/User/Library/Preferences/");
    path.append(domain).append(".plist");
    return path;
}

bool OvPPreferenceFile::isValidDomain(std::string_view domain) { return PreferenceStore::isValidDomain(domain); }

OvPPreferenceFile::Snapshot OvPPreferenceFile::read(std::string_view domain) {
    auto hostPath = PreferenceStore::pathForDomain(domain);
    if (!hostPath) return emptySnapshot();
    const std::string path = hostPath->string();
    const auto before = stampOf(path);
    if (!before) return emptySnapshot();
    {
        std::lock_guard lock(cacheMutex());
        auto found = cachedFiles().find(path);
        if (found != cachedFiles().end() && found->second.stamp == *before) return found->second.content;
    }
    auto bytes = FileSystem::readFile(path, PreferenceStore::kMaxFileSize);
    if (!bytes) return emptySnapshot();
    ++parses;
    auto parsed = PropertyList::read(*bytes);
    Snapshot content = emptySnapshot();
    if (parsed && parsed->isDictionary()) content = std::make_shared<const Dictionary>(*parsed->asDictionary());
    // Kept only when the file did not change while it was read; otherwise the next read parses again.
    if (stampOf(path) == before) remember(path, *before, content);
    return content;
}

Result<OvPPreferenceFile::Snapshot> OvPPreferenceFile::save(std::string_view domain, const Dictionary& settings,
                                                             const std::set<std::string>& changedKeys) {
    Dictionary written;
    auto status = PreferenceStore::update(domain, [&](Dictionary& current) {
        for (const auto& key : changedKeys) {
            const Value* value = settings.find(key);
            if (value && !value->isNull()) {
                current.set(key, *value);
            } else {
                current.remove(key);
            }
        }
        written = current;
        return true;
    });
    if (!status) return status.error();
    return Snapshot(std::make_shared<const Dictionary>(std::move(written)));
}

void OvPPreferenceFile::clearReadCache() {
    std::lock_guard lock(cacheMutex());
    cachedFiles().clear();
}

size_t OvPPreferenceFile::parseCount() { return parses.load(); }

}  // namespace ovp
