// FontconfigLibrary: the fontconfig functions SystemFontCatalog call, bound the first time they are
// needed: fontconfig (and the XML parser it reads its configuration with) is needed only when the
// host's fonts are listed (see platform/foundation/process/SharedLibrary.h).
//
// The function types come from fontconfig's own headers, so a call through the table is
// checked as a direct call would be.
#pragma once

#include <fontconfig/fontconfig.h>

#include "platform/foundation/Error.h"

namespace ovp {

#define OVP_FONTCONFIG_FUNCTIONS(X) \
    X(FcConfigDestroy) X(FcFontList) X(FcFontSetDestroy) X(FcInitLoadConfigAndFonts)  \
    X(FcObjectSetBuild) X(FcObjectSetDestroy) X(FcPatternCreate) X(FcPatternDestroy)  \
    X(FcPatternGetInteger) X(FcPatternGetString)

struct FontconfigLibrary {
#define OVP_FONTCONFIG_SLOT(name) decltype(&::name) name;
    OVP_FONTCONFIG_FUNCTIONS(OVP_FONTCONFIG_SLOT)
#undef OVP_FONTCONFIG_SLOT

    // The bound functions, or why fontconfig could not be loaded; loads on the first call.
    static Result<const FontconfigLibrary*> load();
};

// The bound functions for code that has no error to report through: throws
// std::runtime_error naming the missing library (an installation without fontconfig).
const FontconfigLibrary& fontconfigApi();

}  // namespace ovp
