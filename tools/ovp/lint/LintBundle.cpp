// A preference bundle's files, read once for the checks (see LintBundle.h).
#include "tools/ovp/lint/LintBundle.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/PathUtilities.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"

namespace ovp::lint {
namespace fs = std::filesystem;

namespace {

// Plists lie at most this deep below the resources ("Applications/Instagram.plist").
constexpr int kPlistDepth = 3;
// Files looked at in one bundle; a larger tree is read up to here.
constexpr size_t kMaximumEntries = 4096;

// Paths are compared as plain text in addPlist and displayPath, so both sides must pass through
// here first: "/w/a/../Root.plist" and "/w/Root.plist" both become "/w/Root.plist". The work is
// lexical, so symbolic links are not resolved. If the absolute path can't be had, the path is
// normalized as given.
std::string normal(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return PathUtilities::standardizedSlashes((error ? path : absolute).lexically_normal().string());
}

}  // namespace

Result<std::shared_ptr<LintBundle>> LintBundle::open(const std::string& path) {
    auto opened = SettingsApp::open(path);
    if (!opened) return opened.error();
    return forApp(*opened, path);
}

// The order matters: readFiles needs app_ for the locations and base_ for the names that
// displayPath makes, so both are set before it runs.
std::shared_ptr<LintBundle> LintBundle::forApp(std::shared_ptr<SettingsApp> app, const std::string& path) {
    std::shared_ptr<LintBundle> bundle(new LintBundle());
    bundle->app_ = std::move(app);
    fs::path base = normal(path);
    // A path to a file makes its folder the base: for "/w/Prefs/entry.plist", names are relative
    // to "/w/Prefs".
    bundle->base_ = FileSystem::isDirectory(base) ? base.string() : base.parent_path().string();
    bundle->readFiles();
    return bundle;
}

std::string LintBundle::displayPath(const std::string& hostPath) const {
    // With base "/w/Prefs", "/w/Prefs/Resources/Root.plist" becomes "Resources/Root.plist". An
    // empty result means that no relative form exists, and the host path is then shown unchanged.
    fs::path relative = fs::path(normal(hostPath)).lexically_relative(base_);
    if (relative.empty()) return hostPath;
    return relative.generic_string();
}

void LintBundle::addPlist(const std::string& hostPath, const std::string& name) {
    std::string path = normal(hostPath);
    // readFiles can offer one file in several passes. The first one wins, so a plist found below
    // the resources keeps its name when it comes again as the entry with "".
    if (std::any_of(plists_.begin(), plists_.end(), [&](const LintPlist& p) { return p.path == path; })) return;
    LintPlist plist;
    plist.path = path;
    plist.file = displayPath(path);
    plist.name = name;
    plist.isEntry = !location().entryPath.empty() && normal(location().entryPath) == path;
    // A file that can't be read or parsed still gets its record, with `error` set and `root` left
    // empty, so that the checks can report it.
    auto bytes = FileSystem::readFile(path, SpecifierPlistLoader::kMaximumPlistFileSize);
    if (!bytes) {
        plist.error = bytes.error();
    } else if (auto value = PropertyList::read(*bytes)) {
        plist.root = std::move(*value);
    } else {
        plist.error = value.error();
    }
    plists_.push_back(std::move(plist));
}

// Like addPlist, this keeps a record for a table that fails to read. It does not look for
// duplicates; each path it gets comes from one pass over the folders.
void LintBundle::addStrings(const std::string& hostPath, const std::string& language) {
    LintStrings table;
    table.path = normal(hostPath);
    table.file = displayPath(table.path);
    table.language = language;
    table.table = fs::path(hostPath).stem().string();
    auto bytes = FileSystem::readFile(table.path, Bundle::kMaximumResourceFileSize);
    if (!bytes) {
        table.error = bytes.error();
    } else if (auto entries = PropertyList::readStrings(*bytes)) {
        table.entries = std::move(*entries);
    } else {
        table.error = entries.error();
    }
    strings_.push_back(std::move(table));
}

void LintBundle::readFiles() {
    const fs::path resources(bundle().resourcePath());
    std::vector<fs::path> plistFiles;
    std::vector<std::pair<fs::path, std::string>> stringsFiles;
    std::error_code error;
    size_t seen = 0;
    // `seen` counts folders as well as files, but not the contents of .lproj folders, which the
    // inner loop lists. An error ends the walk and keeps what was gathered so far.
    for (fs::recursive_directory_iterator it(resources, fs::directory_options::none, error), end;
         !error && it != end && seen < kMaximumEntries; it.increment(error), ++seen) {
        const fs::path& path = it->path();
        std::error_code kindError;
        if (it->is_directory(kindError)) {
            // depth() is 0 for direct children of the resources. A folder at depth 1 is entered (2
            // < 3) and one at depth 2 is not (3 >= 3), so "a/b/X.plist" is found and
            // "a/b/c/X.plist" is not.
            if (it.depth() + 1 >= kPlistDepth) it.disable_recursion_pending();
            if (path.extension() == ".lproj") {
                // Staying out of the folder keeps its plists off the list; its strings tables are
                // gathered by the loop below instead.
                it.disable_recursion_pending();
                for (fs::directory_iterator inner(path, kindError), innerEnd; !kindError && inner != innerEnd;
                     inner.increment(kindError)) {
                    if (inner->path().extension() == ".strings") {
                        stringsFiles.emplace_back(inner->path(), path.stem().string());
                    }
                }
            }
            continue;
        }
        if (path.extension() == ".plist") plistFiles.push_back(path);
        if (path.extension() == ".strings" && it.depth() == 0) stringsFiles.emplace_back(path, "");
    }
    // Directory iteration has no set order. Sorting fixes the order of plists, and with it the
    // order of pages and of links, from run to run.
    std::sort(plistFiles.begin(), plistFiles.end());
    std::sort(stringsFiles.begin(), stringsFiles.end());
    for (const fs::path& file : plistFiles) {
        std::string name = file.lexically_relative(resources).replace_extension().generic_string();
        // A plist whose name is not confined is still read, but under "", so plistNamed can't find
        // it.
        addPlist(file.string(), SpecifierPlistLoader::isConfinedName(name) ? name : std::string());
    }
    // The source form keeps the entry (and sometimes more) beside Resources.
    if (bundle().resourcePath() != bundle().bundlePath()) {
        std::vector<fs::path> top;
        for (fs::directory_iterator it(bundle().bundlePath(), error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() == ".plist" && FileSystem::isRegularFile(it->path())) top.push_back(it->path());
        }
        std::sort(top.begin(), top.end());
        for (const fs::path& file : top) addPlist(file.string(), "");
    }
    // The entry is often in the list already, and addPlist then drops it here. This pass matters
    // for an entry that lies outside the folders searched above.
    if (!location().entryPath.empty()) addPlist(location().entryPath, "");
    for (const auto& [file, language] : stringsFiles) addStrings(file.string(), language);

    // Pages hold pointers into plists_, so they are built only after the last addPlist: a later
    // push_back could move the elements and leave `plist` dangling.
    for (const LintPlist& plist : plists_) {
        if (location().plistOnly && plist.isEntry) {
            pages_.push_back({&plist, fs::path(plist.path).stem().string(), plist.dictionary()->get("items").asArray()});
        } else if (!plist.name.empty() && plist.isSpecifierPlist()) {
            pages_.push_back({&plist, plist.name, plist.dictionary()->get("items").asArray()});
        }
    }
}

// Plists outside the resources all carry the name "", so an empty name matches nothing, not even
// when asked for.
const LintPlist* LintBundle::plistNamed(const std::string& name) const {
    for (const LintPlist& plist : plists_) {
        if (!plist.name.empty() && plist.name == name) return &plist;
    }
    return nullptr;
}

const LintPlist* LintBundle::entryPlist() const {
    for (const LintPlist& plist : plists_) {
        if (plist.isEntry) return &plist;
    }
    return nullptr;
}

// Compares addresses, so `plist` must be one of this bundle's own elements and not a copy. A null
// pointer matches no page, which lets rootPage pass on the result of a failed lookup.
const LintPage* LintBundle::pageOf(const LintPlist* plist) const {
    for (const LintPage& page : pages_) {
        if (page.plist == plist) return &page;
    }
    return nullptr;
}

// In a plist-only bundle the entry itself is the first page. Otherwise the app's root name must
// lead to a plist that is also a page; a failure at either step gives nullptr.
const LintPage* LintBundle::rootPage() const {
    if (location().plistOnly) return pageOf(entryPlist());
    if (app_->rootPlistName().empty()) return nullptr;
    return pageOf(plistNamed(app_->rootPlistName()));
}

}  // namespace ovp::lint
