// OvPListController(Fonts): building and holding the page's font names.
#include "src/appearance/OvPListControllerFonts.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/foundation/text/StringComparison.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/text/UIFont.h"
#include "src/appearance/UIFontCustomFont.h"

namespace ovp {
namespace {

// Collects the font names a page can offer and holds them on the page. `buildFontNames` merges the
// sources, drops repeats and sorts; `fontNames` returns the held list or builds and stores one;
// `refreshFontNames` empties the held value and asks again. The list is held as an array of text
// values, the same form that callers by name receive.
constexpr const char* kSystemDisplayFaces[] = {
    ".SFUIDisplay-UltraLight", ".SFUIDisplay-Thin",     ".SFUIDisplay-Light",
    ".SFUIDisplay-Regular",    ".SFUIDisplay-Medium",   ".SFUIDisplay-Semibold",
    ".SFUIDisplay-Bold",       ".SFUIDisplay-Heavy",    ".SFUIDisplay-Black",
};

Value asArray(const std::vector<std::string>& names) {
    Array array;
    array.reserve(names.size());
    for (const auto& name : names) array.emplace_back(name);
    return Value(std::move(array));
}

// The initializer runs for its effect, adding the methods to the class before they are looked up
// by name; the constant itself is not read.
[[maybe_unused]] const bool kRegistered = [] {
    category<OvPListController>()
        .method("fontNames", [](OvPListController& page) { return asArray(OvPListControllerFonts::fontNames(page)); })
        .method("refreshFontNames", [](OvPListController& page) { OvPListControllerFonts::refreshFontNames(page); });
    return true;
}();

}  // namespace

std::vector<std::string> OvPListControllerFonts::buildFontNames() {
    std::vector<std::string> names(std::begin(kSystemDisplayFaces), std::end(kSystemDisplayFaces));
    for (const auto& path : UIFontCustomFont::customFonts()) {
        // Only the file name without folder and last extension is kept: "Sub/Foo-Bold.ttf" gives
        // "Foo-Bold".
        names.push_back(std::filesystem::path(path).stem().string());
    }
    for (const auto& family : UIFont::familyNames()) {
        for (auto& face : UIFont::fontNamesForFamilyName(family)) names.push_back(std::move(face));
    }
    std::set<std::string> seen;
    std::vector<std::string> unique;
    for (auto& name : names) {
        // The set stores its own copy, so the name can still be moved into the result. The
        // comparison is exact, so "Foo" and "foo" both stay.
        if (seen.insert(name).second) unique.push_back(std::move(name));
    }
    // Names that collate as equal keep their source order: system faces, then custom fonts, then
    // family faces.
    std::stable_sort(unique.begin(), unique.end(), [](const std::string& a, const std::string& b) {
        return StringComparison::localizedCaseInsensitiveCompare(a, b) == ComparisonResult::OrderedAscending;
    });
    return unique;
}

std::vector<std::string> OvPListControllerFonts::fontNames(OvPListController& page) {
    const Value held = page.associatedValue(kFontNamesKey);
    // An empty array still counts as held; a value that is no array leads to a fresh build.
    if (const Array* names = held.asArray()) {
        std::vector<std::string> result;
        for (const Value& name : *names) {
            if (const std::string* text = name.asString()) result.push_back(*text);
        }
        return result;
    }
    auto names = buildFontNames();
    page.setAssociatedValue(kFontNamesKey, asArray(names));
    return names;
}

void OvPListControllerFonts::refreshFontNames(OvPListController& page) {
    // A null value is no array, so the call below cannot return the old list and has to build and
    // store a new one.
    page.setAssociatedValue(kFontNamesKey, Value());
    fontNames(page);
}

}  // namespace ovp
