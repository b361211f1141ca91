// NSBundle for a bundle folder on the host (see Bundle.h).
#include "platform/foundation/files/Bundle.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/text/Locale.h"
#include "platform/foundation/files/PathUtilities.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {
namespace fs = std::filesystem;

namespace {

// Loading settles the two folder paths, the Info.plist content and the sorted list of language
// folders once; lookups afterwards only read them. Each lookup works out its folder order afresh
// from the process-wide language setting, so a language change takes effect without reloading a
// bundle. String lookups go from a table name to a file path and then to a parsed table, which the
// bundle keeps by path under its own mutex. Image lookups are built on the general resource
// search, one search per scale. Failures to read come out as absent values or empty tables, not as
// errors.
constexpr std::string_view kLprojSuffix = ".lproj";

std::mutex& languagesMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold languagesMutex() for as long as they use the reference. An empty list means that no
// preference is set.
std::vector<std::string>& languagesSetting() {
    static std::vector<std::string> languages;
    return languages;
}

// Only ASCII letters change, whatever the C locale is. Turning "_" into "-" lets "en_GB" and
// "en-GB" compare equal as "en-gb".
std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = '-';
    }
    return out;
}

// Old folder names that name a language in English ("English.lproj").
std::string normalisedLanguage(std::string_view name) {
    static const std::pair<const char*, const char*> kLegacyNames[] = {
        {"english", "en"}, {"german", "de"},     {"french", "fr"},   {"spanish", "es"},   {"italian", "it"},
        {"japanese", "ja"}, {"dutch", "nl"},     {"portuguese", "pt"}, {"swedish", "sv"}, {"danish", "da"},
        {"finnish", "fi"},  {"norwegian", "nb"}, {"korean", "ko"},   {"russian", "ru"},   {"polish", "pl"},
    };
    std::string tag = lowercase(name);
    // Only a whole name is replaced: "English" becomes "en", while "english-gb" stays as it is.
    for (const auto& [legacy, code] : kLegacyNames) {
        if (tag == legacy) return code;
    }
    return tag;
}

// Without a dash, find() gives npos and substr() keeps the whole tag, so "de" gives "de" and
// "de-at" gives "de".
std::string languagePart(const std::string& tag) { return tag.substr(0, tag.find('-')); }

bool isBase(std::string_view folder) { return lowercase(folder) == "base"; }

// The folders that serve one language tag, best first: the tag itself, then the tag with
// its last parts dropped ("zh-hans-cn", "zh-hans", "zh"), then any region of the language.
std::vector<std::string> foldersFor(std::string_view language, const std::vector<std::string>& folders) {
    std::vector<std::string> matches;
    // The passes below overlap, so a folder keeps the place of its first, better match.
    auto add = [&](const std::string& folder) {
        if (std::find(matches.begin(), matches.end(), folder) == matches.end()) matches.push_back(folder);
    };
    std::string tag = normalisedLanguage(language);
    if (tag.empty()) return matches;
    std::string candidate = tag;
    // With the folders "English" and "en-US", "en_GB" is tried as "en-gb", which matches nothing,
    // then as "en", which matches "English". The pass after this loop adds "en-US". The original
    // spelling is returned, because callers build paths from it.
    while (!candidate.empty()) {
        for (const auto& folder : folders) {
            if (!isBase(folder) && normalisedLanguage(folder) == candidate) add(folder);
        }
        size_t dash = candidate.rfind('-');
        // A tag without a dash becomes empty here, which ends the loop.
        candidate = dash == std::string::npos ? "" : candidate.substr(0, dash);
    }
    std::string base = languagePart(tag);
    for (const auto& folder : folders) {
        if (!isBase(folder) && languagePart(normalisedLanguage(folder)) == base) add(folder);
    }
    return matches;
}

// A relative name inside the bundle: no "..", no leading "/", no NUL.
bool isInsideName(std::string_view name) {
    if (name.empty()) return true;
    if (name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is inclusive so that a name ending in "/" yields one last empty part; substr() at
    // the very end is still valid.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                                   : slash - start);
        // Whole parts are compared, so "a/../b" is refused but "a..b" is allowed.
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// The error_code form does not throw for a path that can't be examined; such a path counts as
// missing.
bool pathExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<Bytes> readSmallFile(const fs::path& path) {
    auto bytes = FileSystem::readFile(path, Bundle::kMaximumResourceFileSize);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace

Bundle::Bundle(std::string bundlePath, std::string resourcePath)
    : bundlePath_(std::move(bundlePath)), resourcePath_(std::move(resourcePath)) {
    // The resource folder is tried before the bundle folder. In the installed shape both are the
    // same path.
    for (const fs::path& folder : {fs::path(resourcePath_), fs::path(bundlePath_)}) {
        fs::path infoPath = folder / "Info.plist";
        if (!pathExists(infoPath)) continue;
        if (auto bytes = readSmallFile(infoPath)) {
            auto value = PropertyList::read(*bytes);
            if (value && value->isDictionary()) info_ = *value->asDictionary();
        }
        // The first Info.plist that exists decides, even when it can't be parsed; info_ then stays
        // empty and the other folder is not tried.
        break;
    }
    std::error_code error;
    // Both construction and increment report through the error code, so a folder that can't be
    // listed ends the loop instead of throwing.
    for (fs::directory_iterator it(resourcePath_, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // The strict size test keeps a folder named just ".lproj" from adding an empty language
        // name.
        if (name.size() > kLprojSuffix.size() && name.ends_with(kLprojSuffix) && isFolder(it->path())) {
            localizations_.push_back(name.substr(0, name.size() - kLprojSuffix.size()));
        }
    }
    // Directory order is unspecified. Sorting makes the choice between equally good folders, such
    // as "en-GB" and "en-US" for "en", the same on each run.
    std::sort(localizations_.begin(), localizations_.end());
}

std::shared_ptr<Bundle> Bundle::bundleWithPath(std::string_view hostPath) {
    if (hostPath.empty()) return nullptr;
    std::error_code error;
    // Made absolute so that a later change of the working directory does not affect the stored
    // paths.
    fs::path folder = fs::absolute(fs::path(hostPath), error).lexically_normal();
    if (error || !isFolder(folder)) return nullptr;
    std::string path = PathUtilities::standardizedSlashes(folder.string());
    std::string resources = path;
    // The source shape keeps everything in Resources; the installed one has its plists on top.
    if (isFolder(folder / "Resources") && !pathExists(folder / "Info.plist") && !pathExists(folder / "Root.plist")) {
        resources = (folder / "Resources").string();
    }
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<Bundle>(new Bundle(path, resources));
}

// No table cache needs clearing: tables are kept by file path, and another language leads to
// another path.
void Bundle::setPreferredLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(languagesMutex());
    languagesSetting() = std::move(languages);
}

std::vector<std::string> Bundle::preferredLanguages() {
    {
        std::lock_guard lock(languagesMutex());
        // The list is copied while the lock is held. The inner scope then releases it before the
        // locale is asked.
        if (!languagesSetting().empty()) return languagesSetting();
    }
    return {Locale::currentLocale().languageTag()};
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    const Value& identifier = info_.get("CFBundleIdentifier");
    if (!identifier.isString()) return std::nullopt;
    return *identifier.asString();
}

// Only a string in the InfoPlist table overrides Info.plist; a value of another type there is
// passed over.
Value Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    if (auto path = tablePath("InfoPlist")) {
        const Value& localised = table(*path).get(key);
        if (localised.isString()) return localised;
    }
    return info_.get(key);
}

std::vector<std::string> Bundle::preferredLocalizations() const {
    std::vector<std::string> order;
    auto add = [&](const std::vector<std::string>& folders) {
        for (const auto& folder : folders) {
            if (std::find(order.begin(), order.end(), folder) == order.end()) order.push_back(folder);
        }
    };
    // The first preferred language the bundle has decides; later ones are not mixed in.
    for (const auto& language : preferredLanguages()) {
        auto folders = foldersFor(language, localizations_);
        if (!folders.empty()) {
            add(folders);
            break;
        }
    }
    const Value& region = info_.get("CFBundleDevelopmentRegion");
    if (region.isString()) add(foldersFor(*region.asString(), localizations_));
    add(foldersFor("en", localizations_));
    // foldersFor() skips Base, so it has to be added here, after the real languages.
    for (const auto& folder : localizations_) {
        if (folder == "Base") add({folder});
    }
    return order;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                   std::string_view directory) const {
    if (!type.empty() && type.front() == '.') type.remove_prefix(1);
    if (name.empty() && type.empty()) return std::nullopt;
    // An absolute right-hand operand of the path "/" operator replaces the left one, so these
    // checks must come before any path is joined.
    if (!isInsideName(name) || !isInsideName(type) || !isInsideName(directory) ||
        type.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string file(name);
    if (!type.empty()) file += "." + std::string(type);
    std::string relative = directory.empty() ? file : PathUtilities::stringByAppendingPathComponent(directory, file);
    fs::path global = fs::path(resourcePath_) / relative;
    if (pathExists(global)) return PathUtilities::standardizedSlashes(global.string());
    for (const auto& folder : preferredLocalizations()) {
        fs::path localised = fs::path(resourcePath_) / (folder + std::string(kLprojSuffix)) / relative;
        if (pathExists(localised)) return PathUtilities::standardizedSlashes(localised.string());
    }
    return std::nullopt;
}

// Unlike pathForResource(), this tries the language folders before the top of the resources. One
// file is chosen and tables are not merged: a key it lacks is not looked up in the next folder.
std::optional<std::string> Bundle::tablePath(std::string_view tableName) const {
    if (!isInsideName(tableName) || tableName.find('/') != std::string_view::npos) return std::nullopt;
    std::string file = std::string(tableName) + ".strings";
    for (const auto& folder : preferredLocalizations()) {
        fs::path candidate = fs::path(resourcePath_) / (folder + std::string(kLprojSuffix)) / file;
        if (pathExists(candidate)) return candidate.string();
    }
    fs::path top = fs::path(resourcePath_) / file;
    if (pathExists(top)) return top.string();
    return std::nullopt;
}

// The lock is held while the file is read, so threads asking for the same table parse it once. The
// returned reference outlives the lock because map entries don't move on insertion and none is
// erased; it is valid as long as the bundle.
const Dictionary& Bundle::table(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto found = tables_.find(path);
    if (found != tables_.end()) return found->second;
    Dictionary entries;
    if (auto bytes = readSmallFile(path)) {
        // An unreadable table has no translations; every lookup falls back.
        if (auto read = PropertyList::readStrings(*bytes)) entries = std::move(*read);
    }
    // A failed read is kept as an empty table too, so the file is not tried again by this bundle.
    return tables_.emplace(path, std::move(entries)).first->second;
}

std::string Bundle::localizedStringForKey(std::optional<std::string_view> key, std::optional<std::string_view> value,
                                          std::optional<std::string_view> tableName) const {
    if (!key) return std::string(value.value_or(""));
    std::string_view name = tableName && !tableName->empty() ? *tableName : std::string_view("Localizable");
    if (auto path = tablePath(name)) {
        const Value& translation = table(*path).get(*key);
        // An empty string in the table counts as a translation and is returned as it is.
        if (translation.isString()) return *translation.asString();
    }
    if (value && !value->empty()) return std::string(*value);
    return std::string(*key);
}

std::optional<Bundle::ImageResource> Bundle::imageResourceNamed(std::string_view name, int preferredScale) const {
    std::string base(name);
    if (base.size() > 4 && base.ends_with(".png")) base.resize(base.size() - 4);
    if (base.empty()) return std::nullopt;
    int preferred = std::clamp(preferredScale, 1, 3);
    // A preferred scale of 2 gives the order 2, 1, 3, and 3 gives 3, 2, 1. A request for 5 is
    // clamped to 3 first.
    std::vector<int> scales{preferred};
    for (int scale = preferred - 1; scale >= 1; --scale) scales.push_back(scale);
    for (int scale = preferred + 1; scale <= 3; ++scale) scales.push_back(scale);
    for (int scale : scales) {
        std::string file = scale == 1 ? base : base + "@" + std::to_string(scale) + "x";
        if (auto path = pathForResource(file, "png")) return ImageResource{*path, scale};
    }
    return std::nullopt;
}

// Uses the default preferred scale of 2 and drops the scale that was found.
std::optional<std::string> Bundle::pathForImageResource(std::string_view name) const {
    auto image = imageResourceNamed(name);
    if (!image) return std::nullopt;
    return image->path;
}

}  // namespace ovp
