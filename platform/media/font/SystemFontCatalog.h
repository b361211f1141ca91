// SystemFontCatalog: the fonts installed on the host, as fontconfig lists them, for the
// font manager's system font list. Read once per process; sorted by family, then name.
#pragma once

#include <string>
#include <vector>

namespace ovp {

struct SystemFontFace {
    std::string postScriptName;
    std::string familyName;
    std::string styleName;
    std::string filePath;  // host path
    int faceIndex = 0;
};

class SystemFontCatalog {
public:
    // Faces with a PostScript name and a family, one per PostScript name.
    static const std::vector<SystemFontFace>& faces();
};

}  // namespace ovp
