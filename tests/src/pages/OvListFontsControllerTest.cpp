// The fonts page, opened from a font row in the headless Settings app: its items are the page's
// font names, each drawn in its own face; "Add Font" downloads from a local server into the
// shared fonts folder, and every refused address or failed reply stores nothing, keeps a
// working font of the same name, and only closes the progress alert.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/UIFontCustomFont.h"
#include "src/pages/OvListFontsController.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/CustomFontsTest.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using namespace std::chrono_literals;
using test::item;

// FontServer answers font requests on the local machine, so each test decides what a download
// receives: a real font, a 404, an oversized body, or an HTML page with status 200 for other
// names. The fixture opens the fonts page by tapping a font row, and the tests then start
// downloads through the prompt or by calling the page directly. After a download starts,
// finishDownload drives the main loop until the page reports it is over, and only then are the
// failure text, the alert and the folder checked. The request counter shows whether an address
// reached the server at all.
class FontServer : public test::LocalHttpServer {
public:
    FontServer() {
        // Read once and captured by value, so the handler owns its copy after the constructor
        // returns.
        auto font = test::readText(test::dataPath("fonts/OvPTestSans-Regular.ttf"));
        server().Get(R"(/fonts/(.+))", [this, font](const httplib::Request& request, httplib::Response& response) {
            ++requests;
            std::string name = request.matches[1];
            if (name == "OvPTestSans-Regular.ttf") {
                response.set_content(font, "font/ttf");
            } else if (name == "Missing.ttf") {
                response.status = 404;
            } else if (name == "Huge.ttf") {
                // One byte over the cap, the smallest body that must be turned down for its size.
                response.set_content(std::string(OvListFontsController::kMaximumFontBytes + 1, 'x'), "font/ttf");
            } else {
                response.set_content("<html>sorry, no font here</html>", "text/html");  // status 200
            }
        });
        // The route is registered before the server starts, so no request can arrive without a
        // handler.
        start();
    }
    // Atomic because the handler runs on the server's threads while the test reads the count on
    // its own.
    std::atomic<int> requests{0};
};

class OvListFontsControllerTest : public test::CustomFontsTest {
protected:
    // A fatal assertion here leaves only SetUp, but gtest then skips the test body, so tests can
    // use app and page without checking them.
    void SetUp() override {
        CustomFontsTest::SetUp();
        RunLoop::main().reset(nullptr);
        // The row's default is a font name too, so the list has a known entry to look for before
        // anything is downloaded.
        files.addPage("Root", {
            item({{"cell", Value("PSLinkListCell")}, {"label", Value("Font")}, {"key", Value("font")},
                  {"defaults", Value(test::CoreTestBundle::kIdentifier)}, {"default", Value(".SFUIDisplay-Regular")},
                  {"detail", Value("OvListFontsController")}, {"valuesDataSource", Value("fontNames")},
                  {"titlesDataSource", Value("fontNames")}}),
        });
        auto opened = SettingsApp::open(files.path().string());
        ASSERT_TRUE(opened) << opened.error().description;
        app = *opened;
        auto row = app->rootPage()->specifiers().front();
        ASSERT_TRUE(app->tapRow(row));
        page = std::dynamic_pointer_cast<OvListFontsController>(app->topController());
        ASSERT_TRUE(page) << "the font row opens the fonts page";
    }

    // Runs the main loop until the download is over (a guard against a hang, not a timing).
    void finishDownload() {
        // The steady clock keeps the limit independent of changes to the wall clock. Reaching it
        // does not fail the test by itself; the checks after the call do that.
        auto limit = std::chrono::steady_clock::now() + 60s;
        while (page->isDownloading() && std::chrono::steady_clock::now() < limit) {
            RunLoop::main().runUntilIdle();
            // Gives the download's other threads time to work between passes instead of spinning.
            std::this_thread::sleep_for(1ms);
        }
        // Runs work still queued once isDownloading turns false. When no download was started, the
        // loop is skipped and this is all the method does.
        RunLoop::main().runUntilIdle();
    }
    std::vector<std::string> itemTitles() {
        std::vector<std::string> titles;
        for (const auto& item : page->specifiers()) {
            // Only list item cells count, so a group header is never taken for a font.
            if (item->cellType() == PSListItemCell) titles.push_back(item->name());
        }
        return titles;
    }
    bool lists(const std::string& title) {
        auto titles = itemTitles();
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }

    // Members are destroyed in reverse order, so the test lets go of the page and the app before
    // the bundle they were opened from.
    test::CoreTestBundle files;
    std::shared_ptr<SettingsApp> app;
    std::shared_ptr<OvListFontsController> page;
};

TEST_F(OvListFontsControllerTest, ListsTheFontNamesEachInItsOwnFace) {
    EXPECT_TRUE(lists(".SFUIDisplay-Regular"));
    auto button = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "Add Font");
    EXPECT_EQ(button->style(), UIBarButtonItemStyle::Done);

    // Lays out the table first, so that the cell lookup below has a row to return.
    page->table()->layoutIfNeeded();
    auto titles = itemTitles();
    ASSERT_FALSE(titles.empty());
    auto cell = page->table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell && cell->textLabel());
    // The label's own text is the expected face name, so the check holds whichever font comes
    // first. A missing text becomes an empty string and the comparison reports it.
    EXPECT_EQ(cell->textLabel()->font()->fontName(), cell->textLabel()->text().value_or(""));
    EXPECT_EQ(cell->textLabel()->font()->pointSize(), 20);
}

TEST_F(OvListFontsControllerTest, AddFontDownloadsRegistersAndListsTheFont) {
    FontServer server;
    page->addFont();
    auto prompt = std::dynamic_pointer_cast<UIAlertController>(page->presentedViewController());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), "Add Custom Font:");
    ASSERT_EQ(prompt->textFields().size(), 1u);
    EXPECT_EQ(prompt->textFields().front()->keyboardType(), UIKeyboardType::URL);
    // The query is there to be dropped: the server matches the path alone, and the stored name
    // must end at ".ttf".
    prompt->textFields().front()->setText(server.url("/fonts/OvPTestSans-Regular.ttf?download=1"));
    ASSERT_TRUE(prompt->hostChooseAction(prompt->actionTitled("Download")));
    RunLoop::main().runUntilIdle();
    // The progress alert has to be checked before finishDownload, because it is gone once the
    // download ends.
    ASSERT_TRUE(page->pendingAlert());
    EXPECT_EQ(page->pendingAlert()->message(), "Downloading Font...\n\n");
    finishDownload();

    EXPECT_EQ(page->lastDownloadFailure(), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(fonts / "OvPTestSans-Regular.ttf"));  // no query in the name
    // The custom font list holds file names with their extension, while the lookup and the page
    // below use the font's own name without it.
    EXPECT_EQ(UIFontCustomFont::customFonts(), std::vector<std::string>{"OvPTestSans-Regular.ttf"});
    EXPECT_TRUE(UIFont::fontWithName("OvPTestSans-Regular", 12));
    EXPECT_TRUE(lists("OvPTestSans-Regular"));
    EXPECT_FALSE(page->pendingAlert());
    EXPECT_FALSE(page->presentedViewController());
    // Nothing but the font is left in the folder (no temporary file).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fonts), std::filesystem::directory_iterator()), 2);
}

TEST_F(OvListFontsControllerTest, FailedRepliesStoreNothingAndKeepAWorkingFont) {
    FontServer server;
    // Places a valid font under the name Page.ttf, which the server answers with HTML, so the
    // second case tries to replace a working font with a bad one.
    addFont("OvPTestSans-Regular.ttf", "Page.ttf");
    const auto working = test::readBytes(fonts / "Page.ttf");
    struct Case {
        const char* path;
        const char* failure;
    } cases[] = {
        {"/fonts/Missing.ttf", "status 404"},
        {"/fonts/Page.ttf", "not a font"},  // an error page answered with 200
        {"/fonts/Huge.ttf", "failed"},      // larger than the cap
    };
    // The cases share one page, so each must replace the failure text of the one before: "status
    // 404" left over from the first would not satisfy "not a font".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        page->downloadFontWithURL(Url::URLWithString(server.url(c.path)));
        finishDownload();
        EXPECT_NE(page->lastDownloadFailure().find(c.failure), std::string::npos) << page->lastDownloadFailure();
        EXPECT_FALSE(page->presentedViewController());
        // Compared inside EXPECT_TRUE so that a mismatch does not print the font's bytes.
        EXPECT_TRUE(test::readBytes(fonts / "Page.ttf") == working);
        EXPECT_FALSE(std::filesystem::exists(fonts / "Missing.ttf"));
        EXPECT_FALSE(std::filesystem::exists(fonts / "Huge.ttf"));
    }
    // Only Page.ttf remains, so the three failures added no entry of their own.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fonts), std::filesystem::directory_iterator()), 1);
}

TEST_F(OvListFontsControllerTest, RefusedAddressesAreNeverFetched) {
    FontServer server;
    const std::string base = server.url("/fonts/");
    // The names cover a wrong extension, an upper-case extension, a parent folder both plain and
    // percent-encoded, and a hidden file whose extension would otherwise pass.
    const char* refused[] = {"current_fonts.plist", "Font.TTF", "notes.txt", "..", "%2e%2e", ".hidden.ttf", ""};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        page->downloadFontWithURL(Url::URLWithString(base + name));
        finishDownload();
        EXPECT_FALSE(page->lastDownloadFailure().empty());
        EXPECT_FALSE(page->presentedViewController());
    }
    // Both addresses end in an ordinary .ttf name, which leaves the scheme as the reason to refuse
    // them.
    for (const char* address : {"ftp://127.0.0.1/Font.ttf", "file:///etc/Font.ttf"}) {
        page->downloadFontWithURL(Url::URLWithString(address));
        finishDownload();
        EXPECT_FALSE(page->lastDownloadFailure().empty()) << address;
    }
    // Text that is no address only closes the progress alert.
    page->downloadFontWithURL(std::nullopt);
    EXPECT_FALSE(page->presentedViewController());
    // Checked once after all the addresses, so a single fetch from any of the server's names would
    // show.
    EXPECT_EQ(server.requests.load(), 0);
    // This test adds no font itself, so a missing folder shows that a refusal comes before the
    // folder is even created.
    EXPECT_FALSE(std::filesystem::exists(fonts));
}

}  // namespace
}  // namespace ovp
