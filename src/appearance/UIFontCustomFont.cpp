// UIFont(CustomFont): listing, indexing, registering and loading the shared custom fonts.
#include "src/appearance/UIFontCustomFont.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/DirectoryEnumerator.h"
#include "platform/foundation/files/FileManager.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/text/CTFontManager.h"

namespace ovp {
namespace {

// The registration table: file URL text -> the face names registered from it.
struct RegistrationTable {
    // Held through the whole of `registerFontFromURL`, so two threads cannot register the same
    // file twice. It is not taken while `listLock` is held, nor the other way round, which rules
    // out a deadlock between the two.
    std::mutex lock;
    // Holds only files that registered successfully and gave at least one name; others are tried
    // again on the next request.
    std::map<std::string, std::vector<std::string>> namesByUrl;
};

RegistrationTable* table = nullptr;
std::once_flag tableOnce;

// The table is created once, on first use, and is not deleted, so it does not depend on the order
// in which static objects are built or destroyed.
RegistrationTable& registrationTable() {
    std::call_once(tableOnce, [] { table = new RegistrationTable(); });
    return *table;
}

// The custom font list of the last listing; absent until the first.
std::mutex listLock;
// Absent and empty differ: an empty list means that the folder was walked and held no fonts.
std::optional<std::vector<std::string>> customFontList;

std::string fontsDirectoryDevicePath() { return UIFontCustomFont::kFontsDirectory; }

// The index on disk, as a set of paths; nullopt when it is missing or no array of texts.
std::optional<std::set<std::string>> readIndex() {
    auto folder = UIFontCustomFont::fontsDirectoryHostPath();
    if (!folder) return std::nullopt;
    auto content = PropertyList::readFile(std::filesystem::path(*folder) / UIFontCustomFont::kFontIndexName);
    // Nullopt makes `customFonts` list the folder again, whereas an empty array is a valid index
    // of no fonts.
    if (!content || !content->isArray()) return std::nullopt;
    std::set<std::string> paths;
    for (const Value& item : *content->asArray()) {
        if (const std::string* path = item.asString()) paths.insert(*path);
    }
    return paths;
}

// Walks the fonts folder: every regular file with a font extension, in walk order.
std::vector<std::string> listFontsFolder() {
    std::vector<std::string> fonts;
    auto folder = UIFontCustomFont::fontsDirectoryHostPath();
    if (!folder) return fonts;
    auto& manager = FileManager::defaultManager();
    auto walk = manager.enumeratorAtPath(fontsDirectoryDevicePath());
    if (!walk) return fonts;
    while (auto relative = walk->nextObject()) {
        bool isDirectory = false;
        // Skips an entry that is gone by the time it is checked, and fills in `isDirectory` for
        // the next test.
        if (!manager.fileExistsAtPath(fontsDirectoryDevicePath() + "/" + *relative, &isDirectory)) continue;
        // The directory test is needed because a folder can carry a font extension too, as in
        // "Old.ttf".
        if (isDirectory || !UIFontCustomFont::isFontFileName(*relative)) continue;
        fonts.push_back(*relative);
    }
    return fonts;
}

Url fileUrlOf(const std::string& relativePath) {
    auto folder = UIFontCustomFont::fontsDirectoryHostPath();
    return Url::fileURLWithPath((folder ? *folder : std::string()) + "/" + relativePath);
}

std::string textOf(const Value& value) { return value.isString() ? *value.asString() : std::string(); }

// The handlers outlive this initializer, so they capture `urlOf` by copy.
[[maybe_unused]] const bool kRegistered = [] {
    using C = UIFontCustomFont;
    // URLs arrive by name as their text.
    auto urlOf = [](const Value& value) { return Url::URLWithString(textOf(value)); };
    category<UIFont>()
        .classMethod("registerFromURL:",
                     [urlOf](const Value& url) {
                         auto parsed = urlOf(url);
                         return parsed ? C::registerFromURL(*parsed) : false;
                     })
        .classMethod("customFonts",
                     [] {
                         Array paths;
                         for (auto& path : C::customFonts()) paths.emplace_back(path);
                         return Value(std::move(paths));
                     })
        .classMethod("refreshCustomFonts", [] { C::refreshCustomFonts(); })
        .classMethod("registerFontFromURL:",
                     [urlOf](const Value& url) {
                         auto parsed = urlOf(url);
                         auto names = parsed ? C::registerFontFromURL(*parsed) : std::nullopt;
                         // Null tells the caller that the file could not be used; an empty array
                         // means that it was read but named no faces.
                         if (!names) return Value();
                         Array result;
                         for (auto& name : *names) result.emplace_back(name);
                         return Value(std::move(result));
                     })
        .classMethod("registerFonts", [] { C::registerFonts(); })
        .classMethod("loadFontWithName:size:",
                     [](const Value& name, double size) { return C::loadFontWithName(textOf(name), size); });
    return true;
}();

}  // namespace

std::optional<std::string> UIFontCustomFont::fontsDirectoryHostPath() {
    auto host = DeviceRoot::hostPath(kFontsDirectory);
    if (!host) return std::nullopt;
    return host->string();
}

// Takes the text after the last dot of the last path component: "Sub/Foo.Bold.ttf" gives "ttf" and
// is accepted. A name that only starts with a dot, such as "Sub/.ttf", has no extension here,
// which is why the folder is cut off first. The comparison is case-sensitive, so "Foo.TTF" is not
// accepted.
bool UIFontCustomFont::isFontFileName(const std::string& relativePath) {
    auto slash = relativePath.rfind('/');
    std::string name = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string extension = name.substr(dot + 1);
    return extension == "ttf" || extension == "otf" || extension == "ttc" || extension == "otc";
}

bool UIFontCustomFont::registerFromURL(const Url& fileUrl) {
    std::optional<Error> error;
    // Process scope makes the faces available to this process only, and only while it runs.
    if (CTFontManagerRegisterFontsForURL(fileUrl, CTFontManagerScope::Process, &error)) return true;
    std::fprintf(stderr, "%s [DEBUG Line %d] Error with font registration: %s\n", "+[UIFont(CustomFont) registerFromURL:]",
                 __LINE__, error ? error->description.c_str() : "(null)");
    return false;
}

std::optional<std::vector<std::string>> UIFontCustomFont::registerFontFromURL(const Url& fileUrl) {
    auto& registrations = registrationTable();
    std::lock_guard hold(registrations.lock);
    auto known = registrations.namesByUrl.find(fileUrl.absoluteString());
    // A file already in the table is answered from it, without being read or registered a second
    // time.
    if (known != registrations.namesByUrl.end()) return known->second;
    auto descriptors = CTFontManagerCreateFontDescriptorsFromURL(fileUrl);
    // A file without font descriptors counts as a failure.
    if (!descriptors || descriptors->empty()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& descriptor : *descriptors) {
        const Value name = descriptor.attribute(NSFontNameAttribute);
        if (const std::string* text = name.asString()) names.push_back(*text);
    }
    // Descriptors without any name give an empty list rather than a failure, and the file is
    // neither registered nor remembered.
    if (names.empty()) return names;
    if (!registerFromURL(fileUrl)) return std::nullopt;
    // Stored only after registration succeeded, so a failure is not remembered as a success.
    registrations.namesByUrl[fileUrl.absoluteString()] = names;
    return names;
}

void UIFontCustomFont::registerFonts() {
    std::vector<std::string> paths;
    {
        std::lock_guard hold(listLock);
        // The list is copied so that `listLock` is released before the slower registration, which
        // takes the table's lock. Before the first listing there is nothing to register.
        if (customFontList) paths = *customFontList;
    }
    // Results are ignored, so one bad file does not stop the others, and files already in the
    // table cost only a lookup.
    for (const auto& path : paths) registerFontFromURL(fileUrlOf(path));
}

void UIFontCustomFont::refreshCustomFonts() {
    // The folder is walked before the lock is taken, so other threads can read the old list
    // meanwhile.
    std::vector<std::string> fonts = listFontsFolder();
    {
        std::lock_guard hold(listLock);
        customFontList = fonts;
    }
    // The index is written only into an existing folder, and also when no font was found, so that
    // an empty listing has an index to match.
    if (auto folder = fontsDirectoryHostPath(); folder && FileSystem::isDirectory(*folder)) {
        Array index;
        for (const auto& path : fonts) index.emplace_back(path);
        if (auto bytes = PropertyList::write(Value(std::move(index)), PropertyListFormat::Xml)) {
            // The index is a convenience for other pages; a failed write changes nothing here.
            (void)FileSystem::writeFileAtomically(std::filesystem::path(*folder) / kFontIndexName, *bytes);
        }
    }
    // Comes after the new list is stored, because `registerFonts` reads that list.
    registerFonts();
}

std::vector<std::string> UIFontCustomFont::customFonts() {
    // The decision is carried out of the locked block because `refreshCustomFonts` takes
    // `listLock` itself, and a `std::mutex` must not be locked twice by one thread.
    bool listAgain = false;
    {
        std::lock_guard hold(listLock);
        if (!customFontList) {
            listAgain = true;
        } else {
            auto index = readIndex();
            std::set<std::string> listed(customFontList->begin(), customFontList->end());
            // Both sides are compared as sets, so order does not matter: a list of b.ttf, a.ttf
            // matches an index of a.ttf, b.ttf. Only the index is compared, not the folder, so a
            // file added without a new index goes unnoticed until the next refresh. Without a
            // readable index, each call lists again.
            listAgain = !index || *index != listed;
        }
    }
    if (listAgain) refreshCustomFonts();
    std::lock_guard hold(listLock);
    return customFontList ? *customFontList : std::vector<std::string>();
}

std::shared_ptr<UIFont> UIFontCustomFont::loadFontWithName(const std::string& name, double size) {
    // A face that is already available is returned without touching the fonts folder.
    if (auto font = UIFont::fontWithName(name, size)) return font;
    // An empty name would be found in every path and so pick the first font at random.
    if (!name.empty()) {
        for (const auto& path : customFonts()) {
            // The name may match any part of the relative path, so "Foo" also finds
            // "Sub/Foo-Bold.ttf". Only the first match is registered and tried; if it does not
            // provide the face, the loop ends and the system font is used.
            if (path.find(name) == std::string::npos) continue;
            registerFontFromURL(fileUrlOf(path));
            if (auto font = UIFont::fontWithName(name, size)) return font;
            break;
        }
    }
    return UIFont::systemFontOfSize(size);
}

// Empties both caches, so the next `customFonts` call lists the folder again. Faces already
// registered with the font manager are not unregistered. The two locks are taken one after the
// other, not together.
void UIFontCustomFont::resetForTesting() {
    {
        std::lock_guard hold(listLock);
        customFontList.reset();
    }
    auto& registrations = registrationTable();
    std::lock_guard hold(registrations.lock);
    registrations.namesByUrl.clear();
}

}  // namespace ovp
