// FreetypeLibrary: the FreeType functions FontFile calls, bound the first time they are needed: FreeType is
// needed only when a font file is read, so a command that never does that does not load it at start
// (see platform/foundation/process/SharedLibrary.h).
//
// The function types come from FreeType's own headers, so a call through the table is checked as
// a direct call would be.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include "platform/foundation/Error.h"

namespace ovp {

#define OVP_FREETYPE_FUNCTIONS(X) \
    X(FT_Done_Face) X(FT_Done_FreeType) X(FT_Get_Postscript_Name) X(FT_Get_Sfnt_Name) \
    X(FT_Get_Sfnt_Name_Count) X(FT_Init_FreeType) X(FT_New_Memory_Face)

struct FreetypeLibrary {
#define OVP_FREETYPE_SLOT(name) decltype(&::name) name;
    OVP_FREETYPE_FUNCTIONS(OVP_FREETYPE_SLOT)
#undef OVP_FREETYPE_SLOT

    // The bound functions, or why FreeType could not be loaded; loads on the first call.
    static Result<const FreetypeLibrary*> load();
};

// The bound functions for code that runs once load() succeeded, or has no error to report
// through: throws std::runtime_error naming the missing library.
const FreetypeLibrary& freetypeApi();

}  // namespace ovp
