/*
 * Wraps dlopen and dlsym so that a failure comes back as an error carrying the library's name. The
 * binder asks its libraries in order and takes the first hit. A miss gives a null slot and only
 * the first one is recorded, so failure() is checked once, after the last bind.
 */
#include "platform/foundation/process/SharedLibrary.h"

#include <dlfcn.h>

namespace ovp {

Result<SharedLibrary> SharedLibrary::open(const std::string& soname) {
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        return Error(kErrorDomain, 1, "cannot load " + soname + ": " + (reason ? reason : "unknown error"));
    }
    return SharedLibrary(handle, soname);
}

Result<void*> SharedLibrary::symbol(const char* name) const {
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address) return Error(kErrorDomain, 2, name_ + " has no symbol " + name);
    return address;
}

void* SharedLibraryBinder::find(const char* name) {
    for (const auto& library : libraries_) {
        auto address = library.symbol(name);
        if (address) return *address;
    }
    if (!failure_) {
        std::string names;
        for (const auto& library : libraries_) names += (names.empty() ? "" : ", ") + library.name();
        failure_ = Error(SharedLibrary::kErrorDomain, 2, std::string("no symbol ") + name + " in " + names);
    }
    return nullptr;
}

}  // namespace ovp
