// The shared policy answers file (see the header).
#include "src/core/OvPPolicyAgreements.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {
namespace {

// Threads of one process take turns here; flock makes processes take turns.
std::mutex processLock;

// Takes no lock itself. store calls it while holding both locks; read calls it with none and
// relies on the file being replaced atomically, so it sees either the old answers or the new ones.
Dictionary readAt(const std::filesystem::path& path) {
    auto content = PropertyList::readFile(path);
    if (!content || !content->isDictionary()) return Dictionary();
    return *content->asDictionary();
}

}  // namespace

Dictionary OvPPolicyAgreements::read() {
    auto path = DeviceRoot::hostPath(kAgreementsPath);
    return path ? readAt(*path) : Dictionary();
}

// Callers must tell an empty result, meaning no answer yet, from one holding false, meaning the
// bundle disagreed.
std::optional<bool> OvPPolicyAgreements::answerOf(const std::string& bundleIdentifier) {
    if (bundleIdentifier.empty()) return std::nullopt;
    const Dictionary answers = read();
    const Value entry = answers.get(bundleIdentifier);
    if (entry.isNull()) return std::nullopt;
    return entry.boolValue();
}

Status OvPPolicyAgreements::store(const std::string& bundleIdentifier, bool agreed) {
    if (bundleIdentifier.empty()) {
        return Error(kPOSIXErrorDomain, EINVAL, "a policy answer needs the bundle's identifier");
    }
    auto path = DeviceRoot::hostPath(kAgreementsPath);
    if (!path) return path.error();
    // The lock file lives in this folder too, and O_CREAT makes no folders, so this has to come
    // before the open.
    if (auto made = FileSystem::createDirectories(path->parent_path()); !made) return made.error();

    std::lock_guard hold(processLock);
    // The lock is a file of its own because an atomic write normally puts a new file in place of
    // the old one, and a lock on the answers file would stay with the replaced one.
    const auto lockPath = path->parent_path() / ".ovp_policy_agreements.lock";
    int lockFile = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lockFile < 0) return FileSystem::posixError(errno, "cannot open the lock", lockPath);
    // A signal can interrupt the wait for another process; the wait then starts again.
    while (::flock(lockFile, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Read only once the lock is held: if two processes both read {} first and then stored a and
    // b, the later write would drop the earlier answer.
    Dictionary answers = readAt(*path);
    answers.set(bundleIdentifier, Value(agreed));
    // Failures from here on are kept in written instead of returned, so the unlock and close below
    // run on every path.
    Status written = success();
    auto bytes = PropertyList::write(Value(std::move(answers)), PropertyListFormat::Xml);
    if (!bytes) {
        written = bytes.error();
    } else {
        written = FileSystem::writeFileAtomically(*path, *bytes);
    }
    ::flock(lockFile, LOCK_UN);
    ::close(lockFile);
    return written;
}

}  // namespace ovp
