// GifLibrary: the giflib functions GifDecoder calls, bound the first time they are needed: giflib is
// needed only when a GIF is read, so a command that never does that does not load it at start
// (see platform/foundation/process/SharedLibrary.h).
//
// The function types come from giflib's own headers, so a call through the table is checked as
// a direct call would be.
#pragma once

#include <gif_lib.h>

#include "platform/foundation/Error.h"

namespace ovp {

#define OVP_GIF_FUNCTIONS(X) \
    X(DGifCloseFile) X(DGifExtensionToGCB) X(DGifGetExtension) X(DGifGetExtensionNext) \
    X(DGifGetImageDesc) X(DGifGetLine) X(DGifGetRecordType) X(DGifOpen) X(GifErrorString)

struct GifLibrary {
#define OVP_GIF_SLOT(name) decltype(&::name) name;
    OVP_GIF_FUNCTIONS(OVP_GIF_SLOT)
#undef OVP_GIF_SLOT

    // The bound functions, or why giflib could not be loaded; loads on the first call.
    static Result<const GifLibrary*> load();
};

// The bound functions for code that runs once load() succeeded, or has no error to report
// through: throws std::runtime_error naming the missing library.
const GifLibrary& gifApi();

}  // namespace ovp
