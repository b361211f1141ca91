// PreviewPage: see the header.
#include "tools/ovp/preview/PreviewPage.h"

#include "tools/ovp/preview/PreviewPageFiles.h"

namespace ovp::preview {

namespace {

const char* contentTypeOf(std::string_view name) {
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace

std::optional<PreviewPage::File> PreviewPage::fileAt(std::string_view path) {
    // The page itself is served at "/" only; its other files under their names.
    if (path.empty() || path.front() != '/' || path == "/preview.html") return std::nullopt;
    const std::string_view name = path == "/" ? std::string_view("preview.html") : path.substr(1);
    for (const EmbeddedFile& file : embeddedFiles()) {
        if (file.name != name) continue;
        return File{std::string_view(reinterpret_cast<const char*>(file.bytes), file.size), contentTypeOf(name)};
    }
    return std::nullopt;
}

}  // namespace ovp::preview
