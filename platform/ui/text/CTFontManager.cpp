// CTFontManager: descriptors from FontFile, registrations into UIFont's registry, the
// font manager's error codes.
#include "platform/ui/text/CTFontManager.h"

#include <filesystem>
#include <mutex>

#include "platform/media/font/FontFile.h"
#include "platform/media/font/SystemFontCatalog.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

namespace {

// Turns font file URLs into face descriptors and into entries of UIFont's registry. Each URL
// becomes a normalised path, FontFile reads the faces from it, and the registry is then searched
// by PostScript name and file path. Both registering functions hold this one mutex while they
// check and add, so their changes don't interleave. The mutex is allocated once and never freed,
// so it stays usable while static objects are destroyed at exit.
std::mutex& registrationMutex() {
    static std::mutex* const mutex = new std::mutex();
    return *mutex;
}

// The path is normalised as text, without touching the disk: "/fonts/a/../b.ttf" becomes
// "/fonts/b.ttf". registeredFrom compares paths as strings, so registering and asking must both go
// through here. Symbolic links are not resolved.
std::optional<std::string> hostPathOf(const Url& url) {
    if (!url.isFileURL()) return std::nullopt;
    std::string path = url.path();
    if (path.empty()) return std::nullopt;
    return std::filesystem::path(path).lexically_normal().string();
}

// A null slot is allowed, since callers may leave out the error argument.
void fill(std::optional<Error>* slot, int64_t code, const std::string& description) {
    if (slot) *slot = Error(kCTFontManagerErrorDomain, code, description);
}

int64_t codeFor(const Error& fileError) {
    switch (fileError.code) {
        case FontFile::kNotFound: return CTFontManagerError::FileNotFound;
        case FontFile::kUnreadable: return CTFontManagerError::InsufficientPermissions;
        case FontFile::kTooLarge: return CTFontManagerError::InvalidFontData;
        default: return CTFontManagerError::UnrecognizedFormat;
    }
}

// One face found under its name with this same path is enough. A face of the same name from
// another file doesn't count, and faces without a PostScript name have no key to look up.
bool registeredFrom(const std::vector<FontFaceInfo>& faces, const std::string& path) {
    for (const FontFaceInfo& face : faces) {
        if (face.postScriptName.empty()) continue;
        std::optional<UIFont::Face> known = UIFont::registeredFace(face.postScriptName);
        if (known && known->filePath == path) return true;
    }
    return false;
}

}  // namespace

Value CTFontDescriptor::attribute(const std::string& key) const {
    const Value* found = attributes.find(key);
    return found ? *found : Value();
}

std::optional<std::vector<CTFontDescriptor>> CTFontManagerCreateFontDescriptorsFromURL(const Url& fontUrl) {
    std::optional<std::string> path = hostPathOf(fontUrl);
    if (!path) return std::nullopt;
    Result<std::vector<FontFaceInfo>> faces = FontFile::readFaces(*path);
    if (!faces) return std::nullopt;
    std::vector<CTFontDescriptor> descriptors;
    for (const FontFaceInfo& face : *faces) {
        CTFontDescriptor descriptor;
        if (!face.postScriptName.empty()) descriptor.attributes.set(kCTFontNameAttribute, face.postScriptName);
        if (!face.familyName.empty()) descriptor.attributes.set(kCTFontFamilyNameAttribute, face.familyName);
        if (!face.fullName.empty()) descriptor.attributes.set(kCTFontDisplayNameAttribute, face.fullName);
        if (!face.styleName.empty()) descriptor.attributes.set(kCTFontStyleNameAttribute, face.styleName);
        // The URL is stored as the caller gave it, not as the normalised path.
        descriptor.attributes.set(kCTFontURLAttribute, fontUrl.absoluteString());
        descriptors.push_back(std::move(descriptor));
    }
    return descriptors;
}

bool CTFontManagerRegisterFontsForURL(const Url& fontUrl, CTFontManagerScope scope, std::optional<Error>* error) {
    const std::string shown = fontUrl.absoluteString();
    if (scope != CTFontManagerScope::Process) {
        fill(error, CTFontManagerError::UnsupportedScope, shown + ": only the process scope is supported");
        return false;
    }
    std::optional<std::string> path = hostPathOf(fontUrl);
    if (!path) {
        fill(error, CTFontManagerError::InvalidFilePath, shown + ": not a file URL");
        return false;
    }
    // The file is read before the lock is taken, so a slow read doesn't hold up other
    // registrations.
    Result<std::vector<FontFaceInfo>> faces = FontFile::readFaces(*path);
    if (!faces) {
        fill(error, codeFor(faces.error()), faces.error().description);
        return false;
    }

    // The lock covers both the checks and the adding; otherwise two threads could each find a name
    // free and then both register it.
    std::lock_guard lock(registrationMutex());
    // This test must precede the name checks below, or registering the same file twice would be
    // reported as DuplicatedName instead of AlreadyRegistered.
    if (registeredFrom(*faces, *path)) {
        fill(error, CTFontManagerError::AlreadyRegistered, *path + ": the font file is registered already");
        return false;
    }
    // Faces are collected first and registered only after the whole file has passed. If a file
    // holds faces A and B and B's name is taken, the function returns before A reaches the
    // registry.
    std::vector<UIFont::Face> adding;
    for (const FontFaceInfo& face : *faces) {
        // A face lacking either name is skipped without failing the file; only a file where every
        // face is skipped ends in the error below.
        if (face.postScriptName.empty() || face.familyName.empty()) continue;
        if (UIFont::registeredFace(face.postScriptName)) {
            fill(error, CTFontManagerError::DuplicatedName,
                 *path + ": a font named " + face.postScriptName + " is registered already");
            return false;
        }
        adding.push_back({face.postScriptName, face.familyName, *path});
    }
    if (adding.empty()) {
        fill(error, CTFontManagerError::InvalidFontData, *path + ": the font file has no named face");
        return false;
    }
    for (UIFont::Face& face : adding) UIFont::registerFont(std::move(face));
    return true;
}

bool CTFontManagerIsRegisteredURL(const Url& fontUrl) {
    std::optional<std::string> path = hostPathOf(fontUrl);
    if (!path) return false;
    Result<std::vector<FontFaceInfo>> faces = FontFile::readFaces(*path);
    // The registry is searched by face name, so the file has to be read on each call to learn its
    // names.
    return faces && registeredFrom(*faces, *path);
}

size_t CTFontManagerRegisterSystemFonts() {
    std::lock_guard lock(registrationMutex());
    size_t added = 0;
    for (const SystemFontFace& face : SystemFontCatalog::faces()) {
        // registerFont tells whether it took the face, so names it turns down are left out of the
        // count.
        if (UIFont::registerFont({face.postScriptName, face.familyName, face.filePath})) ++added;
    }
    return added;
}

}  // namespace ovp
