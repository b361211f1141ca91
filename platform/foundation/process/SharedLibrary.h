// SharedLibrary: a system library opened while the program runs (dlopen) instead of at
// start. The heavy dependencies (FFmpeg, cairo, fontconfig, curl) bring dozens of further
// libraries each; linking them into the program would make every `ovp` command pay for
// loading and relocating all of them, even one that only converts a property list. The
// classes that use one bind its functions through a SharedLibraryBinding the first time
// they need it.
//
// Opening and resolving are thread-safe: a binding loads once, under std::call_once, and
// its function table is read-only afterwards. Libraries stay loaded until the process ends.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace ovp {

class SharedLibrary {
public:
    static constexpr const char* kErrorDomain = "OvPSharedLibrary";

    // Opens the library by its run-time name (e.g. "libcairo.so.2"), resolving all of its
    // symbols now; the library's own symbols stay out of the global namespace.
    static Result<SharedLibrary> open(const std::string& soname);

    // The address of a symbol, or an error naming the library and the symbol.
    Result<void*> symbol(const char* name) const;
    const std::string& name() const { return name_; }

private:
    SharedLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    void* handle_;
    std::string name_;
};

// A table of functions from a set of libraries, loaded on first use. `Table` is a struct
// of function pointers with a static `bind(Binder&)` that names each one: the libraries
// are opened in the order given and every symbol is looked up in all of them.
class SharedLibraryBinder {
public:
    explicit SharedLibraryBinder(std::vector<SharedLibrary> libraries) : libraries_(std::move(libraries)) {}

    template <typename Function>
    void bind(Function*& slot, const char* name) {
        void* address = find(name);
        slot = reinterpret_cast<Function*>(address);  // NOLINT: dlsym's contract
    }
    // The first symbol that was missing, if any.
    const std::optional<Error>& failure() const { return failure_; }

private:
    void* find(const char* name);
    std::vector<SharedLibrary> libraries_;
    std::optional<Error> failure_;
};

template <typename Table>
class SharedLibraryBinding {
public:
    // `sonames` are the run-time names of the libraries to open, most dependent first.
    explicit SharedLibraryBinding(std::vector<std::string> sonames) : sonames_(std::move(sonames)) {}

    // The table, or why it could not be loaded (a library or symbol missing); the same
    // answer every time.
    Result<const Table*> get() {
        std::call_once(once_, [this] { load(); });
        if (error_) return *error_;
        return static_cast<const Table*>(&table_);
    }

private:
    void load() {
        std::vector<SharedLibrary> libraries;
        for (const auto& soname : sonames_) {
            auto library = SharedLibrary::open(soname);
            if (!library) {
                error_ = library.error();
                return;
            }
            libraries.push_back(std::move(*library));
        }
        SharedLibraryBinder binder(std::move(libraries));
        Table::bind(table_, binder);
        if (binder.failure()) error_ = *binder.failure();
    }

    std::vector<std::string> sonames_;
    std::once_flag once_;
    Table table_{};
    std::optional<Error> error_;
};

}  // namespace ovp
