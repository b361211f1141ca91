/*
 * Looks up the functions of libpng's simplified API by name into one table of function pointers,
 * shared by all callers through load() or pngApi().
 */
#include "platform/media/image/PngLibrary.h"

#include <stdexcept>

#include "platform/foundation/process/SharedLibrary.h"

#include "ovp_png_sonames.h"

namespace ovp {

namespace {

struct Table : PngLibrary {
    static void bind(Table& table, SharedLibraryBinder& binder) {
#define OVP_PNG_BIND(name) binder.bind(table.name, #name);
        OVP_PNG_FUNCTIONS(OVP_PNG_BIND)
#undef OVP_PNG_BIND
    }
};

}  // namespace

Result<const PngLibrary*> PngLibrary::load() {
    // The run-time name comes from the build (the library the headers belong to).
    static SharedLibraryBinding<Table> binding({OVP_SONAME_LIBPNG16});
    // The binding is a static local, so it is constructed once, on the first call, and the
    // returned pointer refers to a table callers must not free.
    auto table = binding.get();
    if (!table) return table.error();
    return static_cast<const PngLibrary*>(*table);
}

const PngLibrary& pngApi() {
    auto table = PngLibrary::load();
    if (!table) throw std::runtime_error(table.error().description);
    return **table;
}

}  // namespace ovp
