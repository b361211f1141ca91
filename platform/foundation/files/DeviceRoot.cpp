// DeviceRoot: maps device paths under the host folder that stands for the device's "/",
// refusing every path that would lead outside it.
#include "platform/foundation/files/DeviceRoot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/foundation/files/FileSystem.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it gives ELOOP.
constexpr int kMaximumLinks = 40;

std::mutex& rootMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<fs::path>& chosenRoot() {
    static std::optional<fs::path> root;
    return root;
}

// The real location of a root that exists, kept so that each mapping need not resolve it
// again; a root that does not exist yet is resolved on every call.
struct ResolvedRoot {
    fs::path root;
    fs::path real;
};

std::optional<ResolvedRoot>& resolvedRoot() {
    static std::optional<ResolvedRoot> resolved;
    return resolved;
}

// Device folders served from host folders of their own (setOverlay), deepest first.
struct Overlay {
    std::vector<std::string> folder;  // the device folder's components, as hostPath reads them
    fs::path host;
    fs::path real;  // where the host folder really is
};

std::vector<Overlay>& overlays() {
    static std::vector<Overlay> list;
    return list;
}

fs::path realLocationOfRoot(const fs::path& root) {
    {
        std::lock_guard lock(rootMutex());
        if (resolvedRoot() && resolvedRoot()->root == root) return resolvedRoot()->real;
    }
    std::error_code error;
    fs::path real = fs::canonical(root, error);
    if (!error) {
        std::lock_guard lock(rootMutex());
        resolvedRoot() = ResolvedRoot{root, real};
        return real;
    }
    real = fs::weakly_canonical(root, error);
    return error ? root : real;
}

Error pathError(int code, std::string_view devicePath, const std::string& reason) {
    return Error(kPOSIXErrorDomain, code, "device path \"" + std::string(devicePath) + "\" " + reason);
}

std::vector<std::string> splitComponents(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool isWithin(const fs::path& folder, const fs::path& candidate) {
    auto folderPart = folder.begin();
    auto candidatePart = candidate.begin();
    for (; folderPart != folder.end(); ++folderPart, ++candidatePart) {
        if (folderPart->empty()) continue;  // the empty last element of a trailing slash
        if (candidatePart == candidate.end() || *candidatePart != *folderPart) return false;
    }
    return true;
}

// Where the host really puts `relative` under `realRoot`, following symbolic links the way
// the kernel does (absolute targets start again at the host's "/"). Past the first missing
// component the rest is applied as text, since nothing there can be a link yet.
Result<fs::path> realLocation(const fs::path& realRoot, const std::vector<std::string>& relative,
                              std::string_view devicePath) {
    std::deque<std::string> pending(relative.begin(), relative.end());
    fs::path current = realRoot;
    bool missing = false;
    int links = 0;
    while (!pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current.parent_path();
            continue;
        }
        fs::path next = current / part;
        if (missing) {
            current = std::move(next);
            continue;
        }
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) {
                int code = errno;
                return pathError(code, devicePath, "cannot be checked: " + std::system_category().message(code));
            }
            missing = true;
            current = std::move(next);
            continue;
        }
        if (!S_ISLNK(info.st_mode)) {
            current = std::move(next);
            continue;
        }
        if (++links > kMaximumLinks) return pathError(ELOOP, devicePath, "has too many symbolic links");
        std::string target(PATH_MAX, '\0');
        ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
        if (length < 0) {
            int code = errno;
            return pathError(code, devicePath, "has an unreadable link: " + std::system_category().message(code));
        }
        target.resize(static_cast<size_t>(length));
        if (!target.empty() && target.front() == '/') current = "/";
        auto targetParts = splitComponents(target);
        pending.insert(pending.begin(), targetParts.begin(), targetParts.end());
    }
    return current;
}

// The components of an absolute device path below "/": ".", ".." and repeated slashes applied
// to the text, and "/User" as the link it is on a device.
Result<std::vector<std::string>> deviceComponents(std::string_view devicePath) {
    if (devicePath.empty()) return pathError(EINVAL, devicePath, "is empty");
    if (devicePath.find('\0') != std::string_view::npos) return pathError(EINVAL, devicePath, "contains NUL");
    if (devicePath.front() != '/') return pathError(EINVAL, devicePath, "is not absolute");
    std::vector<std::string> relative;
    for (auto& part : splitComponents(devicePath)) {
        if (part == ".") continue;
        if (part == "..") {
            if (relative.empty()) return pathError(EACCES, devicePath, "leads outside the device root");
            relative.pop_back();
            continue;
        }
        if (relative.empty() && part == "User") {
            relative.emplace_back("var");
            relative.emplace_back("mobile");
            continue;
        }
        relative.push_back(std::move(part));
    }
    return relative;
}

}  // namespace

void DeviceRoot::setRoot(const std::filesystem::path& hostFolder) {
    std::error_code ignored;
    fs::path absolute = fs::absolute(hostFolder, ignored);
    if (absolute.empty()) absolute = hostFolder;
    absolute = absolute.lexically_normal();
    while (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
    std::lock_guard lock(rootMutex());
    chosenRoot() = absolute;
    resolvedRoot().reset();
}

std::filesystem::path DeviceRoot::root() {
    {
        std::lock_guard lock(rootMutex());
        if (chosenRoot()) return *chosenRoot();
    }
    return defaultRoot();
}

std::filesystem::path DeviceRoot::defaultRoot() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return fs::path(dataHome) / "ovp" / "device";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/' && home[1] != '\0') return fs::path(home) / ".local" / "share" / "ovp" / "device";
    return FileSystem::temporaryFolder() / ("ovp-device-" + std::to_string(::getuid()));
}

Result<std::filesystem::path> DeviceRoot::hostPath(std::string_view devicePath) {
    auto components = deviceComponents(devicePath);
    if (!components) return components.error();
    std::vector<std::string> relative = std::move(*components);

    fs::path base = root();
    std::optional<fs::path> realBase;
    {
        // The deepest overlay holding the path stands in for the root.
        std::lock_guard lock(rootMutex());
        for (const Overlay& overlay : overlays()) {
            if (overlay.folder.size() > relative.size() ||
                !std::equal(overlay.folder.begin(), overlay.folder.end(), relative.begin())) {
                continue;
            }
            base = overlay.host;
            realBase = overlay.real;
            relative.erase(relative.begin(), relative.begin() + static_cast<std::ptrdiff_t>(overlay.folder.size()));
            break;
        }
    }
    fs::path mapped = base;
    for (const auto& part : relative) mapped /= part;

    // Then the host: the links on the way must keep the path under the root's real location.
    fs::path realRoot = realBase ? *realBase : realLocationOfRoot(base);
    auto real = realLocation(realRoot, relative, devicePath);
    if (!real) return real.error();
    if (!isWithin(realRoot, *real)) return pathError(EACCES, devicePath, "leads outside the device root");
    return mapped;
}

Status DeviceRoot::setOverlay(std::string_view deviceFolder, const std::filesystem::path& hostFolder) {
    auto folder = deviceComponents(deviceFolder);
    if (!folder) return Error(kPOSIXErrorDomain, EINVAL, folder.error().description);
    std::error_code ignored;
    fs::path host = fs::absolute(hostFolder, ignored).lexically_normal();
    fs::path real = fs::weakly_canonical(host, ignored);
    if (real.empty()) real = host;
    std::lock_guard lock(rootMutex());
    auto& list = overlays();
    std::erase_if(list, [&](const Overlay& overlay) { return overlay.folder == *folder; });
    list.push_back(Overlay{std::move(*folder), std::move(host), std::move(real)});
    std::stable_sort(list.begin(), list.end(),
                     [](const Overlay& a, const Overlay& b) { return a.folder.size() > b.folder.size(); });
    return success();
}

void DeviceRoot::removeOverlay(std::string_view deviceFolder) {
    auto folder = deviceComponents(deviceFolder);
    if (!folder) return;
    std::lock_guard lock(rootMutex());
    std::erase_if(overlays(), [&](const Overlay& overlay) { return overlay.folder == *folder; });
}

}  // namespace ovp
