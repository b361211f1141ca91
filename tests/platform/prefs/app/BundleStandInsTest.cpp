// Stand-ins for a bundle's own code: a data source's titles and values, a getter's value, an
// action's alert, address and pushed page, answered on the app's stand-in pages only; the
// selectors the file does not name keep their notes; files that are not stand-in files are
// refused with the entry at fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/prefs/app/BundleStandIns.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/runtime/Class.h"
#include "platform/ui/app/UIApplication.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "tests/platform/prefs/PrefsTestEnvironment.h"

namespace ovp {
namespace {

class BundleStandInsTest : public test::PrefsTest {
protected:
    // The base set-up goes first: it resets the UI host and points the device root at its own
    // empty folder. The bundle is written to folder_ instead, outside that root.
    void SetUp() override {
        PrefsTest::SetUp();
        auto write = [&](const std::string& relative, const std::string& text) {
            test::writeText(folder_.path() / relative, text);
        };
        write("Own.bundle/Info.plist", "{ CFBundleIdentifier = com.test.own; CFBundleExecutable = Own; "
                                       "NSPrincipalClass = OwnRootController; }");
        write("Own.bundle/Root.plist",
              "{ title = Own; items = ("
              " { cell = PSLinkListCell; label = Theme; key = theme; defaults = com.test.own; default = dark;"
              "   detail = PSListItemsController; titlesDataSource = \"themeTitles:\"; valuesDataSource = themeValues; },"
              " { cell = PSTitleValueCell; label = Version; get = \"versionOf:\"; },"
              " { cell = PSButtonCell; label = About; action = \"showAbout:\"; },"
              " { cell = PSButtonCell; label = Site; action = openSite; },"
              " { cell = PSButtonCell; label = Help; action = \"showHelp:\"; },"
              " { cell = PSButtonCell; label = Check; action = checkNow; },"
              " { cell = PSButtonCell; label = Nobody; action = askNobody; },"
              " { cell = PSButtonCell; label = Unknown; action = \"notInTheFile:\"; } ); }");
        write("Own.bundle/Help.plist", "{ title = Help; items = ( { cell = PSStaticTextCell; label = Read; } ); }");
        // Titles and values pair up by position, so dark, the third value, is shown as Dark, the
        // third title. StandInAlertMaker exists once the test that taps Check has defined it;
        // NoSuchMaker is never defined here.
        write("standins.plist",
              "{ \"themeTitles:\" = { returns = (\"Follow the System\", Light, Dark); };"
              "  themeValues = { returns = (system, light, dark); };"
              "  \"versionOf:\" = { returns = \"1.2.3\"; };"
              "  \"showAbout:\" = { alert = { title = Own; message = \"Made by me.\"; button = Close; }; };"
              "  openSite = { url = \"https://example.com/own\"; };"
              "  \"showHelp:\" = { push = Help; };"
              "  checkNow = { present = { class = StandInAlertMaker; selector = \"alertFor:version:\";"
              "                           arguments = (com.test.own, \"2.0\"); }; };"
              "  askNobody = { present = { class = NoSuchMaker; selector = \"alertFor:\"; }; }; }");
    }
    // Gives null when the bundle does not open. EXPECT is used because ASSERT cannot return from a
    // function that has a result, so callers must check the pointer before using it.
    std::shared_ptr<SettingsApp> open(bool withStandIns) {
        SettingsApp::Options options;
        if (withStandIns) options.standInsFile = (folder_.path() / "standins.plist").string();
        auto app = SettingsApp::open((folder_.path() / "Own.bundle").string(), options);
        EXPECT_TRUE(app.ok()) << (app ? "" : app.error().description);
        return app ? *app : nullptr;
    }
    // Gives the first row with this name, or null when there is none. The name is the row's label,
    // so a label changed in the plist must change in the tests too.
    static std::shared_ptr<PSSpecifier> rowNamed(PSListController& page, const std::string& name) {
        for (const auto& row : page.specifiers()) {
            if (row->name() == name) return row;
        }
        return nullptr;
    }
    // Looks for a piece of text inside the notes. An EXPECT_FALSE on it also passes when the
    // wording has merely changed, so keep such pieces in step with the ones expected to be found.
    static bool notes(const SettingsApp& app, const std::string& part) {
        return std::any_of(app.fallbacks().begin(), app.fallbacks().end(),
                           [&](const std::string& note) { return note.find(part) != std::string::npos; });
    }

    test::TemporaryFolder folder_;
};

TEST_F(BundleStandInsTest, DataSourcesAndGettersAnswerFromTheFile) {
    auto app = open(true);
    ASSERT_TRUE(app);
    auto page = app->rootPage();
    auto theme = rowNamed(*page, "Theme");
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->values(), (Array{Value("system"), Value("light"), Value("dark")}));
    EXPECT_EQ(theme->titles(), (Array{Value("Follow the System"), Value("Light"), Value("Dark")}));
    // Nothing is stored under the empty device root, so the getter gives the row's default, dark.
    // That is the third value, and the third title is Dark.
    EXPECT_EQ(theme->titleForValue(theme->performGetter()), "Dark");
    auto version = rowNamed(*page, "Version");
    EXPECT_EQ(version->performGetter(), Value("1.2.3"));
    EXPECT_TRUE(notes(*app, "with the stand-ins of"));
    EXPECT_TRUE(notes(*app, "\"notInTheFile:\" is not answered"));  // not in the file: today's note
    EXPECT_FALSE(notes(*app, "\"showAbout:\" is not answered"));
    // The library's page class itself learnt nothing.
    EXPECT_FALSE(SettingsApp::basePageClass()->instancesRespondToSelector("showAbout:"));
}

TEST_F(BundleStandInsTest, ActionsShowAnAlertOpenAnAddressAndPushAPage) {
    auto app = open(true);
    ASSERT_TRUE(app);
    auto page = app->rootPage();
    ASSERT_TRUE(app->tapRow(rowNamed(*page, "About")));
    // Time on the manual clock moves when a test advances it, so what the tap set going gets a
    // second to finish before the page is asked for its alert.
    RunLoop::main().advance(1.0);
    auto alert = std::dynamic_pointer_cast<UIAlertController>(page->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Own");
    EXPECT_EQ(alert->message(), "Made by me.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Close");
    // The alert is taken down before the next tap, so the following rows act on a page with
    // nothing presented over it.
    page->dismissViewControllerAnimated(false, {});
    RunLoop::main().advance(1.0);

    ASSERT_TRUE(app->tapRow(rowNamed(*page, "Site")));
    RunLoop::main().advance(1.0);
    const auto& opened = UIApplication::sharedApplication()->openedURLs();
    // back() on an empty vector is undefined, so the test stops here if nothing was opened.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().url.absoluteString(), "https://example.com/own");
    EXPECT_TRUE(notes(*app, "stand-in openSite opened https://example.com/own"));

    ASSERT_TRUE(app->tapRow(rowNamed(*page, "Help")));
    RunLoop::main().advance(1.0);
    auto top = app->topPage();
    ASSERT_TRUE(top);
    // The root page must no longer be on top; the Read row, found in Help.plist alone, then shows
    // which page was pushed.
    ASSERT_NE(top, page);
    EXPECT_TRUE(rowNamed(*top, "Read"));
}

// Runtime classes are never removed: an app reopened again and again takes the class the closed
// one gave back, answering from the file and for the app of the moment, so the class table
// stays as it is; apps open at the same time, or files naming other selectors, get their own.
TEST_F(BundleStandInsTest, ReopenedAppsTakeTheClassTheClosedOnesGaveBack) {
    // Kept as a string outside the block, so the name outlasts the app, which closes at the
    // block's end and gives its class back.
    std::string first;
    {
        auto app = open(true);
        ASSERT_TRUE(app);
        first = app->rootPage()->className();
        // rfind with position 0 can match at the very start alone, so this tests for a prefix.
        EXPECT_EQ(first.rfind("OvPStandInPage", 0), 0u) << first;
    }
    // Each round's app is destroyed before the next one opens. Holding one beyond its round would
    // keep its class taken, and the names would differ.
    for (int round = 0; round < 20; ++round) {
        auto app = open(true);
        ASSERT_TRUE(app);
        EXPECT_EQ(app->rootPage()->className(), first) << round;
    }
    // The same selectors with other answers: the class answers as the new file says, and its
    // actions reach the app that has it now.
    test::writeText(folder_.path() / "standins.plist",
                    "{ \"themeTitles:\" = { returns = (A, B, C); }; themeValues = { returns = (system, light, dark); };"
                    "  \"versionOf:\" = { returns = \"9.9\"; }; \"showAbout:\" = { alert = { title = New; }; };"
                    "  openSite = { url = \"https://example.com/new\"; }; \"showHelp:\" = { push = Help; };"
                    "  checkNow = { returns = 1; }; askNobody = { returns = 1; }; }");
    // The rewritten file still names the same eight selectors, even checkNow and askNobody, whose
    // answers are now plain values. Dropping one would call for another class.
    auto again = open(true);
    ASSERT_TRUE(again);
    auto page = again->rootPage();
    EXPECT_EQ(page->className(), first);
    EXPECT_EQ(rowNamed(*page, "Version")->performGetter(), Value("9.9"));
    // The pushed page must land in this app's own stack, not in that of an earlier app which had
    // the class.
    ASSERT_TRUE(again->tapRow(rowNamed(*page, "Help")));
    RunLoop::main().advance(1.0);
    ASSERT_TRUE(again->topPage());
    EXPECT_TRUE(rowNamed(*again->topPage(), "Read"));
    // Open beside it: a class of its own.
    auto beside = open(true);
    ASSERT_TRUE(beside);
    EXPECT_NE(beside->rootPage()->className(), first);
    // Fewer selectors: a class that does not answer the ones left out.
    test::writeText(folder_.path() / "standins.plist", "{ \"versionOf:\" = { returns = \"1.0\"; }; }");
    // Closes the app that had the first class. The new file names one selector where that class
    // answers eight, so it does not fit.
    again.reset();
    auto fewer = open(true);
    ASSERT_TRUE(fewer);
    EXPECT_NE(fewer->rootPage()->className(), first);
    EXPECT_FALSE(fewer->rootPage()->respondsToSelector("showAbout:"));
    EXPECT_EQ(rowNamed(*fewer->rootPage(), "Version")->performGetter(), Value("1.0"));
}

TEST_F(BundleStandInsTest, PresentSendsAClassOperationAndPresentsItsController) {
    // A class of the bundle's world that builds an alert from its two arguments.
    Class* maker = Class::named("StandInAlertMaker");
    // Runtime classes stay for the life of the process, so a repeated run finds the class already
    // there and must not define it again.
    if (!maker) maker = Class::define("StandInAlertMaker", Class::of<Object>());
    ASSERT_TRUE(maker);
    // The arguments arrive in the file's order: com.test.own becomes the title and 2.0 the
    // message.
    maker->setClassMethod("alertFor:version:", [](Class&, Arguments arguments) -> Value {
        auto alert = UIAlertController::alertControllerWithTitle(arguments[0].stringValue(), arguments[1].stringValue(),
                                                                 UIAlertControllerStyle::Alert);
        return Value(std::static_pointer_cast<Object>(alert));
    });
    auto app = open(true);
    ASSERT_TRUE(app);
    auto page = app->rootPage();
    ASSERT_TRUE(app->tapRow(rowNamed(*page, "Check")));
    RunLoop::main().advance(1.0);
    auto alert = std::dynamic_pointer_cast<UIAlertController>(page->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "com.test.own");
    EXPECT_EQ(alert->message(), "2.0");
    // Without this the first alert would still be presented, and the check that Nobody presents
    // nothing would fail.
    page->dismissViewControllerAnimated(false, {});
    RunLoop::main().advance(1.0);

    // The tap itself still succeeds; the failed lookup shows as a note and no alert.
    ASSERT_TRUE(app->tapRow(rowNamed(*page, "Nobody")));
    RunLoop::main().advance(1.0);
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_TRUE(notes(*app, "stand-in askNobody: NoSuchMaker alertFor: is not a class operation here"));
}

TEST_F(BundleStandInsTest, WithoutTheFileTheRowsFallBackAsBefore) {
    auto app = open(false);
    ASSERT_TRUE(app);
    auto theme = rowNamed(*app->rootPage(), "Theme");
    EXPECT_TRUE(theme->values().empty());
    EXPECT_TRUE(notes(*app, "\"showAbout:\" is not answered"));
    EXPECT_FALSE(notes(*app, "the bundle's folder holds")) << "no stand-in file lies in the bundle's folder";
}

TEST_F(BundleStandInsTest, AStandInFileInTheBundlesFolderIsNotedUnlessItIsTheOneInUse) {
    test::writeText(folder_.path() / "Own.bundle/standins.plist", "{ \"pressed:\" = { forceTouch = 1; }; }");
    auto without = open(false);
    ASSERT_TRUE(without);
    EXPECT_TRUE(notes(*without, "the bundle's folder holds \"standins.plist\", which answers only when named"));
    EXPECT_TRUE(notes(*without, "firm-press watchers"));
    auto with = open(true);
    ASSERT_TRUE(with);
    EXPECT_FALSE(notes(*with, "the bundle's folder holds"));
}

TEST_F(BundleStandInsTest, RefusesFilesThatAreNoStandInFile) {
    struct Case {
        const char* text;
        const char* part;
    };
    // The cases run from the whole file inwards: its outer type, an entry, an unknown key, then
    // the shape of each kind of answer. Five arguments are one over the limit of 4, and the last
    // text does not parse at all.
    const Case cases[] = {
        {"( a, b )", "not a dictionary"},
        {"{ sel = text; }", "\"sel\" is not a dictionary"},
        {"{ sel = { answer = 1; }; }", "\"answer\", which is none of"},
        {"{ sel = { alert = text; }; }", "`alert` is not a dictionary"},
        {"{ sel = { url = \"\"; }; }", "`url` is not an address"},
        {"{ sel = { push = \"\"; }; }", "`push` is not a plist name"},
        {"{ sel = { present = text; }; }", "`present` is not a dictionary of class, selector"},
        {"{ sel = { present = { class = A; }; }; }", "`present` is not a dictionary of class, selector"},
        {"{ sel = { present = { class = A; selector = b; arguments = (1, 2, 3, 4, 5); }; }; }", "at most 4"},
        {"{ broken", "stand-ins"},
    };
    for (const Case& c : cases) {
        test::writeText(folder_.path() / "bad.plist", c.text);
        SettingsApp::Options options;
        options.standInsFile = (folder_.path() / "bad.plist").string();
        auto app = SettingsApp::open((folder_.path() / "Own.bundle").string(), options);
        // The error is read next, so a file that is wrongly accepted must end the test here.
        ASSERT_FALSE(app.ok()) << c.text;
        EXPECT_NE(app.error().description.find(c.part), std::string::npos) << c.text << ": " << app.error().description;
    }
    // A named file that does not exist makes the open fail; it is not treated as if no file had
    // been named.
    SettingsApp::Options missing;
    missing.standInsFile = (folder_.path() / "none.plist").string();
    EXPECT_FALSE(SettingsApp::open((folder_.path() / "Own.bundle").string(), missing).ok());
}

}  // namespace
}  // namespace ovp
