// Finding a preference bundle and its entry on the host (see PreferenceBundleLocator.h).
#include "platform/prefs/app/PreferenceBundleLocator.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/PathUtilities.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {
namespace fs = std::filesystem;

namespace {

// Folder scans stop after this many entries, so a huge folder cannot stall the search.
constexpr size_t kMaximumScannedEntries = 4096;
// Relative on purpose: it is joined to a bundle folder, to the folder above it, and to the root of
// a source tree.
constexpr const char* kLayoutEntries = "layout/Library/PreferenceLoader/Preferences";

Error locatorError(int64_t code, const std::string& text) {
    return Error(PreferenceBundleLocator::kErrorDomain, code, text);
}

// An unreadable file, a malformed plist and a root of another kind all give nullopt. Folder scans
// pass over such files; locate turns the same result into an error for a file the caller named.
std::optional<Dictionary> readDictionary(const fs::path& path) {
    auto bytes = FileSystem::readFile(path, PreferenceBundleLocator::kMaximumFileSize);
    if (!bytes) return std::nullopt;
    auto value = PropertyList::read(*bytes);
    if (!value || !value->isDictionary()) return std::nullopt;
    return std::move(*value->asDictionary());
}

// The extension includes its dot and is compared exactly, so "Root.PLIST" does not match ".plist".
bool hasExtension(const fs::path& path, std::string_view extension) { return path.extension() == extension; }

// Sorted children of a folder (files or folders), at most kMaximumScannedEntries.
std::vector<fs::path> children(const fs::path& folder, bool folders) {
    std::vector<fs::path> found;
    std::error_code error;
    size_t seen = 0;
    // The error_code forms keep a missing or unreadable folder from throwing; it gives an empty
    // list instead.
    for (fs::directory_iterator it(folder, error), end; !error && it != end && seen < kMaximumScannedEntries;
         it.increment(error), ++seen) {
        // A child whose kind cannot be read is skipped. Its own error code keeps that failure from
        // ending the loop, which stops on `error`.
        std::error_code kindError;
        bool isFolder = it->is_directory(kindError);
        if (kindError) continue;
        if (isFolder == folders) found.push_back(it->path());
    }
    // Directory order is unspecified. Sorting makes the first entry, which is the default choice
    // in findEntry, the same on each run.
    std::sort(found.begin(), found.end());
    return found;
}

// A file's path with its parsed root, kept together so that a chosen entry is not read a second
// time.
struct Candidate {
    fs::path path;
    Dictionary file;
};

// Content decides, not the name: this is what tells an entry plist from an Info.plist or a plain
// page of rows.
bool isEntryFile(const Dictionary& file) { return file.get("entry").isDictionary(); }

// Entry files in a PreferenceLoader folder: <Name>.plist, and <Name>/<Name>.plist for entries
// kept in a folder of their own with their icons.
std::vector<Candidate> entriesIn(const fs::path& folder) {
    std::vector<Candidate> found;
    if (!FileSystem::isDirectory(folder)) return found;
    auto consider = [&](const fs::path& file) {
        if (!hasExtension(file, ".plist") || !FileSystem::isRegularFile(file)) return;
        if (auto dictionary = readDictionary(file); dictionary && isEntryFile(*dictionary)) {
            found.push_back({file, std::move(*dictionary)});
        }
    };
    // Direct files come before those in subfolders, so they win when the first entry is taken by
    // default. Subfolders are searched one level down, and any plist in them is considered.
    for (const fs::path& file : children(folder, false)) consider(file);
    for (const fs::path& sub : children(folder, true)) {
        for (const fs::path& file : children(sub, false)) consider(file);
    }
    return found;
}

// Gives "" when the entry names no bundle. That never matches a bundle, because bundleNames leaves
// out empty names.
std::string entryBundleName(const Candidate& candidate) {
    const Value& name = candidate.file.get("entry")["bundle"];
    return name.isString() ? *name.asString() : std::string();
}

std::string displayPath(const fs::path& path) { return PathUtilities::standardizedSlashes(path.string()); }

// Expects a candidate that passed isEntryFile, since `entry` is dereferenced untested. The file's
// root is moved out last, after `entry` and `items` have been read from it.
PreferenceBundleLocation fromEntry(std::shared_ptr<Bundle> bundle, Candidate candidate) {
    PreferenceBundleLocation location;
    location.bundle = std::move(bundle);
    location.entryPath = displayPath(candidate.path);
    location.entry = *candidate.file.get("entry").asDictionary();
    location.plistOnly = candidate.file.get("items").isArray();
    location.entryFile = std::move(candidate.file);
    return location;
}

// The entry for a bundle folder, searched as the header says.
std::optional<Candidate> findEntry(const Bundle& bundle, std::vector<std::string>& fallbacks) {
    fs::path folder = bundle.bundlePath();
    // In source form the resources lie in a folder of their own, so the two paths differ.
    bool sourceForm = bundle.resourcePath() != bundle.bundlePath();
    // An "entry.plist" beside the resources ends the search at once, whatever its `bundle` says.
    if (auto file = readDictionary(folder / "entry.plist"); file && isEntryFile(*file)) {
        return Candidate{folder / "entry.plist", std::move(*file)};
    }
    std::vector<std::string> names = PreferenceBundleLocator::bundleNames(bundle);
    // Takes the first candidate that names this bundle, otherwise the first one found. With
    // A.plist naming X and B.plist naming Y, a bundle known as Y gets B.plist; one known as Z gets
    // A.plist and a fallback message. A single candidate is taken without a message.
    auto choose = [&](std::vector<Candidate> found, const fs::path& where) -> std::optional<Candidate> {
        if (found.empty()) return std::nullopt;
        for (auto& candidate : found) {
            if (std::find(names.begin(), names.end(), entryBundleName(candidate)) != names.end()) {
                return std::move(candidate);
            }
        }
        if (found.size() > 1) {
            fallbacks.push_back("several entries in " + displayPath(where) + " and none names the bundle; using " +
                                displayPath(found.front().path));
        }
        return std::move(found.front());
    };
    // Skipped in installed form, where the top-level plists are the bundle's resources themselves.
    if (sourceForm) {
        std::vector<Candidate> top;
        for (const fs::path& file : children(folder, false)) {
            if (!hasExtension(file, ".plist")) continue;
            if (auto dictionary = readDictionary(file); dictionary && isEntryFile(*dictionary)) {
                top.push_back({file, std::move(*dictionary)});
            }
        }
        if (auto chosen = choose(std::move(top), folder)) return chosen;
    }
    std::vector<fs::path> places{folder / kLayoutEntries, folder.parent_path() / kLayoutEntries};
    // For /Library/PreferenceBundles/Foo.bundle this adds /Library/PreferenceLoader/Preferences.
    if (folder.parent_path().filename() == "PreferenceBundles") {
        places.push_back(folder.parent_path().parent_path() / "PreferenceLoader" / "Preferences");
    }
    // The first place holding any entry file ends the search, even if none of its entries names
    // the bundle, because choose then falls back to the first one. The order of the places
    // therefore matters.
    for (const fs::path& place : places) {
        if (auto chosen = choose(entriesIn(place), place)) return chosen;
    }
    return std::nullopt;
}

PreferenceBundleLocation forBundle(std::shared_ptr<Bundle> bundle, const std::optional<Candidate>& explicitEntry) {
    std::vector<std::string> fallbacks;
    // An explicit entry skips the search, and with it the messages the search could add.
    std::optional<Candidate> entry = explicitEntry ? explicitEntry : findEntry(*bundle, fallbacks);
    PreferenceBundleLocation location;
    if (entry) {
        location = fromEntry(bundle, std::move(*entry));
    } else {
        std::vector<std::string> names = PreferenceBundleLocator::bundleNames(*bundle);
        std::string name = names.empty() ? std::string("Preferences") : names.front();
        location.bundle = bundle;
        // A folder Foo.bundle whose Info.plist gives no names gets the label and bundle "Foo".
        // entryPath stays empty, which marks the entry as made up.
        location.entry = Dictionary{{"cell", Value("PSLinkCell")}, {"label", Value(name)},
                                    {"bundle", Value(name)}, {"isController", Value(true)}};
        // Wrapped under `entry` so that entryFile has the same shape as one read from disk.
        location.entryFile = Dictionary{{"entry", Value(location.entry)}};
        fallbacks.push_back("no entry plist found for " + bundle->bundlePath() + "; using a made-up entry \"" +
                            name + "\"");
    }
    location.fallbacks.insert(location.fallbacks.begin(), fallbacks.begin(), fallbacks.end());
    return location;
}

}  // namespace

// The folder must exist, so a plain file named Foo.bundle is refused; an existing folder of that
// name passes even when empty.
bool PreferenceBundleLocator::isBundleFolder(const std::string& folder) {
    fs::path path(folder);
    if (!FileSystem::isDirectory(path)) return false;
    if (path.extension() == ".bundle") return true;
    return FileSystem::isRegularFile(path / "Info.plist") || FileSystem::isRegularFile(path / "Root.plist") ||
           FileSystem::isDirectory(path / "Resources");
}

// The order matters to callers: forBundle labels a made-up entry with the first name, and
// SettingsApp tries plists in this order. Executable "Foo", bundle name "Foo" and folder
// FooPrefs.bundle give {"Foo", "FooPrefs"}.
std::vector<std::string> PreferenceBundleLocator::bundleNames(const Bundle& bundle) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const char* key : {"CFBundleExecutable", "CFBundleName"}) {
        const Value& value = bundle.infoDictionary().get(key);
        if (value.isString()) add(*value.asString());
    }
    fs::path folder(bundle.bundlePath());
    // The stem is used only for ".bundle", so a source folder "my.prefs" keeps its full name
    // instead of becoming "my".
    add(folder.extension() == ".bundle" ? folder.stem().string() : folder.filename().string());
    return names;
}

// Tries the path as an entry file, then as a bundle folder, then as a source tree. The order
// decides the result for a folder with a Resources folder: it is a bundle, and its children are
// not looked at.
Result<PreferenceBundleLocation> PreferenceBundleLocator::locate(const std::string& path,
                                                                 const std::optional<std::string>& entryFile) {
    std::optional<Candidate> explicitEntry;
    // Checked before the path is looked at, so a bad explicit entry is an error whichever form the
    // path has. When the path is itself an entry file, that file supplies the entry.
    if (entryFile) {
        auto file = readDictionary(*entryFile);
        if (!file) return locatorError(EINVAL, *entryFile + ": not a readable property-list dictionary");
        if (!isEntryFile(*file)) return locatorError(EINVAL, *entryFile + ": has no `entry` dictionary");
        explicitEntry = Candidate{*entryFile, std::move(*file)};
    }
    fs::path target(path);
    if (FileSystem::isRegularFile(target)) {
        // An entry file given as the bundle: plist-only, or an entry naming a bundle nearby.
        auto file = readDictionary(target);
        if (!file || !isEntryFile(*file)) return locatorError(EINVAL, path + ": not an entry plist");
        Candidate candidate{target, std::move(*file)};
        fs::path folder = target.parent_path();
        // A plist-only entry needs no bundle of its own, so its folder serves as the bundle and
        // supplies the resources.
        if (candidate.file.get("items").isArray()) {
            return fromEntry(Bundle::bundleWithPath(folder.string()), std::move(candidate));
        }
        std::string name = entryBundleName(candidate);
        // For /Library/PreferenceLoader/Preferences/Foo.plist naming "Foo", this tries Foo.bundle
        // and Foo beside the file, then /Library/PreferenceBundles/Foo.bundle.
        for (const fs::path& place : {folder / (name + ".bundle"), folder / name,
                                      folder.parent_path().parent_path() / "PreferenceBundles" / (name + ".bundle")}) {
            // With an empty name the second place would be the entry's own folder, so an unnamed
            // bundle is never looked for.
            if (!name.empty() && PreferenceBundleLocator::isBundleFolder(place.string())) {
                return forBundle(Bundle::bundleWithPath(place.string()), candidate);
            }
        }
        return locatorError(ENOENT, path + ": the bundle \"" + name + "\" it names is not beside it");
    }
    if (!FileSystem::isDirectory(target)) return locatorError(ENOENT, path + ": no such bundle folder or entry file");
    if (isBundleFolder(path)) return forBundle(Bundle::bundleWithPath(path), explicitEntry);

    // A source tree: the bundle is a child folder; a plist-only entry stands alone.
    std::vector<Candidate> entries = entriesIn(target / kLayoutEntries);
    std::vector<fs::path> bundles;
    for (const fs::path& child : children(target, true)) {
        // The layout folder is where this tree keeps its entries, so it is not counted as a bundle
        // child.
        if (child.filename() != "layout" && isBundleFolder(child.string())) bundles.push_back(child);
    }
    // The tree's own entries pick the child, in sorted order. An explicit entry then replaces the
    // one that matched, but does not take part in picking.
    for (const Candidate& candidate : entries) {
        std::string name = entryBundleName(candidate);
        for (const fs::path& child : bundles) {
            auto bundle = Bundle::bundleWithPath(child.string());
            auto names = bundleNames(*bundle);
            if (!name.empty() && std::find(names.begin(), names.end(), name) != names.end()) {
                return forBundle(bundle, explicitEntry ? explicitEntry : std::optional<Candidate>(candidate));
            }
        }
    }
    // A lone bundle child is used even if no entry names it. Without an explicit entry, findEntry
    // then searches the child and this tree's layout folder.
    if (bundles.size() == 1) return forBundle(Bundle::bundleWithPath(bundles.front().string()), explicitEntry);
    if (explicitEntry && explicitEntry->file.get("items").isArray()) {
        return fromEntry(Bundle::bundleWithPath(explicitEntry->path.parent_path().string()), *explicitEntry);
    }
    // Reached with no bundle child, or with several that no entry names. The first plist-only
    // entry then stands alone.
    for (Candidate& candidate : entries) {
        if (candidate.file.get("items").isArray()) {
            fs::path folder = candidate.path.parent_path();
            return fromEntry(Bundle::bundleWithPath(folder.string()), std::move(candidate));
        }
    }
    if (bundles.empty()) return locatorError(ENOENT, path + ": no preference bundle or plist-only entry in it");
    return locatorError(EINVAL, path + ": holds several bundles; name one of them");
}

}  // namespace ovp
