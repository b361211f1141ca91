// PreviewPage: the preview page the server hands the browser: its HTML, style sheet and scripts,
// built into the program (PreviewPageFiles), each with its content type. The page needs nothing
// but these files and the API.
#pragma once

#include <optional>
#include <string_view>

namespace ovp::preview {

class PreviewPage {
public:
    struct File {
        std::string_view content;
        const char* contentType;
    };
    // The file served at a path ("/" is the page itself, "/preview.css", "/preview.js", "/fonts.js");
    // nothing for any other path.
    static std::optional<File> fileAt(std::string_view path);
};

}  // namespace ovp::preview
