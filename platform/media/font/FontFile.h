// FontFile: what a font file says about its faces (FreeType): for each face its PostScript
// name, family, full name and style, as the font manager's descriptors report them. A
// collection (.ttc, .otc) has several faces, a plain file one.
//
// Input is hostile: the file is read whole up to a size limit and the number of faces is
// bounded; FreeType does the parsing. Files are named by HOST paths.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

struct FontFaceInfo {
    std::string postScriptName;  // empty when the face has none
    std::string familyName;
    std::string fullName;        // the name table's full name; family and style when it has none
    std::string styleName;
    int faceIndex = 0;           // the face's index in a collection
    bool bold = false;
    bool italic = false;
};

class FontFile {
public:
    static constexpr const char* kErrorDomain = "OvPFontFile";
    enum Code : int64_t { kNotFound = 1, kUnreadable = 2, kNotAFont = 3, kTooLarge = 4 };

    static constexpr size_t kMaxFileSize = size_t{64} << 20;
    static constexpr int kMaxFaces = 256;

    static Result<std::vector<FontFaceInfo>> readFaces(const std::filesystem::path& hostPath);
    static Result<std::vector<FontFaceInfo>> readFaces(const Bytes& data);
};

}  // namespace ovp
