// CTFontManager: the font manager functions the library uses. Font files are read with
// FreeType (platform/media/font/FontFile.h); registering a file adds each of its faces to
// UIFont's registry (PostScript name, family, file), so that fontWithName:size:,
// familyNames and fontNamesForFamilyName: see them for the rest of the process (or until
// UIFont::resetRegisteredFonts). The registry is the one record of what is registered: a
// file counts as registered while its faces are in it.
//
// URLs are file URLs of HOST paths: map device paths ("/User/Documents/...") with
// DeviceRoot::hostPath before making the URL.
//
// The system's own fonts (fontconfig) are not in UIFont's registry by default, so that
// tests see the platform's built-in list only; a host that wants the machine's fonts too
// calls CTFontManagerRegisterSystemFonts once.
//
// Safe from any thread (UIFont's registry is locked; registrations are serialised).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/net/Url.h"
#include "platform/foundation/Value.h"

namespace ovp {

enum class CTFontManagerScope : int64_t { None = 0, Process = 1, Persistent = 2, Session = 3 };

inline constexpr const char* kCTFontManagerErrorDomain = "com.apple.CoreText.CTFontManagerErrorDomain";

// The font manager's error codes.
namespace CTFontManagerError {
inline constexpr int64_t FileNotFound = 101;
inline constexpr int64_t InsufficientPermissions = 102;
inline constexpr int64_t UnrecognizedFormat = 103;
inline constexpr int64_t InvalidFontData = 104;
inline constexpr int64_t AlreadyRegistered = 105;
inline constexpr int64_t NotRegistered = 201;
inline constexpr int64_t DuplicatedName = 305;
inline constexpr int64_t InvalidFilePath = 306;
inline constexpr int64_t UnsupportedScope = 307;
}  // namespace CTFontManagerError

// Descriptor attribute keys, with the platform's string values.
inline constexpr const char* kCTFontNameAttribute = "NSFontNameAttribute";          // PostScript name
inline constexpr const char* NSFontNameAttribute = kCTFontNameAttribute;
inline constexpr const char* kCTFontFamilyNameAttribute = "NSFontFamilyAttribute";
inline constexpr const char* NSFontFamilyAttribute = kCTFontFamilyNameAttribute;
inline constexpr const char* kCTFontDisplayNameAttribute = "NSFontVisibleNameAttribute";  // full name
inline constexpr const char* kCTFontStyleNameAttribute = "NSFontFaceAttribute";
inline constexpr const char* kCTFontURLAttribute = "NSCTFontFileURLAttribute";  // the file URL's text

// One face of a font file: its attributes by the keys above (a key is absent when the
// file does not say).
struct CTFontDescriptor {
    Dictionary attributes;

    // The attribute, or a null Value.
    Value attribute(const std::string& key) const;
};

// The faces of the file; nothing when the URL is not a file URL or the file is missing,
// unreadable or no font file.
std::optional<std::vector<CTFontDescriptor>> CTFontManagerCreateFontDescriptorsFromURL(const Url& fontUrl);

// Registers every face of the file for the process. Fails, registering nothing and filling
// the error slot (kCTFontManagerErrorDomain, a code above, a description naming the file),
// when the scope is not the process scope, the URL is not a file URL, the file is missing,
// unreadable or no font, it has no named face, it is registered already, or one of its
// faces has the name of a face registered from elsewhere.
bool CTFontManagerRegisterFontsForURL(const Url& fontUrl, CTFontManagerScope scope,
                                      std::optional<Error>* error = nullptr);

// True while the file's faces are registered.
bool CTFontManagerIsRegisteredURL(const Url& fontUrl);

// Adds the host's fonts (fontconfig) to UIFont's registry, skipping names known already.
// Answers how many faces were added.
size_t CTFontManagerRegisterSystemFonts();

}  // namespace ovp
