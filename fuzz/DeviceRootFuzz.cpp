// Fuzz target: device paths mapped under the device root. Whatever the text, a path that
// is accepted must lie under the root.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/foundation/files/DeviceRoot.h"

namespace {

char rootFolder[] = "/tmp/ovp-fuzz-root-XXXXXX";

const std::filesystem::path& fuzzRoot() {
    static const std::filesystem::path root = [] {
        if (!::mkdtemp(rootFolder)) std::abort();
        // Mapping only looks at the folder; it stays empty and goes at exit.
        std::atexit([] { ::rmdir(rootFolder); });
        ovp::DeviceRoot::setRoot(rootFolder);
        return std::filesystem::path(rootFolder);
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& root = fuzzRoot();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto mapped = ovp::DeviceRoot::hostPath(text);
    if (!mapped) return 0;
    auto relative = mapped->lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") std::abort();
    return 0;
}
