// PreviewPageFiles: the files of the preview page (page/preview.html, .css, .js), carried in the
// program. A build step turns them into a generated source (cmake/EmbedFiles.cmake), so the page
// is edited as ordinary HTML, CSS and script and the installed command needs no files beside it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace ovp::preview {

struct EmbeddedFile {
    std::string_view name;  // the file's name in page/
    const unsigned char* bytes;
    size_t size;
};

// Every file of the page, in a fixed order.
std::span<const EmbeddedFile> embeddedFiles();

}  // namespace ovp::preview
