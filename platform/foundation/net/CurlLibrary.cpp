/*
 * Fills one process-wide table of libcurl function pointers from the shared library and hands it
 * out read-only, either as a Result carrying the load error or, through curlApi(), as a reference
 * with an exception on failure.
 */
#include "platform/foundation/net/CurlLibrary.h"

#include <stdexcept>

#include "platform/foundation/process/SharedLibrary.h"

#include "ovp_curl_sonames.h"

namespace ovp {

namespace {

struct Table : CurlLibrary {
    static void bind(Table& table, SharedLibraryBinder& binder) {
// One list drives both the slots and this lookup, so a slot and its symbol name cannot drift
// apart.
#define OVP_CURL_BIND(name) binder.bind(table.name, #name);
        OVP_CURL_FUNCTIONS(OVP_CURL_BIND)
#undef OVP_CURL_BIND
    }
};

}  // namespace

Result<const CurlLibrary*> CurlLibrary::load() {
    // The run-time name comes from the build (the library the headers belong to).
    static SharedLibraryBinding<Table> binding({OVP_SONAME_LIBCURL});
    auto table = binding.get();
    if (!table) return table.error();
    return static_cast<const CurlLibrary*>(*table);
}

const CurlLibrary& curlApi() {
    auto table = CurlLibrary::load();
    if (!table) throw std::runtime_error(table.error().description);
    return **table;
}

}  // namespace ovp
