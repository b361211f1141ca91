// JpegLibrary: the libjpeg functions ImageCodec calls, bound the first time they are needed: libjpeg is
// needed only when a JPEG is read or written, so a command that never does that does not load it at start
// (see platform/foundation/process/SharedLibrary.h).
//
// The function types come from libjpeg's own headers, so a call through the table is checked as
// a direct call would be.
#pragma once

#include <cstdio>

#include <jpeglib.h>

#include "platform/foundation/Error.h"

namespace ovp {

#define OVP_JPEG_FUNCTIONS(X) \
    X(jpeg_CreateCompress) X(jpeg_CreateDecompress) X(jpeg_destroy_compress) \
    X(jpeg_destroy_decompress) X(jpeg_finish_compress) X(jpeg_finish_decompress) X(jpeg_mem_dest) \
    X(jpeg_mem_src) X(jpeg_read_header) X(jpeg_read_scanlines) X(jpeg_set_defaults) \
    X(jpeg_set_quality) X(jpeg_start_compress) X(jpeg_start_decompress) X(jpeg_std_error) \
    X(jpeg_write_scanlines)

struct JpegLibrary {
#define OVP_JPEG_SLOT(name) decltype(&::name) name;
    OVP_JPEG_FUNCTIONS(OVP_JPEG_SLOT)
#undef OVP_JPEG_SLOT

    // The bound functions, or why libjpeg could not be loaded; loads on the first call.
    static Result<const JpegLibrary*> load();
};

// The bound functions for code that runs once load() succeeded, or has no error to report
// through: throws std::runtime_error naming the missing library.
const JpegLibrary& jpegApi();

}  // namespace ovp
