// Fuzz target: device paths mapped under the device root. Whatever the text, a path that
// is accepted must lie under the root.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "fuzz/FuzzTemporaryFiles.h"
#include "platform/foundation/files/DeviceRoot.h"

namespace {

const std::filesystem::path& fuzzRoot() {
    static const std::filesystem::path root = [] {
        // Mapping only looks at the folder; it stays empty and goes at exit.
        const std::filesystem::path& made = ovp::fuzz::temporaryFolder("root");
        ovp::DeviceRoot::setRoot(made);
        return made;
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
