// Custom fonts: listing the shared fonts folder and its index, registering each file once per
// process (from several threads too), loading a font by name with its fallbacks, and the font
// names a page offers its font rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/text/StringComparison.h"
#include "platform/ui/text/CTFontManager.h"
#include "platform/ui/text/UIFont.h"
#include "src/appearance/OvPListControllerFonts.h"
#include "src/appearance/UIFontCustomFont.h"
#include "tests/support/CustomFontsTest.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Runs the custom font code against a temporary device root: tests copy sample fonts into the
// shared fonts folder, then list, register or load them and check the names that come back.
// Registrations and what UIFontCustomFont remembers outlive a single test, so the fixture resets
// both before and after it. The index is read straight from disk, so it can be compared with the
// returned listing or overwritten to stand for another writer.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class UIFontCustomFontTest : public test::CustomFontsTest {
protected:
    std::vector<std::string> index() {
        auto content = PropertyList::readFile(fonts / UIFontCustomFont::kFontIndexName);
        std::vector<std::string> paths;
        if (content && content->isArray()) {
            for (const Value& path : *content->asArray()) paths.push_back(path.stringValue());
        }
        return paths;
    }
};

TEST_F(UIFontCustomFontTest, ListsFontFilesAtAnyDepthByExactExtension) {
    addFont("OvPTestSans-Regular.ttf", "OvPTestSans-Regular.ttf");
    // The extension match is case-sensitive, so this valid font must stay out of the listing.
    addFont("OvPTestSans-Regular.ttf", "Font.TTF");
    addFont("Handwriting.ttf", "sub/Font.ttf");
    addFont("OvPPair.ttc", "OvPPair.ttc");
    // A folder whose name ends in a font extension: a check on the name alone would list it.
    std::filesystem::create_directories(fonts / "folder.otf");
    test::writeText(fonts / "notes.txt", "not a font");

    auto listed = UIFontCustomFont::customFonts();
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    // The names are compared sorted because the walk order is not part of what is promised here;
    // the index check below uses the unsorted list, so there the order does count.
    EXPECT_EQ(sorted, (std::vector<std::string>{"OvPPair.ttc", "OvPTestSans-Regular.ttf", "sub/Font.ttf"}));
    EXPECT_EQ(index(), listed);  // the index is the listing, in walk order
    // Every listed file is registered.
    EXPECT_TRUE(UIFont::fontWithName("OvPScript-Regular", 12));
    // The second face of the collection resolves too, so registering a .ttc covers more than its
    // first face.
    EXPECT_TRUE(UIFont::fontWithName("OvPPair-Bold", 12));
}

TEST_F(UIFontCustomFontTest, ListsAgainWhenTheIndexNamesOtherFilesOrIsCorrupt) {
    addFont("OvPTestSans-Regular.ttf", "OvPTestSans-Regular.ttf");
    EXPECT_EQ(UIFontCustomFont::customFonts(), std::vector<std::string>{"OvPTestSans-Regular.ttf"});

    // Another tweak's page downloaded a font and rewrote the index.
    addFont("OvPPair.ttc", "OvPPair.ttc");
    // The process still remembers a listing of one file while the index now names two. The size of
    // 2 below shows that the difference is noticed and the remembered list is not handed back.
    auto bytes = PropertyList::write(Value(Array{Value("OvPTestSans-Regular.ttf"), Value("OvPPair.ttc")}),
                                     PropertyListFormat::Xml);
    test::writeBytes(fonts / UIFontCustomFont::kFontIndexName, *bytes);
    EXPECT_EQ(UIFontCustomFont::customFonts().size(), 2u);

    // A corrupt index is rebuilt from the folder.
    test::writeText(fonts / UIFontCustomFont::kFontIndexName, "<plist><array><string>");
    EXPECT_EQ(UIFontCustomFont::customFonts().size(), 2u);
    // The corrupt file was replaced on disk as well, not just ignored in memory.
    EXPECT_EQ(index().size(), 2u);
}

TEST_F(UIFontCustomFontTest, AMissingFolderListsNothingAndWritesNoIndex) {
    EXPECT_TRUE(UIFontCustomFont::customFonts().empty());
    // Listing must not create the folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(fonts));
}

TEST_F(UIFontCustomFontTest, RegistersAFileOnceAndRemembersItsNames) {
    addFont("OvPPair.ttc", "OvPPair.ttc");
    Url url = Url::fileURLWithPath((fonts / "OvPPair.ttc").string());
    auto first = UIFontCustomFont::registerFontFromURL(url);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (std::vector<std::string>{"OvPPair-Regular", "OvPPair-Bold"}));
    // The second time the recorded names come back without the file being read again.
    std::filesystem::remove(fonts / "OvPPair.ttc");
    // With the file gone, reading it again could not give these names, so equality proves they
    // were recorded.
    EXPECT_EQ(UIFontCustomFont::registerFontFromURL(url), first);

    test::writeText(fonts / "Broken.ttf", "<html>not found</html>");
    // The file exists but its content is no font, so the failure comes from the content and not
    // from a missing path. Both entry points must report it.
    EXPECT_FALSE(UIFontCustomFont::registerFontFromURL(Url::fileURLWithPath((fonts / "Broken.ttf").string())));
    EXPECT_FALSE(UIFontCustomFont::registerFromURL(Url::fileURLWithPath((fonts / "Broken.ttf").string())));
}

TEST_F(UIFontCustomFontTest, RegistrationFromSeveralThreadsHappensOnce) {
    addFont("OvPTestSans-Regular.ttf", "OvPTestSans-Regular.ttf");
    Url url = Url::fileURLWithPath((fonts / "OvPTestSans-Regular.ttf").string());
    // Sized before the threads start and not resized afterwards: each thread writes its own
    // element, so the results need no lock.
    std::vector<std::optional<std::vector<std::string>>> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        // The index is captured by value because the loop goes on changing i while earlier threads
        // run. The captures by reference stay valid because the threads are joined before the test
        // reads the results.
        threads.emplace_back([&, i] { results[i] = UIFontCustomFont::registerFontFromURL(url); });
    }
    for (auto& thread : threads) thread.join();
    // A second registration of the file would have failed ("already registered") and answered nothing.
    for (const auto& names : results) {
        ASSERT_TRUE(names);
        EXPECT_EQ(*names, std::vector<std::string>{"OvPTestSans-Regular"});
    }
    EXPECT_TRUE(CTFontManagerIsRegisteredURL(url));
}

TEST_F(UIFontCustomFontTest, LoadsByNameThenByFilePathThenFallsBackToTheSystemFont) {
    addFont("OvPTestSans-Regular.ttf", "OvPTestSans-Regular.ttf");
    // Called for its effect on disk: the index it writes survives the two resets that follow,
    // while the registrations do not.
    UIFontCustomFont::customFonts();
    UIFont::resetRegisteredFonts();  // as in a fresh process that has a listing but no registration
    UIFontCustomFont::resetForTesting();

    // No face is registered at this point, so the font has to come from the file in the folder,
    // whose name without the extension equals the face name.
    auto font = UIFontCustomFont::loadFontWithName("OvPTestSans-Regular", 20);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "OvPTestSans-Regular");
    EXPECT_EQ(font->pointSize(), 20);

    auto fallback = UIFontCustomFont::loadFontWithName("NoSuchFace", 13);
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(UIFont::equal(fallback, UIFont::systemFontOfSize(13)));
    // An empty name takes the same fallback as an unknown one, at the requested size.
    EXPECT_TRUE(UIFont::equal(UIFontCustomFont::loadFontWithName("", 9), UIFont::systemFontOfSize(9)));
}

TEST_F(UIFontCustomFontTest, FontNamesHoldSystemFacesFileNamesAndFaceNamesSorted) {
    auto page = std::make_shared<OvPListController>();
    auto empty = OvPListControllerFonts::fontNames(*page);
    EXPECT_TRUE(contains(empty, ".SFUIDisplay-Black"));
    EXPECT_TRUE(contains(empty, ".SFUIDisplay-UltraLight"));
    // is_sorted accepts equal neighbours, so this check would let duplicates through; the set
    // comparison after it catches exact repeats.
    EXPECT_TRUE(std::is_sorted(empty.begin(), empty.end(), [](const std::string& a, const std::string& b) {
        return StringComparison::localizedCaseInsensitiveCompare(a, b) == ComparisonResult::OrderedAscending;
    }));
    EXPECT_EQ(std::set<std::string>(empty.begin(), empty.end()).size(), empty.size());

    // A file whose face name differs from its file name gives both names, once refreshed.
    addFont("Handwriting.ttf", "Handwriting.ttf");
    EXPECT_FALSE(contains(OvPListControllerFonts::fontNames(*page), "Handwriting"));  // held until refreshed
    // Called through the selector names, so the test also covers that the page answers to both of
    // them.
    page->performSelector("refreshFontNames");
    auto names = page->performSelector("fontNames");
    ASSERT_TRUE(names.isArray());
    std::vector<std::string> refreshed;
    for (const Value& name : *names.asArray()) refreshed.push_back(name.stringValue());
    EXPECT_TRUE(contains(refreshed, "Handwriting"));
    // The face inside Handwriting.ttf is called OvPScript-Regular, so one file adds two entries to
    // the list.
    EXPECT_TRUE(contains(refreshed, "OvPScript-Regular"));
}

}  // namespace
}  // namespace ovp
