// Face names through FreeType (FreetypeLibrary, loaded on first use): the PostScript name from FT_Get_Postscript_Name, family and
// style from the face record, the full name from the SFNT name table (English Windows
// entry first, then the Macintosh Roman one).
#include "platform/media/font/FontFile.h"

#include <ft2build.h>
#include FT_TRUETYPE_IDS_H

#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/media/font/FreetypeLibrary.h"

namespace ovp {
namespace {

// Reads the names and style of every face FreeType can open in a font, from a path or from bytes
// in memory. The path overload checks the file's kind and size, loads it whole and passes it to
// the bytes overload, which loads FreeType, asks for the number of faces and runs describe on each
// face it can open. describe takes most fields from the face record and asks sfntName for the full
// name, whose stored text is converted to UTF-8. FreeType must be loaded before the helpers run,
// because freetypeApi() throws otherwise.
Error failure(FontFile::Code code, std::string description) {
    return Error(FontFile::kErrorDomain, code, std::move(description));
}

struct LibraryCloser {
    void operator()(FT_Library library) const { freetypeApi().FT_Done_FreeType(library); }
};
// A face has to be closed before its library, since FT_Done_FreeType also destroys the faces still
// open. In readFaces the face pointer lives inside the loop and the library pointer outside it,
// which gives that order.
struct FaceCloser {
    void operator()(FT_Face face) const { freetypeApi().FT_Done_Face(face); }
};
using LibraryPointer = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FacePointer = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// Appends one code point as one to four bytes, six bits in each byte after the first. U+20AC takes
// three: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, so E2 82 AC. Surrogates are not checked here;
// the callers replace them first.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Converts by length, as name table strings have no terminating zero. An odd last byte is dropped,
// because a unit needs two.
std::string fromUtf16BigEndian(const FT_Byte* bytes, FT_UInt length) {
    std::string out;
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        uint32_t unit = (uint32_t{bytes[i]} << 8) | bytes[i + 1];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
            const uint32_t low = (uint32_t{bytes[i + 2]} << 8) | bytes[i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of two then skips the low half.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // Only the high half is replaced; the unit after it is read again on its own, so a
                // normal character there is kept.
                unit = 0xFFFD;
            }
        } else if (unit >= 0xD800 && unit < 0xE000) {
            // Reached by a low half without a high one, and by a high half at the very end of the
            // string.
            unit = 0xFFFD;
        }
        appendUtf8(out, unit);
    }
    return out;
}

// Macintosh Roman: the ASCII half as it is, the rest as the replacement character.
std::string fromMacRoman(const FT_Byte* bytes, FT_UInt length) {
    std::string out;
    for (FT_UInt i = 0; i < length; ++i) appendUtf8(out, bytes[i] < 0x80 ? bytes[i] : 0xFFFD);
    return out;
}

// Looks through the name records for one name. A US English Windows entry wins at once wherever it
// stands; the first Macintosh Roman one is remembered and used only when the whole table has no
// such entry. The result is empty when neither exists.
std::optional<std::string> sfntName(FT_Face face, FT_UShort nameId) {
    std::optional<std::string> mac;
    const FT_UInt count = freetypeApi().FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName entry;
        if (freetypeApi().FT_Get_Sfnt_Name(face, i, &entry) != 0 || entry.name_id != nameId) continue;
        if (entry.platform_id == TT_PLATFORM_MICROSOFT && entry.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES &&
            (entry.encoding_id == TT_MS_ID_UNICODE_CS || entry.encoding_id == TT_MS_ID_UCS_4)) {
            return fromUtf16BigEndian(entry.string, entry.string_len);
        }
        if (!mac && entry.platform_id == TT_PLATFORM_MACINTOSH && entry.encoding_id == TT_MAC_ID_ROMAN &&
            entry.language_id == TT_MAC_LANGID_ENGLISH) {
            mac = fromMacRoman(entry.string, entry.string_len);
        }
    }
    return mac;
}

FontFaceInfo describe(FT_Face face, int index) {
    FontFaceInfo info;
    info.faceIndex = index;
    // FreeType answers null for a face without a PostScript name, and the family and style names
    // can be null too; assigning null to a std::string is undefined, hence the tests.
    if (const char* name = freetypeApi().FT_Get_Postscript_Name(face)) info.postScriptName = name;
    if (face->family_name) info.familyName = face->family_name;
    if (face->style_name) info.styleName = face->style_name;
    info.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    info.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    std::optional<std::string> full = sfntName(face, TT_NAME_ID_FULL_NAME);
    if (full && !full->empty()) {
        info.fullName = *full;
    } else {
        info.fullName = info.familyName;
        // Family "Foo" with style "Bold" gives "Foo Bold", while "Regular" adds nothing and leaves
        // "Foo".
        if (!info.styleName.empty() && info.styleName != "Regular") info.fullName += " " + info.styleName;
    }
    return info;
}

}  // namespace

Result<std::vector<FontFaceInfo>> FontFile::readFaces(const std::filesystem::path& hostPath) {
    std::error_code error;
    const auto status = std::filesystem::status(hostPath, error);
    if (error || !std::filesystem::exists(status)) return failure(kNotFound, hostPath.string() + ": no such file");
    if (!std::filesystem::is_regular_file(status)) return failure(kUnreadable, hostPath.string() + ": not a file");
    const uintmax_t size = std::filesystem::file_size(hostPath, error);
    if (error) return failure(kUnreadable, hostPath.string() + ": " + error.message());
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileSize) return failure(kTooLarge, hostPath.string() + ": larger than a font file may be");
    std::ifstream stream(hostPath, std::ios::binary);
    if (!stream) return failure(kUnreadable, hostPath.string() + ": cannot be read");
    Bytes data(static_cast<size_t>(size));
    stream.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // A shorter count means that the file shrank or failed during the read. An empty file passes
    // here with 0 of 0 bytes and is refused as kNotAFont by the other overload.
    if (stream.gcount() != static_cast<std::streamsize>(data.size())) {
        return failure(kUnreadable, hostPath.string() + ": cannot be read");
    }
    Result<std::vector<FontFaceInfo>> faces = readFaces(data);
    // Keeps the code of the inner error and puts the path in front, which the bytes overload does
    // not know.
    if (!faces) return failure(static_cast<Code>(faces.error().code), hostPath.string() + ": " + faces.error().description);
    return faces;
}

Result<std::vector<FontFaceInfo>> FontFile::readFaces(const Bytes& data) {
    if (data.size() > kMaxFileSize) return failure(kTooLarge, "larger than a font file may be");
    if (data.empty()) return failure(kNotAFont, "not a font file");
    // Loading here turns a missing library into an error result; the freetypeApi() calls below
    // would throw instead.
    if (auto engine = FreetypeLibrary::load(); !engine)
        return failure(kUnreadable, "font engine unavailable: " + engine.error().description);
    FT_Library raw = nullptr;
    if (freetypeApi().FT_Init_FreeType(&raw) != 0) return failure(kUnreadable, "font engine unavailable");
    LibraryPointer library(raw);

    FT_Face probe = nullptr;
    // Face index -1 makes FreeType check the format and fill in num_faces without opening a
    // particular face. FreeType reads from the caller's bytes without copying them, so data must
    // outlive each face; all of them are closed before this method returns.
    if (freetypeApi().FT_New_Memory_Face(library.get(), data.data(), static_cast<FT_Long>(data.size()), -1, &probe) != 0) {
        return failure(kNotAFont, "not a font file");
    }
    const FT_Long count = probe->num_faces;
    freetypeApi().FT_Done_Face(probe);
    if (count <= 0) return failure(kNotAFont, "no faces in the font file");
    if (count > kMaxFaces) return failure(kTooLarge, "more faces than a font file may have");

    std::vector<FontFaceInfo> faces;
    for (FT_Long index = 0; index < count; ++index) {
        FT_Face opened = nullptr;
        if (freetypeApi().FT_New_Memory_Face(library.get(), data.data(), static_cast<FT_Long>(data.size()), index, &opened) != 0) {
            continue;  // a damaged face in a collection; the others still count
        }
        FacePointer face(opened);
        // The index is the one in the file, not the place in the result: if face 1 of three is
        // damaged, the entries carry 0 and 2.
        faces.push_back(describe(face.get(), static_cast<int>(index)));
    }
    if (faces.empty()) return failure(kNotAFont, "no readable faces in the font file");
    return faces;
}

}  // namespace ovp
