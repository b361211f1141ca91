// LoopbackHttpServer: see the header. Finds the module beside the running program, else
// where the build puts it (for the test and benchmark programs, which live elsewhere).
#include "tools/ovp/preview/LoopbackHttpServer.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/foundation/process/SharedLibrary.h"

namespace ovp::preview {

namespace {

// The name has to match the file the build produces for the HTTP module, since both lookups below
// go by it.
constexpr const char* kModuleName = "ovp-http.so";

// On Linux /proc/self/exe links to the running program, so the search starts from the binary's own
// folder and does not depend on the working directory.
std::filesystem::path modulePath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto beside = self.parent_path() / kModuleName;
        if (std::filesystem::is_regular_file(beside, error)) return beside;
    }
#ifdef OVP_HTTP_MODULE_BUILD_PATH
    return OVP_HTTP_MODULE_BUILD_PATH;
#else
    // With no build path compiled in, the path beside the program is returned although no file was
    // found there, so that opening it yields the error text.
    return self.parent_path() / kModuleName;
#endif
}

struct Module {
    CreateLoopbackHttpServer create = nullptr;
    std::string error;
};

// Tries the load once per process and keeps a failure too: later calls get the same error without
// another try. Threads that arrive during the first call wait in call_once until its outcome is
// stored.
const Module& module() {
    static Module loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        auto library = SharedLibrary::open(modulePath().string());
        if (!library) {
            loaded.error = library.error().description;
            return;
        }
        auto symbol = library->symbol(kCreateLoopbackHttpServerSymbol);
        if (!symbol) {
            loaded.error = symbol.error().description;
            return;
        }
        loaded.create = reinterpret_cast<CreateLoopbackHttpServer>(*symbol);
    });
    return loaded;
}

}  // namespace

// The module hands over a raw pointer, and the caller owns the server from here on.
std::unique_ptr<LoopbackHttpServer> LoopbackHttpServer::create(const Options& options, std::string& error) {
    const Module& loaded = module();
    if (!loaded.create) {
        error = "the preview's HTTP server is missing: " + loaded.error;
        return nullptr;
    }
    return std::unique_ptr<LoopbackHttpServer>(loaded.create(options));
}

}  // namespace ovp::preview
