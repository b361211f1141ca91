/*
 * Binds cairo's functions by name from the shared library the build names. A function-local static
 * holds the single binding, so load() reports its outcome as a result, and cairoApi() turns a
 * failure into an exception.
 */
#include "platform/ui/drawing/CairoLibrary.h"

#include <stdexcept>

#include "platform/foundation/process/SharedLibrary.h"

#include "ovp_cairo_sonames.h"

namespace ovp {

namespace {

struct Table : CairoLibrary {
    static void bind(Table& table, SharedLibraryBinder& binder) {
// The list that declares the slots also fills them, so the two stay in step.
#define OVP_CAIRO_BIND(name) binder.bind(table.name, #name);
        OVP_CAIRO_FUNCTIONS(OVP_CAIRO_BIND)
#undef OVP_CAIRO_BIND
    }
};

}  // namespace

Result<const CairoLibrary*> CairoLibrary::load() {
    // The run-time name comes from the build (the library the headers belong to).
    static SharedLibraryBinding<Table> binding({OVP_SONAME_LIBCAIRO});
    auto table = binding.get();
    if (!table) return table.error();
    return static_cast<const CairoLibrary*>(*table);
}

const CairoLibrary& cairoApi() {
    auto table = CairoLibrary::load();
    if (!table) throw std::runtime_error(table.error().description);
    return **table;
}

}  // namespace ovp
