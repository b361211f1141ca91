// FontFile against the tiny fonts of tests/data/fonts (made by make_fonts.py there), and
// SystemFontCatalog's promises about the host's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/media/font/FontFile.h"
#include "platform/media/font/SystemFontCatalog.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Reads fonts whose names are known and compares each face with a table, then gives the reader
// broken input and checks the error it reports, and finally checks rules that the host's font list
// must keep whatever fonts are installed. Handwriting.ttf holds a face called OvP Script, so names
// must come from the font data and not from the file name. Faces are expected in file order with a
// matching index, 0 and 1 for the .ttc collection.
TEST(FontFile, ReadsTheNamesOfEveryFace) {
    struct Face { const char* postScript; const char* family; const char* style; const char* full; bool bold; };
    struct Case { const char* file; std::vector<Face> faces; };
    const Case cases[] = {
        {"OvPTestSans-Regular.ttf", {{"OvPTestSans-Regular", "OvP Test Sans", "Regular", "OvP Test Sans Regular", false}}},
        {"Handwriting.ttf", {{"OvPScript-Regular", "OvP Script", "Regular", "OvP Script", false}}},
        {"OvPPair.ttc",
         {{"OvPPair-Regular", "OvP Pair", "Regular", "OvP Pair Regular", false},
          {"OvPPair-Bold", "OvP Pair", "Bold", "OvP Pair Bold", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Result<std::vector<FontFaceInfo>> faces = FontFile::readFaces(test::dataPath(std::string("fonts/") + c.file));
        ASSERT_TRUE(faces) << faces.error().description;
        ASSERT_EQ(faces->size(), c.faces.size());
        for (size_t i = 0; i < c.faces.size(); ++i) {
            const FontFaceInfo& face = (*faces)[i];
            EXPECT_EQ(face.postScriptName, c.faces[i].postScript);
            EXPECT_EQ(face.familyName, c.faces[i].family);
            EXPECT_EQ(face.styleName, c.faces[i].style);
            EXPECT_EQ(face.fullName, c.faces[i].full);
            EXPECT_EQ(face.bold, c.faces[i].bold);
            EXPECT_EQ(face.faceIndex, static_cast<int>(i));
        }
    }
}

TEST(FontFile, ReportsWhatIsNoFontFile) {
    test::TemporaryFolder folder;
    test::writeText(folder / "Fake.ttf", "not a font at all");
    // The lambda runs at once to supply the bytes. A font starts with a 12-byte header followed by
    // 16-byte table records, so 40 bytes keep a proper start but stop inside the second record.
    test::writeBytes(folder / "Cut.ttf", [] {
        Bytes whole = test::readBytes(test::dataPath("fonts/OvPTestSans-Regular.ttf"));
        return Bytes(whole.begin(), whole.begin() + 40);
    }());
    struct Case { std::filesystem::path path; FontFile::Code code; };
    // A folder exists but cannot be read as a file, so it has a different code from a missing
    // path.
    const Case cases[] = {{folder / "missing.ttf", FontFile::kNotFound},
                          {folder.path(), FontFile::kUnreadable},
                          {folder / "Fake.ttf", FontFile::kNotAFont},
                          {folder / "Cut.ttf", FontFile::kNotAFont}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        Result<std::vector<FontFaceInfo>> faces = FontFile::readFaces(c.path);
        ASSERT_FALSE(faces);
        EXPECT_EQ(faces.error().domain, FontFile::kErrorDomain);
        EXPECT_EQ(faces.error().code, c.code);
        // The message must name the path, so a caller can show which file failed.
        EXPECT_NE(faces.error().description.find(c.path.string()), std::string::npos);
    }
    EXPECT_FALSE(FontFile::readFaces(Bytes()));
}

TEST(SystemFontCatalog, ListsNamedFacesOncePerNameSortedByFamily) {
    const auto& faces = SystemFontCatalog::faces();
    std::set<std::string> names;
    for (const SystemFontFace& face : faces) {
        EXPECT_FALSE(face.postScriptName.empty());
        EXPECT_FALSE(face.familyName.empty());
        EXPECT_TRUE(std::filesystem::exists(face.filePath)) << face.filePath;
        // insert reports false for a name already in the set, which exposes a duplicate. On a host
        // without fonts the loop has nothing to check and the test passes.
        EXPECT_TRUE(names.insert(face.postScriptName).second) << face.postScriptName;
    }
    // Comparing with less-than lets equal families stand side by side, so the order of faces
    // within one family is left open.
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const SystemFontFace& a, const SystemFontFace& b) {
        return a.familyName < b.familyName;
    }));
    EXPECT_EQ(&faces, &SystemFontCatalog::faces());  // read once
}

}  // namespace
}  // namespace ovp
