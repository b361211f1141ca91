// The preference files of the system preference store, under an advisory lock.
#include "platform/foundation/defaults/PreferenceStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {

namespace {

constexpr std::string_view kSuffix = ".plist";
constexpr std::string_view kLockSuffix = ".plist.lock";
// A file name's limit less the lock file's extra characters ("." and kLockSuffix).
constexpr size_t kMaxDomainLength = 255 - 1 - kLockSuffix.size();

Error domainError(std::string_view domain) {
    return Error(kPOSIXErrorDomain, EINVAL, "preference domain \"" + std::string(domain) + "\" is not a valid name");
}

// Holds the domain's lock file exclusively for its lifetime.
class DomainLock {
public:
    explicit DomainLock(const std::filesystem::path& lockPath) {
        descriptor_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor_ < 0) {
            error_ = errno;
            return;
        }
        while (::flock(descriptor_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            ::close(descriptor_);
            descriptor_ = -1;
            return;
        }
    }
    ~DomainLock() {
        if (descriptor_ >= 0) ::close(descriptor_);  // closing releases the lock
    }
    DomainLock(const DomainLock&) = delete;
    DomainLock& operator=(const DomainLock&) = delete;

    bool held() const { return descriptor_ >= 0; }
    int error() const { return error_; }

private:
    int descriptor_ = -1;
    int error_ = 0;
};

// The dictionary of the file at `path`; `existed` tells whether there was a file.
Result<Dictionary> readDictionary(const std::filesystem::path& path, bool* existed) {
    if (existed) *existed = false;
    if (!FileSystem::entryExists(path)) return Dictionary{};
    if (existed) *existed = true;
    auto bytes = FileSystem::readFile(path, PreferenceStore::kMaxFileSize);
    if (!bytes) return bytes.error();
    auto value = PropertyList::read(*bytes);
    if (!value) {
        return Error(value.error().domain, value.error().code,
                     "preference file " + path.string() + " is unreadable: " + value.error().description);
    }
    if (!value->isDictionary()) {
        return Error(kCocoaErrorDomain, kPropertyListReadCorruptError,
                     "preference file " + path.string() + " holds a " + value->typeName() + ", not a dictionary");
    }
    return std::move(*value->asDictionary());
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

Result<Dictionary> PreferenceStore::read(std::string_view domain) {
    auto path = pathForDomain(domain);
    if (!path) return path.error();
    return readDictionary(*path, nullptr);
}

Status PreferenceStore::update(std::string_view domain, const std::function<bool(Dictionary&)>& change) {
    auto path = pathForDomain(domain);
    if (!path) return path.error();
    auto folder = path->parent_path();
    if (auto made = FileSystem::createDirectories(folder); !made) return made.error();

    std::string lockName(".");
    lockName.append(domain).append(kLockSuffix);
    DomainLock lock(folder / lockName);
    if (!lock.held()) return FileSystem::posixError(lock.error(), "cannot lock the preference file", *path);

    bool existed = false;
    auto settings = readDictionary(*path, &existed);
    if (!settings) return settings.error();
    const bool changed = change && change(*settings);
    if (existed && !changed) return success();

    auto bytes = PropertyList::write(Value(std::move(*settings)), PropertyListFormat::Binary);
    if (!bytes) return bytes.error();
    return FileSystem::writeFileAtomically(*path, *bytes);
}

Status PreferenceStore::setValue(std::string_view domain, const std::string& key, const Value& value) {
    return update(domain, [&](Dictionary& settings) {
        if (value.isNull()) return settings.remove(key);
        const Value* existing = settings.find(key);
        if (existing && existing->sameAs(value)) return false;
        settings.set(key, value);
        return true;
    });
}

}  // namespace ovp
