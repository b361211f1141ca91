// Shared by the fuzz targets that need a folder of their own (a device root, files made from
// the input for code that reads files): the run's folder under /tmp, made on first use and
// removed with what it holds when the process exits, and whole files written into it.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace ovp::fuzz {

// /tmp/ovp-fuzz-NAME-XXXXXX, made on the first call (later calls answer the same folder
// whatever their `name`). A folder that cannot be made ends the run.
inline const std::filesystem::path& temporaryFolder(const char* name) {
    static const std::filesystem::path made = [name] {
        std::string pattern = std::string("/tmp/ovp-fuzz-") + name + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    // Registered after `made` is complete, so that it runs before `made` is destroyed.
    static const int removal = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    (void)removal;
    return made;
}

// Writes `bytes` as the whole file at `path`, making its folders.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace ovp::fuzz
