// PreviewFonts: see the header.
#include "tools/ovp/preview/PreviewFonts.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/net/Url.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/ui/tables/UITableViewCell.h"
#include "platform/ui/text/CTFontManager.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/UIFontCustomFont.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "src/pages/OvListFontsController.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::preview {
namespace {

namespace fs = std::filesystem;

// The fonts folder's host path, made plain for comparisons.
std::optional<fs::path> fontsFolder() {
    // Normalising is purely textual: it folds "." and ".." without touching the disk, so links in
    // the path stay as they are. Callers read an empty result as having no folder to serve from.
    auto folder = UIFontCustomFont::fontsDirectoryHostPath();
    if (!folder) return std::nullopt;
    return fs::path(*folder).lexically_normal();
}

// Whether the folder's index lists NAME (its relative path).
bool isIndexed(const fs::path& folder, const std::string& name) {
    // The index is read afresh on each call, so a font added to it or removed from it counts from
    // the next call on. An index that cannot be read, or whose root is not an array, lists
    // nothing.
    auto index = PropertyList::readFile(folder / UIFontCustomFont::kFontIndexName);
    if (!index || !index->isArray()) return false;
    const Array& entries = *index->asArray();
    return std::any_of(entries.begin(), entries.end(), [&name](const Value& entry) {
        // An entry that is not a string is passed over. The match is exact, so the entry
        // "sub/Font.ttf" does not admit "sub//Font.ttf" or a name in other letter case.
        const std::string* text = entry.asString();
        return text && *text == name;
    });
}

// The NAME under which the page can load the face's file, if it is one of the folder's.
std::optional<std::string> servedNameOf(const UIFont::Face& face) {
    if (face.filePath.empty()) return std::nullopt;
    auto folder = fontsFolder();
    if (!folder) return std::nullopt;
    // Both paths are normalised before they are compared, so "Fonts/sub/../A.ttf" under "Fonts"
    // gives "A.ttf". A file outside the folder gives a name starting with "..", which
    // isServableName turns down. The generic form keeps "/" as the separator, as isServableName
    // expects.
    const fs::path file = fs::path(face.filePath).lexically_normal();
    const std::string name = file.lexically_relative(*folder).generic_string();
    if (!PreviewFonts::isServableName(name) || !isIndexed(*folder, name)) return std::nullopt;
    return name;
}

// NAME's file in the folder when every folder on the way is a folder and the file a regular
// file, none of them a link.
std::optional<fs::path> plainFileOf(const fs::path& folder, const std::string& name) {
    fs::path path = folder;
    std::error_code failure;
    const fs::path relative(name);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        path /= *part;
        // symlink_status looks at the entry itself and does not follow it, so a link is neither a
        // directory nor a regular file here and ends the walk. For "sub/Font.ttf", "sub" must be a
        // directory and "Font.ttf" a regular file; a missing entry fails the same test.
        const auto status = fs::symlink_status(path, failure);
        const bool last = std::next(part) == relative.end();
        if (failure || !(last ? fs::is_regular_file(status) : fs::is_directory(status))) return std::nullopt;
    }
    return path;
}

}  // namespace

// A check on the text alone, with no disk access. fontFile runs it before anything else, and
// servedNameOf runs it too, so a name given out by labelFont passes the same test when it is asked
// for. The length 2 is needed to put the NUL character in the searched set; without it the literal
// would end at the backslash.
bool PreviewFonts::isServableName(const std::string& name) {
    if (name == UIFontCustomFont::kFontIndexName || name.find_first_of(std::string("\\\0", 2)) != std::string::npos) {
        return false;
    }
    size_t components = 0;
    // The loop runs while start <= size, so that a trailing slash still yields its empty last
    // component: "sub/" gives "sub" and then "", which is refused, as is the empty name. When no
    // slash is left, min turns npos into the size and the next start ends the loop.
    for (size_t start = 0, slash; start <= name.size(); start = slash + 1) {
        slash = std::min(name.find('/', start), name.size());
        const std::string_view part = std::string_view(name).substr(start, slash - start);
        if (part.empty() || part == "." || part == ".." || ++components > kMaximumDepth) return false;
    }
    return UIFontCustomFont::isFontFileName(name);
}

// The last case is a fallback for whatever is left, so it only means something for names that
// passed isServableName. The results are string literals, which is why File can hold a bare
// pointer.
const char* PreviewFonts::contentTypeOf(const std::string& name) {
    if (name.ends_with(".ttf")) return "font/ttf";
    if (name.ends_with(".otf")) return "font/otf";
    return "font/collection";  // .ttc and .otc
}

std::optional<PreviewFonts::File> PreviewFonts::fontFile(const std::string& name) {
    if (!isServableName(name)) return std::nullopt;
    auto folder = fontsFolder();
    if (!folder || !isIndexed(*folder, name)) return std::nullopt;
    // No link on the way: one could lead out of the folder.
    const auto found = plainFileOf(*folder, name);
    if (!found) return std::nullopt;
    const fs::path& path = *found;
    // The size limit goes into the read itself, so a file that cannot be read within it gives no
    // answer.
    auto bytes = FileSystem::readFile(path, OvListFontsController::kMaximumFontBytes);
    if (!bytes) return std::nullopt;
    // The descriptors serve only as a test that the file holds at least one face; the answer
    // carries the bytes read above.
    auto faces = CTFontManagerCreateFontDescriptorsFromURL(Url::fileURLWithPath(path.string()));
    if (!faces || faces->empty()) return std::nullopt;
    return File{std::string(bytes->begin(), bytes->end()), contentTypeOf(name)};
}

void PreviewFonts::reportDownloadFailures(PreviewSession& session) {
    auto navigation = session.navigationController();
    if (!navigation) return;
    for (const auto& controller : navigation->viewControllers()) {
        auto page = std::dynamic_pointer_cast<OvListFontsController>(controller);
        // A page still downloading is passed over, as its outcome is not settled. Nothing is
        // cleared here, so a further call reports the same failure again while the page keeps it.
        if (!page || page->isDownloading() || page->lastDownloadFailure().empty()) continue;
        session.report("Add Font stored nothing: " + page->lastDownloadFailure(), true);
    }
}

PreviewFonts::Json PreviewFonts::labelFont(const std::shared_ptr<UILabel>& label) {
    auto font = label ? label->font() : nullptr;
    // The system faces (".SFUIText", ...) are the page's own style already.
    if (!font || font->familyName().empty() || font->familyName().front() == '.') return nullptr;
    Json out = Json::object();
    out["name"] = font->fontName();
    out["family"] = font->familyName();
    out["size"] = font->pointSize();
    // The file is found through the font's registered face, by its font name. A face without a
    // file, or with one that the folder's index does not list, still gives name, family and size,
    // with "file" null.
    auto face = UIFont::registeredFace(font->fontName());
    auto served = face ? servedNameOf(*face) : std::nullopt;
    out["file"] = served ? Json(*served) : Json(nullptr);
    return out;
}

PreviewFonts::Json PreviewFonts::describe(const std::shared_ptr<UITableViewCell>& cell) {
    Json out = Json::object();
    // Both keys are present even without a cell, so a reader can tell a null font from a missing
    // field.
    out["title"] = cell ? labelFont(cell->textLabel()) : Json(nullptr);
    out["detail"] = cell ? labelFont(cell->detailTextLabel()) : Json(nullptr);
    return out;
}

}  // namespace ovp::preview
