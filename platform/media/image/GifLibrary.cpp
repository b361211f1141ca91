/*
 * Looks up giflib's functions by name into one table of function pointers, held in a
 * function-local static and handed out by load() as a Result or by gifApi() as a plain reference.
 */
#include "platform/media/image/GifLibrary.h"

#include <stdexcept>

#include "platform/foundation/process/SharedLibrary.h"

#include "ovp_gif_sonames.h"

namespace ovp {

namespace {

struct Table : GifLibrary {
    static void bind(Table& table, SharedLibraryBinder& binder) {
// For DGifOpen this expands to binder.bind(table.DGifOpen, "DGifOpen"), so slot and symbol name
// cannot drift apart.
#define OVP_GIF_BIND(name) binder.bind(table.name, #name);
        OVP_GIF_FUNCTIONS(OVP_GIF_BIND)
#undef OVP_GIF_BIND
    }
};

}  // namespace

Result<const GifLibrary*> GifLibrary::load() {
    // The run-time name comes from the build (the library the headers belong to).
    static SharedLibraryBinding<Table> binding({OVP_SONAME_LIBGIF});
    auto table = binding.get();
    if (!table) return table.error();
    return static_cast<const GifLibrary*>(*table);
}

const GifLibrary& gifApi() {
    auto table = GifLibrary::load();
    if (!table) throw std::runtime_error(table.error().description);
    return **table;
}

}  // namespace ovp
