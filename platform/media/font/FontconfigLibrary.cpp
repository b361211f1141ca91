/*
 * Binds fontconfig's functions from the shared library at run time into one table, which load()
 * offers as a Result and fontconfigApi() as a reference.
 */
#include "platform/media/font/FontconfigLibrary.h"

#include <stdexcept>

#include "platform/foundation/process/SharedLibrary.h"

#include "ovp_fontconfig_sonames.h"

namespace ovp {

namespace {

struct Table : FontconfigLibrary {
    static void bind(Table& table, SharedLibraryBinder& binder) {
// Each listed name serves twice, as the table's member and, stringized, as the symbol to look up.
#define OVP_FONTCONFIG_BIND(name) binder.bind(table.name, #name);
        OVP_FONTCONFIG_FUNCTIONS(OVP_FONTCONFIG_BIND)
#undef OVP_FONTCONFIG_BIND
    }
};

}  // namespace

Result<const FontconfigLibrary*> FontconfigLibrary::load() {
    // The run-time name comes from the build (the library the headers belong to).
    static SharedLibraryBinding<Table> binding({OVP_SONAME_LIBFONTCONFIG});
    auto table = binding.get();
    if (!table) return table.error();
    return static_cast<const FontconfigLibrary*>(*table);
}

// For callers that cannot go on without fontconfig: a failed load becomes an exception.
const FontconfigLibrary& fontconfigApi() {
    auto table = FontconfigLibrary::load();
    if (!table) throw std::runtime_error(table.error().description);
    return **table;
}

}  // namespace ovp
