// OvPListController(Fonts): the font names a page offers its font rows (rows whose detail page
// is the fonts page): the nine system display faces, the file names of the custom fonts, and
// every face of every family the system knows at that moment, without duplicates, sorted by
// the locale's case-insensitive collation. Built on first use and held by the page (its
// associated value "_fontNames") until refreshFontNames.
//
// Also methods of the runtime class "OvPListController" ("fontNames", "refreshFontNames"), so
// the fonts page and a row's titles data source reach them by name.
//
// Thread: main queue only, as the page.
#pragma once

#include <string>
#include <vector>

#include "src/core/OvPListController.h"

namespace ovp {

class OvPListControllerFonts {
public:
    static constexpr const char* kFontNamesKey = "_fontNames";

    static std::vector<std::string> fontNames(OvPListController& page);
    static void refreshFontNames(OvPListController& page);
    // The list as it is built, without holding it.
    static std::vector<std::string> buildFontNames();
};

}  // namespace ovp
