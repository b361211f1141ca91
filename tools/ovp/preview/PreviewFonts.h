// PreviewFonts: the custom fonts of the shared fonts folder as the web preview draws them. A row
// whose title or detail label shows a face that came from a downloaded font file names that file,
// and the page loads it as an @font-face from GET /api/font/NAME, so a font row shows the chosen
// name in its face and the fonts page shows every name in its own.
//
// The endpoint hands out nothing but font files of the fonts folder: NAME is a path relative to
// the folder exactly as the folder's index (current_fonts.plist) lists it, since the library
// lists and offers the fonts of subfolders too ("sub/Font.ttf"): plain components (never "",
// "." or "..", no "\\"), at most kMaximumDepth of them, the last a file name with one of the four
// font extensions and never the index's own name. Every folder on the way must be a folder and
// the file a regular file, none of them a link (so nothing outside the folder is reached through
// one); the file is at most the fonts page's size limit and reads as a font. Anything else is
// answered 404 by the server.
//
// Safe from any thread (it reads files and the font registry only), but for
// reportDownloadFailures, which looks at the pages on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ovp {
class UILabel;
class UITableViewCell;
}  // namespace ovp

namespace ovp::preview {

class PreviewSession;

class PreviewFonts {
public:
    using Json = nlohmann::ordered_json;

    // Most components of a NAME (subfolders and the file).
    static constexpr size_t kMaximumDepth = 16;

    struct File {
        std::string bytes;
        const char* contentType;
    };

    // {"title": font, "detail": font} of the cell's labels; each null when the label shows a
    // system face (or there is no such label). A font is {"name": PostScript name, "family",
    // "size", "file": the NAME of /api/font/NAME, or null for a face the page cannot load}.
    static Json describe(const std::shared_ptr<UITableViewCell>& cell);
    static Json labelFont(const std::shared_ptr<UILabel>& label);

    // The font file served as NAME, or nothing (see above).
    static std::optional<File> fontFile(const std::string& name);
    // Whether NAME passes the name rules (plain components, a font extension, not the index).
    static bool isServableName(const std::string& name);
    // "font/ttf", "font/otf" or "font/collection" by the name's extension.
    static const char* contentTypeOf(const std::string& name);

    // Why a fonts page's last "Add Font" stored nothing, as an error message of the session: the
    // page itself only closes its progress alert, which tells an author nothing.
    static void reportDownloadFailures(PreviewSession& session);
};

}  // namespace ovp::preview
