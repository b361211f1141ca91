/*
 * Looks up libjpeg's functions by name into one table of function pointers, held in a
 * function-local static; load() reports a failure as an Error, jpegApi() as an exception.
 */
#include "platform/media/image/JpegLibrary.h"

#include <stdexcept>

#include "platform/foundation/process/SharedLibrary.h"

#include "ovp_jpeg_sonames.h"

namespace ovp {

namespace {

// Adds no data to JpegLibrary, only the bind function SharedLibraryBinding is given, so load() can
// hand it out as its base.
struct Table : JpegLibrary {
    static void bind(Table& table, SharedLibraryBinder& binder) {
#define OVP_JPEG_BIND(name) binder.bind(table.name, #name);
        OVP_JPEG_FUNCTIONS(OVP_JPEG_BIND)
#undef OVP_JPEG_BIND
    }
};

}  // namespace

Result<const JpegLibrary*> JpegLibrary::load() {
    // The run-time name comes from the build (the library the headers belong to).
    static SharedLibraryBinding<Table> binding({OVP_SONAME_LIBJPEG});
    auto table = binding.get();
    if (!table) return table.error();
    return static_cast<const JpegLibrary*>(*table);
}

const JpegLibrary& jpegApi() {
    auto table = JpegLibrary::load();
    if (!table) throw std::runtime_error(table.error().description);
    return **table;
}

}  // namespace ovp
