// LaunchPathMap: a locked table from launch path to host program, seeded with the package
// tool's stand-in.
#include "platform/foundation/process/LaunchPathMap.h"

#include <map>
#include <mutex>
#include <system_error>

namespace ovp {
namespace {

struct Table {
    std::mutex mutex;
    // std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, std::filesystem::path, std::less<>> entries;
};

// Takes no lock: reset() already holds it, and on first use no other thread can see the table yet.
void seed(Table& table) {
    table.entries.clear();
    table.entries.emplace(LaunchPathMap::kPackageToolPath, LaunchPathMap::defaultPackageTool());
}

Table& table() {
    // Initialised once even if threads race, and never deleted, so it remains usable while other
    // static objects are destroyed.
    static Table* shared = [] {
        auto* made = new Table();
        seed(*made);
        return made;
    }();
    return *shared;
}

}  // namespace

void LaunchPathMap::map(const std::string& launchPath, const std::filesystem::path& hostProgram) {
    Table& shared = table();
    std::lock_guard lock(shared.mutex);
    shared.entries[launchPath] = hostProgram;
}

void LaunchPathMap::reset() {
    Table& shared = table();
    std::lock_guard lock(shared.mutex);
    seed(shared);
}

std::optional<std::filesystem::path> LaunchPathMap::hostProgram(std::string_view launchPath) {
    Table& shared = table();
    std::lock_guard lock(shared.mutex);
    auto found = shared.entries.find(launchPath);
    if (found == shared.entries.end()) return std::nullopt;
    // Returns a copy, which later calls to map() or reset() cannot change.
    return found->second;
}

std::filesystem::path LaunchPathMap::defaultPackageTool() {
    std::error_code error;
    // On Linux this link names the running executable, so the tool is looked for in the same
    // directory. The error_code overloads report failure without throwing.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto beside = self.parent_path() / kPackageToolProgram;
        if (std::filesystem::is_regular_file(beside, error)) return beside;
    }
#ifdef OVP_PACKAGE_TOOL_BUILD_PATH
    return OVP_PACKAGE_TOOL_BUILD_PATH;
#else
    // Returned without checking that it exists. If the link could not be read, self is empty and
    // only the bare program name remains.
    return self.parent_path() / kPackageToolProgram;
#endif
}

}  // namespace ovp
