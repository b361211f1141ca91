// Row decoration on the base page: line counts, title colours, the copy-to long press,
// separators, continuous sliders, keypads by locale, enabling one row, and developer avatars
// through the cache and a local HTTP server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/text/Locale.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/prefs/cells/PSEditableTableCell.h"
#include "platform/prefs/cells/PSSliderTableCell.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/controls/UISlider.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/gestures/UILongPressGestureRecognizer.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/cells/OvPDeveloperCell.h"
#include "src/cells/OvPDeveloperCellModern.h"
#include "src/cells/OvPDeveloperLinks.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPListControllerCells.h"
#include "src/services/OvPRemoteImageLoader.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace ovp {

// A page that counts the copy-to prompts its long presses open.
class DecoratedTestPage : public OvPListController {
    OVP_CLASS(DecoratedTestPage, OvPListController)
public:
    // The handler ignores the gesture's state and counts each call. Filtering a press down to its
    // beginning must therefore happen before this method is reached, which is what the copy-to
    // test checks.
    void longPressed(const Value&) { ++prompts; }
    int prompts = 0;
};
// Presses are delivered by selector name. Registering "longPressed:" on the subclass brings them
// here in place of the base page's handler, so no sheet is presented during these tests.
OVP_DEFINE_CLASS(DecoratedTestPage) { builder.method("longPressed:", OVP_IMPL(longPressed)); }

// The colour display row that bundles load from elsewhere; the page only knows its name.
class OvColorDisplayCell : public PSTableCell {
    // The class adds no behaviour. It has to be registered under exactly this name so that a row's
    // "cellClass" entry finds it and the page's check on the name applies.
    OVP_CLASS(OvColorDisplayCell, PSTableCell)
};
OVP_DEFINE_CLASS(OvColorDisplayCell) {}

namespace {

using test::item;

// These tests build a page directly, without the settings app, and ask it for cells. The usual
// path is open() to load the rows and cellAt() to have one row decorated, followed by checks on
// the returned cell.
class OvPListControllerCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIHost::reset();
        DeviceRoot::setRoot(root.path());
        RunLoop::main().reset(nullptr);
        // Keypads depend on the current locale, so a fixed one keeps the results independent of
        // the machine and of the test that ran before.
        Locale::setCurrentLocaleIdentifier("en_US");
    }
    // Locale and service addresses are process-wide. The avatar fixture below changes the
    // addresses and has no TearDown of its own, so its clean-up happens here as well.
    void TearDown() override {
        Locale::setCurrentLocaleIdentifier("en_US");
        OvPDeveloperLinks::resetServiceBases();
    }

    // The entries in `own` go on the page's own specifier, the place where a page finds what the
    // row that opened it carried. They are separate from the rows in `items`, and the copy-to test
    // depends on that difference.
    std::shared_ptr<DecoratedTestPage> open(Array items, const Dictionary& own = {}) {
        files.addPage("Root", std::move(items));
        auto page = std::make_shared<DecoratedTestPage>();
        page->setBundle(files.bundle());
        auto specifier = std::make_shared<PSSpecifier>();
        for (const auto& [key, value] : own) specifier->setProperty(value, key);
        page->setSpecifier(specifier);
        // Bundle and specifier are set before init so that they are in place when the page loads
        // its rows. Asking for the view afterwards makes it load, which gives cellAt a table to
        // work with.
        page->init();
        page->view();
        return page;
    }
    // Calls the page's own data source method, so the decoration runs again on each call, as it
    // would on a redraw. An index past the last row throws, and a cell of another type comes back
    // as null.
    static std::shared_ptr<PSTableCell> cellAt(DecoratedTestPage& page, size_t index) {
        const auto row = page.specifiers().at(index);
        auto cell = page.cellForRowAtIndexPath(*page.table(), page.indexPathForSpecifier(row));
        return std::dynamic_pointer_cast<PSTableCell>(cell);
    }
    // Counts by type because a cell may carry other recognizers. A view with none gives 0.
    static size_t longPresses(const UIView& view) {
        size_t count = 0;
        for (const auto& recognizer : view.gestureRecognizers()) {
            if (std::dynamic_pointer_cast<UILongPressGestureRecognizer>(recognizer)) ++count;
        }
        return count;
    }

    test::TemporaryFolder root;
    test::CoreTestBundle files;
};

// An explicit 0 is not the same as a missing entry. In a UILabel 0 means no limit on lines, and
// the text keeps its size; a row without the entry gets one line and shrinks its text to fit.
TEST_F(OvPListControllerCellsTest, LineCountsAndShrinking) {
    auto page = open({item({{"cell", Value("PSTitleValueCell")}, {"label", Value("Zero")}, {"numberOfLines", Value(0)}}),
                      item({{"cell", Value("PSTitleValueCell")}, {"label", Value("Three")}, {"numberOfLines", Value(3)}}),
                      item({{"cell", Value("PSTitleValueCell")}, {"label", Value("None")}})});
    struct Case { size_t index; int64_t lines; bool shrinks; };
    // The rows are checked in file order: 0 lines without shrinking, 3 lines without shrinking,
    // then 1 line with shrinking. The title and the detail label follow the same rule.
    for (const Case& expected : {Case{0, 0, false}, Case{1, 3, false}, Case{2, 1, true}}) {
        SCOPED_TRACE(expected.index);
        auto cell = cellAt(*page, expected.index);
        EXPECT_EQ(cell->textLabel()->numberOfLines(), expected.lines);
        EXPECT_EQ(cell->textLabel()->adjustsFontSizeToFitWidth(), expected.shrinks);
        EXPECT_EQ(cell->detailTextLabel()->adjustsFontSizeToFitWidth(), expected.shrinks);
    }
}

TEST_F(OvPListControllerCellsTest, TitleColourIsTheRowsTintElseThePagesElseUnchanged) {
    auto page = open({item({{"cell", Value("PSSwitchCell")}, {"label", Value("Own")}, {"tintColor", Value("#00FF00")}}),
                      item({{"cell", Value("PSSwitchCell")}, {"label", Value("Page")}})});
    // The platform's own colour is recorded before the page gets a tint, because afterwards no row
    // of this page would still show it.
    auto untinted = cellAt(*page, 1)->textLabel()->textColor();
    PSViewControllerTint::setOvp_tintColor(*page, UIColor::blueColor());
    // The row's "#00FF00" parses to red 0, green 1, blue 0 and wins over the page's blue. The
    // second row has no tint of its own and takes the blue.
    EXPECT_TRUE(UIColor::equal(cellAt(*page, 0)->textLabel()->textColor(), UIColor::colorWithRed(0, 1, 0, 1)));
    EXPECT_TRUE(UIColor::equal(cellAt(*page, 1)->textLabel()->textColor(), UIColor::blueColor()));

    // A new page without a tint must show the recorded colour again, so a tint belongs to its page
    // and does not spread to others.
    auto plain = open({item({{"cell", Value("PSSwitchCell")}, {"label", Value("Page")}})});
    EXPECT_TRUE(UIColor::equal(cellAt(*plain, 0)->textLabel()->textColor(), untinted));
}

TEST_F(OvPListControllerCellsTest, CopyToPressOncePerCellNeverOnSlidersActingWhenThePressBegins) {
    // This dictionary is handed to open() as the page's own entry, which is what turns on long
    // presses for the rows of that page.
    const Dictionary copyTo{{"copyToTitlesAndKeys", Value(Dictionary{{"Other", Value("other")}})}};
    auto page = open({item({{"cell", Value("PSSwitchCell")}, {"label", Value("On")}, {"key", Value("on")}}),
                      item({{"cell", Value("PSSliderCell")}, {"label", Value("Level")}, {"key", Value("level")}})},
                     copyTo);
    auto row = cellAt(*page, 0);
    // Together with the call above, the row is drawn four times. A recognizer added on each draw
    // would make the count 4, and one press would then open several prompts.
    for (int redraw = 0; redraw < 3; ++redraw) cellAt(*page, 0);
    ASSERT_EQ(longPresses(*row), 1u);
    // Sliders are left out because a finger resting on the knob would be taken for a long press.
    EXPECT_EQ(longPresses(*cellAt(*page, 1)), 0u);

    auto press = std::dynamic_pointer_cast<UILongPressGestureRecognizer>(row->gestureRecognizers().front());
    EXPECT_EQ(press->minimumPressDuration(), 0.5);
    EXPECT_EQ(press->numberOfTouchesRequired(), 1);
    // One press runs through three states. Just the first may reach the handler, so the counter
    // stops at 1 and not at 3.
    press->setState(UIGestureRecognizerState::Began);
    press->setState(UIGestureRecognizerState::Changed);
    press->setState(UIGestureRecognizerState::Ended);
    EXPECT_EQ(page->prompts, 1);

    // On a row's own specifier the dictionary does nothing.
    auto rowOnly = open({item({{"cell", Value("PSSwitchCell")}, {"label", Value("On")}, {"copyToTitlesAndKeys", Value(copyTo)}})});
    EXPECT_EQ(longPresses(*cellAt(*rowOnly, 0)), 0u);
}

// Both spellings of the key are honoured, and either one being true hides the line. An explicit
// false under one spelling does not cancel a true under the other, as the first and third cases
// show.
TEST_F(OvPListControllerCellsTest, SeparatorsHideByEitherSpelling) {
    struct Case { Value misspelt; Value spelt; bool hidden; };
    const Case cases[] = {{Value(true), Value(false), true}, {Value(), Value(true), true},
                          {Value(false), Value(true), true}, {Value(false), Value(false), false}, {Value(), Value(), false}};
    Array items;
    for (const Case& c : cases) {
        Dictionary row{{"cell", Value("PSSwitchCell")}, {"label", Value("Row")}};
        // A null in the table stands for a key that is absent from the row, so missing and false
        // are tested as separate inputs.
        if (!c.misspelt.isNull()) row.set("seporatorHidden", c.misspelt);
        if (!c.spelt.isNull()) row.set("separatorHidden", c.spelt);
        items.push_back(Value(row));
    }
    auto page = open(items);
    // A separator is hidden by insetting it from the right by the full width of the screen, which
    // leaves no length to draw. The check therefore compares insets and does not look for a flag.
    const double screen = UIScreen::mainScreen()->bounds().width();
    for (size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(index);
        const UIEdgeInsets inset = cellAt(*page, index)->separatorInset();
        EXPECT_EQ(inset.right == screen && inset.left == 0, cases[index].hidden);
    }
}

// The "Pad" row sets isDecimalPad to false and still gets a numeric keypad, so the presence of the
// key is what counts and not its value.
TEST_F(OvPListControllerCellsTest, ContinuousSlidersAndNumberKeypadsByLocale) {
    Array items{item({{"cell", Value("PSSliderCell")}, {"label", Value("Level")}, {"key", Value("level")},
                      {"isContinuous", Value(true)}}),
                item({{"cell", Value("PSEditTextCell")}, {"label", Value("Pad")}, {"key", Value("pad")},
                      {"isDecimalPad", Value(false)}}),
                item({{"cell", Value("PSEditTextCell")}, {"label", Value("Signed")}, {"key", Value("signed")},
                      {"isDecimalWithNegative", Value(true)}}),
                item({{"cell", Value("PSEditTextCell")}, {"label", Value("Text")}, {"key", Value("text")}})};
    struct Case { const char* locale; UIKeyboardType pad; };
    // The same rows give different keypads: en_US gets the one with a decimal key, de_DE the one
    // with digits alone.
    for (const Case& locale : {Case{"en_US", UIKeyboardType::DecimalPad}, Case{"de_DE", UIKeyboardType::NumberPad}}) {
        SCOPED_TRACE(locale.locale);
        // The locale has to be set before the page opens, because the keypad is chosen while a
        // cell is being prepared. A change afterwards would not be seen by cells that exist
        // already.
        Locale::setCurrentLocaleIdentifier(locale.locale);
        auto page = open(items);
        auto slider = std::dynamic_pointer_cast<UISlider>(
            std::dynamic_pointer_cast<PSSliderTableCell>(cellAt(*page, 0))->control());
        EXPECT_TRUE(slider->isContinuous());
        // Both numeric rows also get right-aligned, light grey text. The fourth row has neither
        // flag and keeps the default keyboard.
        for (size_t index : {1u, 2u}) {
            auto field = std::dynamic_pointer_cast<PSEditableTableCell>(cellAt(*page, index))->textField();
            EXPECT_EQ(field->keyboardType(), locale.pad);
            EXPECT_EQ(field->textAlignment(), NSTextAlignment::Right);
            EXPECT_TRUE(UIColor::equal(field->textColor(), UIColor::lightGrayColor()));
        }
        EXPECT_EQ(std::dynamic_pointer_cast<PSEditableTableCell>(cellAt(*page, 3))->textField()->keyboardType(),
                  UIKeyboardType::Default);
    }
}

TEST_F(OvPListControllerCellsTest, AFontsRowShowsTheChosenFontInThatFont) {
    // The chosen name is part of the key, so the two rows read different settings, and it is also
    // the default, so each row shows a choice without anything being stored.
    auto fontsRow = [](const char* chosen) {
        return item({{"cell", Value("PSLinkListCell")}, {"label", Value("Font")}, {"key", Value(std::string("font") + chosen)},
                     {"detail", Value("OvListFontsController")}, {"default", Value(chosen)},
                     {"validValues", Value(Array{Value(chosen)})}, {"validTitles", Value(Array{Value(chosen)})}});
    };
    auto page = open({fontsRow(".SFUIDisplay-Bold"), fontsRow("Not A Font")});
    auto listed = cellAt(*page, 0)->detailTextLabel();
    // The text is asserted first: the font is looked up from the name the row shows, so a wrong
    // text would make the font check meaningless.
    ASSERT_EQ(listed->text(), std::optional<std::string>(".SFUIDisplay-Bold"));
    EXPECT_EQ(listed->font()->fontName(), ".SFUIDisplay-Bold");
    auto unlisted = cellAt(*page, 1)->detailTextLabel();
    // A name that matches no font falls back to the system font at the label's present size, so an
    // outdated setting still gives readable text.
    EXPECT_TRUE(UIFont::equal(unlisted->font(), UIFont::systemFontOfSize(unlisted->font()->pointSize())));
    EXPECT_NE(unlisted->font()->fontName(), "Not A Font");
}

TEST_F(OvPListControllerCellsTest, ColourDisplayRowsGetThePageAsParentAndModernDeveloperRowsAreFixedBeforeDisplay) {
    auto page = open({item({{"cell", Value("PSLinkCell")}, {"cellClass", Value("OvColorDisplayCell")}, {"label", Value("Colour")}}),
                      item({{"cell", Value("PSTableCell")}, {"cellClass", Value("OvPDeveloperCellModern")},
                            {"label", Value("Ada")}, {"imageSize", Value(24)}})});
    // The returned cell is not needed. Asking for it runs the decoration, which stores the page
    // under "parent" on the row's specifier.
    cellAt(*page, 0);
    EXPECT_EQ(page->specifiers()[0]->propertyForKey("parent").objectAs<Object>(), page);

    auto modern = std::dynamic_pointer_cast<OvPDeveloperCellModern>(cellAt(*page, 1));
    ASSERT_TRUE(modern);
    // The picture is 4 by 4 pixels of four bytes each, hence 64 bytes. The frame on the next line
    // is deliberately wrong at 10 by 10, so the height of 24 checked below can only come from the
    // display step.
    modern->setImage(std::make_shared<UIImage>(RgbaImage{4, 4, Bytes(64, 0xFF)}, 1));
    modern->imageView()->setFrame({0, 0, 10, 10});
    // The table normally calls this just before a cell appears. Nothing is displayed here, so the
    // test makes the call itself.
    page->performSelector("tableView:willDisplayCell:forRowAtIndexPath:", Value(page->table()), Value(modern),
                          Value(page->indexPathForSpecifier(page->specifiers()[1])));
    EXPECT_EQ(modern->imageView()->bounds().height(), 24);
}

TEST_F(OvPListControllerCellsTest, DisablingARowStopsItsTouchesAndItsControl) {
    auto page = open({item({{"cell", Value("PSSliderCell")}, {"label", Value("Level")}, {"key", Value("level")}})});
    auto path = page->indexPathForSpecifier(page->specifiers()[0]);
    // The method is used by selector name here and directly further down, so both ways of reaching
    // it are covered.
    page->performSelector("setCellForRowAtIndexPath:enabled:", Value(path), Value(false));
    // The same cell object is kept for both halves of the test. Enabling the row must restore this
    // cell, not merely produce a fresh one that was never disabled.
    auto cell = std::dynamic_pointer_cast<PSSliderTableCell>(page->cachedCellForSpecifier(page->specifiers()[0]));
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    EXPECT_FALSE(cell->textLabel()->isEnabled());
    EXPECT_TRUE(cell->clipsToBounds());
    EXPECT_FALSE(cell->control()->isEnabled());
    page->setCellForRowAtIndexPath(path, true);
    EXPECT_TRUE(cell->isUserInteractionEnabled());
    EXPECT_TRUE(cell->control()->isEnabled());
    // Clipping is set along with the state and is not undone, so it stays on after the row is
    // enabled again.
    EXPECT_TRUE(cell->clipsToBounds());
}

// Avatars ------------------------------------------------------------------------------------

class AvatarTest : public OvPListControllerCellsTest {
protected:
    // The base SetUp comes first because it prepares the device root that will hold the cache
    // files. Afterwards the developer services are pointed at a local server, so no test needs the
    // network.
    void SetUp() override {
        OvPListControllerCellsTest::SetUp();
        // The pattern captures the user name, so /github/ada.png gives "ada". A name containing a
        // slash does not match and would not be counted.
        server.server().Get(R"(/github/([^/]+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
            ++hits;
            // The "junk" user gets a successful answer whose body is text. The failure therefore
            // appears when the picture is decoded and not as an HTTP error.
            if (request.matches[1] == "junk") {
                response.set_content("no picture", "text/plain");
                return;
            }
            const Bytes png = *ImageCodec::encodePng(RgbaImage{4, 4, Bytes(64, 0xC0)});
            response.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        // One request per connection, so the server stops without waiting out a kept-alive one.
        server.server().set_keep_alive_max_count(1);
        server.start();
        // The addresses are replaced for the whole process. The base fixture's TearDown puts the
        // real ones back.
        OvPDeveloperLinks::ServiceBases bases;
        bases.github = server.url("/github");
        bases.twitter = server.url("/twitter");
        OvPDeveloperLinks::setServiceBases(bases);
    }
    // The size of 20 differs from the served picture's 4 pixels, so a test can tell the downloaded
    // picture from the one prepared for display.
    std::shared_ptr<DecoratedTestPage> developerPage(const std::string& username) {
        return open({item({{"cell", Value("PSTableCell")}, {"cellClass", Value("OvPDeveloperCellModern")},
                           {"label", Value("Ada")}, {"username", Value(username)}, {"provider", Value("github")},
                           {"imageSize", Value(20)}})});
    }
    // A download finishes in two steps: background work fetches the data, then the main loop
    // delivers it. Each turn serves both, and 500 turns of 10 ms put a limit of a little over five
    // seconds on a stuck download. The key is the avatar's device path, and an unknown key returns
    // after one drain of the loop.
    void settle(const std::string& key) {
        for (int turn = 0; turn < 500 && OvPRemoteImageLoader::shared().isLoading(key); ++turn) {
            DispatchQueue::waitForBackgroundWork();
            RunLoop::main().runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        RunLoop::main().runUntilIdle();
    }
    std::filesystem::path cacheFile(const std::string& name) {
        return *DeviceRoot::hostPath("/var/mobile/Library/Caches/" + name);
    }

    test::LocalHttpServer server;
    // The server's handler adds to this from its own thread while the test reads it, hence the
    // atomic.
    std::atomic<int> hits{0};
};

TEST_F(AvatarTest, AMissDownloadsAndWritesThePngAHitMakesNoRequest) {
    auto page = developerPage("ada");
    auto cell = std::dynamic_pointer_cast<OvPDeveloperCellModern>(cellAt(*page, 0));
    ASSERT_TRUE(cell);
    // The row's link is the profile page, /github/ada, while the picture is requested from
    // /github/ada.png.
    EXPECT_EQ(page->specifiers()[0]->propertyForKey("url"), Value(server.url("/github/ada")));
    settle("/var/mobile/Library/Caches/github_ada.png");
    EXPECT_EQ(hits.load(), 1);
    ASSERT_TRUE(cell->image());
    // The cell keeps the downloaded picture at its 4 pixels, and the image view gets a version
    // scaled to the row's imageSize of 20.
    EXPECT_EQ(cell->image()->pixelWidth(), 4u);
    ASSERT_TRUE(cell->imageView()->image());
    EXPECT_EQ(cell->imageView()->image()->size().width, 20);
    ASSERT_TRUE(ImageCodec::decode(test::readBytes(cacheFile("github_ada.png"))));

    // A second page has its own cells, so a picture that is there straight away has to come from
    // the cache and not from the first cell.
    auto again = developerPage("ada");
    auto cached = std::dynamic_pointer_cast<OvPDeveloperCellModern>(cellAt(*again, 0));
    EXPECT_TRUE(cached->image());  // at once, from the file
    settle("/var/mobile/Library/Caches/github_ada.png");
    EXPECT_EQ(hits.load(), 1);

    // Deleting the file brings the download back.
    std::filesystem::remove(cacheFile("github_ada.png"));
    // With the file gone a new page asks the server again and the count rises to 2. No copy in
    // memory stands in for the missing file, so deleting it is enough to refresh an avatar.
    auto third = developerPage("ada");
    cellAt(*third, 0);
    settle("/var/mobile/Library/Caches/github_ada.png");
    EXPECT_EQ(hits.load(), 2);
}

TEST_F(AvatarTest, JunkWritesNothingAndNamesThatLeaveTheCacheAreRefused) {
    auto junk = developerPage("junk");
    auto cell = std::dynamic_pointer_cast<OvPDeveloperCellModern>(cellAt(*junk, 0));
    settle("/var/mobile/Library/Caches/github_junk.png");
    // The request was made and answered, so the missing picture and the missing file below come
    // from rejecting the data.
    EXPECT_EQ(hits.load(), 1);
    EXPECT_FALSE(cell->image());
    EXPECT_FALSE(FileSystem::exists(cacheFile("github_junk.png")));

    // The user name becomes part of the cache file name. A slash or ".." in it could move the file
    // out of the Caches folder, so such names get no path at all.
    for (const char* name : {"../x", "a/b", ".."}) {
        SCOPED_TRACE(name);
        auto page = developerPage(name);
        cellAt(*page, 0);
        EXPECT_FALSE(OvPListControllerCells::avatarCachePath(*page, *cellAt(*page, 0)));
    }
    EXPECT_EQ(hits.load(), 1);
    EXPECT_FALSE(FileSystem::exists(*DeviceRoot::hostPath("/var/mobile/Library/x.png")));
    EXPECT_FALSE(FileSystem::exists(*DeviceRoot::hostPath("/var/mobile/Library/Caches/github_.png")));
}

TEST_F(AvatarTest, ARowWithoutAUserNameAsksForNothing) {
    // This row uses the older cell class and its "devName" entry. Without a user name neither an
    // avatar address nor a profile link can be built, so both stay empty.
    auto page = open({item({{"cell", Value("PSTableCell")}, {"cellClass", Value("OvPDeveloperCell")},
                            {"devName", Value("Ada")}, {"provider", Value(0)}})});
    auto cell = std::dynamic_pointer_cast<OvPDeveloperCell>(cellAt(*page, 0));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->avatarURL());
    EXPECT_TRUE(page->specifiers()[0]->propertyForKey("url").isNull());
    // A wrongly started download would run in the background. Waiting for that work first keeps
    // the count from being read too early.
    DispatchQueue::waitForBackgroundWork();
    EXPECT_EQ(hits.load(), 0);
}

}  // namespace
}  // namespace ovp
