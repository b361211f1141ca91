// PngLibrary: the libpng functions ImageCodec calls, bound the first time they are needed: libpng is
// needed only when a PNG is read or written, so a command that never does that does not load it at start
// (see platform/foundation/process/SharedLibrary.h).
//
// The function types come from libpng's own headers, so a call through the table is checked as
// a direct call would be.
#pragma once

#include <png.h>

#include "platform/foundation/Error.h"

namespace ovp {

#define OVP_PNG_FUNCTIONS(X) \
    X(png_image_begin_read_from_memory) X(png_image_finish_read) X(png_image_free) \
    X(png_image_write_to_memory)

struct PngLibrary {
#define OVP_PNG_SLOT(name) decltype(&::name) name;
    OVP_PNG_FUNCTIONS(OVP_PNG_SLOT)
#undef OVP_PNG_SLOT

    // The bound functions, or why libpng could not be loaded; loads on the first call.
    static Result<const PngLibrary*> load();
};

// The bound functions for code that runs once load() succeeded, or has no error to report
// through: throws std::runtime_error naming the missing library.
const PngLibrary& pngApi();

}  // namespace ovp
