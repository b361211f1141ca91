/*
 * Binds the functions listed in OVP_FREETYPE_FUNCTIONS by name into one table for the whole
 * process, on first use; load() returns a failure, while freetypeApi() throws it.
 */
#include "platform/media/font/FreetypeLibrary.h"

#include <stdexcept>

#include "platform/foundation/process/SharedLibrary.h"

#include "ovp_freetype_sonames.h"

namespace ovp {

namespace {

struct Table : FreetypeLibrary {
    static void bind(Table& table, SharedLibraryBinder& binder) {
#define OVP_FREETYPE_BIND(name) binder.bind(table.name, #name);
        OVP_FREETYPE_FUNCTIONS(OVP_FREETYPE_BIND)
#undef OVP_FREETYPE_BIND
    }
};

}  // namespace

Result<const FreetypeLibrary*> FreetypeLibrary::load() {
    // The run-time name comes from the build (the library the headers belong to).
    static SharedLibraryBinding<Table> binding({OVP_SONAME_LIBFREETYPE});
    auto table = binding.get();
    if (!table) return table.error();
    // Table adds no fields of its own, so callers can use it through its base.
    return static_cast<const FreetypeLibrary*>(*table);
}

const FreetypeLibrary& freetypeApi() {
    auto table = FreetypeLibrary::load();
    if (!table) throw std::runtime_error(table.error().description);
    return **table;
}

}  // namespace ovp
