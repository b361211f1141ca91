// The host's fonts from fontconfig's own configuration (FcInitLoadConfigAndFonts), listed
// once: PostScript name, first family name, style, file and face index.
#include "platform/media/font/SystemFontCatalog.h"

#include <algorithm>
#include <set>

#include "platform/media/font/FontconfigLibrary.h"

namespace ovp {
namespace {

// Asks fontconfig for its fonts on the first call to faces() and keeps the answer for the life of
// the process. listFaces() opens a configuration, copies the wanted properties of each pattern
// through text(), and releases the fontconfig objects before it sorts and thins out the copies.
// text() returns an owned string, empty when the property is absent, so nothing in the finished
// list points into fontconfig memory.
std::string text(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (fontconfigApi().FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

std::vector<SystemFontFace> listFaces() {
    std::vector<SystemFontFace> faces;
    FcConfig* config = fontconfigApi().FcInitLoadConfigAndFonts();
    if (!config) return faces;
    FcPattern* pattern = fontconfigApi().FcPatternCreate();
    FcObjectSet* objects = fontconfigApi().FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_POSTSCRIPT_NAME, FC_INDEX, nullptr);
    FcFontSet* set = (pattern && objects) ? fontconfigApi().FcFontList(config, pattern, objects) : nullptr;
    std::set<std::string> seen;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            SystemFontFace face;
            face.postScriptName = text(font, FC_POSTSCRIPT_NAME);
            face.familyName = text(font, FC_FAMILY);
            face.styleName = text(font, FC_STYLE);
            face.filePath = text(font, FC_FILE);
            int index = 0;
            if (fontconfigApi().FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) face.faceIndex = index;
            // Both names serve as sort keys and the PostScript name as identity, so a face lacking
            // either is dropped; a missing style or index is tolerated.
            if (face.postScriptName.empty() || face.familyName.empty()) continue;
            faces.push_back(std::move(face));
        }
        fontconfigApi().FcFontSetDestroy(set);
    }
    if (objects) fontconfigApi().FcObjectSetDestroy(objects);
    if (pattern) fontconfigApi().FcPatternDestroy(pattern);
    fontconfigApi().FcConfigDestroy(config);

    std::sort(faces.begin(), faces.end(), [](const SystemFontFace& a, const SystemFontFace& b) {
        if (a.familyName != b.familyName) return a.familyName < b.familyName;
        if (a.postScriptName != b.postScriptName) return a.postScriptName < b.postScriptName;
        return a.filePath < b.filePath;
    });
    std::vector<SystemFontFace> unique;
    for (SystemFontFace& face : faces) {
        // The first face in sort order wins: with the same family and name at /a/x.ttf and
        // /b/x.ttf, /a/x.ttf stays.
        if (seen.insert(face.postScriptName).second) unique.push_back(std::move(face));
    }
    return unique;
}

}  // namespace

const std::vector<SystemFontFace>& SystemFontCatalog::faces() {
    // Built once, even with concurrent first callers, and not deleted, so the returned reference
    // stays valid while other statics are destroyed at exit.
    static const std::vector<SystemFontFace>* const list = new std::vector<SystemFontFace>(listFaces());
    return *list;
}

}  // namespace ovp
