// PreviewPage: the one page the preview serves, HTML, CSS and script in one text built into the
// binary, so the browser needs nothing else (no build step, no other request than the API).
#pragma once

#include <string>

namespace ovp::preview {

class PreviewPage {
public:
    static const std::string& html();
};

}  // namespace ovp::preview
