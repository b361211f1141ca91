// UIFont(CustomFont): the fonts a user downloads for every tweak's font rows. Font files live
// in one folder shared by all tweaks ("/User/Documents/OvPreferences/fonts", any depth, lower-case
// "ttf", "otf", "ttc" or "otc" only); "current_fonts.plist" beside them is the index of the last
// listing (relative paths, walk order), so a download made from another tweak's page is noticed at
// the next use. Files are registered with the font manager for this process only, once: the
// registration table (file URL -> face names) remembers what each file gave.
//
// Also methods of the runtime class "UIFont" ("registerFromURL:", "customFonts",
// "refreshCustomFonts", "registerFontFromURL:", "registerFonts", "loadFontWithName:size:").
//
// Threads: the registration table may be used from any thread (one lock guards it, created once
// per process); the custom font list and the index belong to the main queue, as the pages that
// use them, though a lock keeps a stray caller from tearing the list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/net/Url.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

class UIFontCustomFont {
public:
    // Device paths of the shared fonts folder and its index.
    static constexpr const char* kFontsDirectory = "/User/Documents/OvPreferences/fonts";
    static constexpr const char* kFontIndexName = "current_fonts.plist";

    // Registers every face of the file for this process; on failure logs
    // "%s [DEBUG Line %d] Error with font registration: %@" and answers false.
    static bool registerFromURL(const Url& fileUrl);
    // The relative paths of the last listing, listing again first when there was none or the
    // index on disk names another set of files.
    static std::vector<std::string> customFonts();
    // Lists the fonts folder, rewrites the index (a failed write is ignored) and registers all.
    static void refreshCustomFonts();
    // The face names of the file: those recorded for it, else registers it and records them.
    // Empty when the file has no named face; nullopt when it is no font or registering failed.
    static std::optional<std::vector<std::string>> registerFontFromURL(const Url& fileUrl);
    // Registers every listed file.
    static void registerFonts();
    // The font of that name and size: a known face, else the first listed file whose path holds
    // the name (registered now), else the system font of that size. Never null.
    static std::shared_ptr<UIFont> loadFontWithName(const std::string& name, double size);

    // Whether a relative path names a font file by its extension (exact, lower case).
    static bool isFontFileName(const std::string& relativePath);
    // The host path of the fonts folder under the device root.
    static std::optional<std::string> fontsDirectoryHostPath();

    // Forgets the listing and the registration table (tests, each with a fresh device root).
    static void resetForTesting();
};

}  // namespace ovp
