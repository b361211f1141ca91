// View controllers: lazy views, the appearance callbacks in the platform's order through
// navigation and presentation, containment and traits.
#include <gtest/gtest.h>

#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/navigation/UINavigationBar.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "platform/ui/app/UITraitCollection.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/views/UIView.h"
#include "platform/ui/views/UIWindow.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

// Test pages append one entry per callback to this shared log, and the tests compare the whole log
// with the sequence they expect, so a missing, extra or misplaced call fails. The pages are driven
// through a navigation controller in a key window, by presentation, or by a change of the screen's
// traits. The log outlives each test, so the fixture empties it first, and tests empty it again
// before the step they want to look at alone. Completions are the one part that needs a further
// turn of the run loop.
std::vector<std::string> gLog;

class LoggingPage : public UIViewController {
    OVP_CLASS(LoggingPage, UIViewController)
    std::string name;
    // Counted instead of logged, so that trait callbacks do not show up in the expected appearance
    // sequences.
    int traitChanges = 0;
    void viewDidLoad() override { gLog.push_back(name + " didLoad"); }
    void viewWillAppear(bool) override { gLog.push_back(name + " willAppear"); }
    void viewDidAppear(bool) override { gLog.push_back(name + " didAppear"); }
    void viewWillDisappear(bool) override { gLog.push_back(name + " willDisappear"); }
    void viewDidDisappear(bool) override { gLog.push_back(name + " didDisappear"); }
    void traitCollectionDidChange(const std::shared_ptr<UITraitCollection>&) override { ++traitChanges; }
};
OVP_DEFINE_CLASS(LoggingPage) {}

// The name is set after init, which works because the view loads lazily: didLoad is logged at the
// first use of the view, when the name is in place.
std::shared_ptr<LoggingPage> page(const std::string& name) {
    auto made = std::make_shared<LoggingPage>();
    made->init();
    made->name = name;
    return made;
}

class UIViewControllerTest : public test::ViewsTest {
protected:
    void SetUp() override {
        test::ViewsTest::SetUp();
        // The log is a global, so entries from an earlier test would otherwise stand in front of
        // this test's own.
        gLog.clear();
    }
    // A navigation controller shown in a key window, with its root.
    std::shared_ptr<UINavigationController> shownNavigation(const std::shared_ptr<UIViewController>& root) {
        // The root goes in while nothing is on screen, so its load and appearance calls come from
        // showing the window. Tests that look at a later step clear the log after this helper.
        auto navigation = std::make_shared<UINavigationController>();
        navigation->initWithRootViewController(root);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return navigation;
    }
    // Held by the fixture because shownNavigation returns just the controller; a local window
    // would lose this owner when the helper ends.
    std::shared_ptr<UIWindow> window;
};

TEST_F(UIViewControllerTest, ViewLoadsOnFirstUse) {
    auto a = page("A");
    EXPECT_FALSE(a->isViewLoaded());
    auto view = a->view();
    EXPECT_EQ(a->view(), view);
    // One entry after two calls of view() shows that the second call returned the loaded view
    // without loading again.
    EXPECT_EQ(gLog, std::vector<std::string>{"A didLoad"});
    EXPECT_EQ(view->owningViewController(), a);
    // The page is in no window here, so the initial size comes from the main screen.
    EXPECT_EQ(view->frame(), UIScreen::mainScreen()->bounds());
    a->setTitle("Settings");
    EXPECT_EQ(a->navigationItem()->title(), "Settings");
}

TEST_F(UIViewControllerTest, PushAndPopCallTheCallbacksInOrder) {
    auto a = page("A"), b = page("B"), c = page("C");
    auto navigation = shownNavigation(a);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A didLoad", "A willAppear", "A didAppear"}));
    gLog.clear();
    navigation->pushViewController(b, true);
    // The new page loads before the old one hears that it will disappear. Then both "will" calls
    // run, then both "did" calls, the leaving page first each time. No turn of the loop runs in
    // between, so even an animated push has made all its calls by the time it returns.
    EXPECT_EQ(gLog, (std::vector<std::string>{"B didLoad", "A willDisappear", "B willAppear", "A didDisappear",
                                              "B didAppear"}));
    EXPECT_EQ(b->navigationController(), navigation);
    EXPECT_EQ(b->parentViewController(), navigation);
    EXPECT_EQ(navigation->navigationBar()->topItem(), b->navigationItem());
    EXPECT_EQ(navigation->navigationBar()->backItem(), a->navigationItem());
    EXPECT_TRUE(b->view()->isDescendantOfView(navigation->view().get()));
    // A stays on the stack, but its view leaves the hierarchy while B covers it.
    EXPECT_EQ(a->view()->superview(), nullptr);

    navigation->pushViewController(c, false);
    // Drops the entries of C's push, so that the log holds the pop alone.
    gLog.clear();
    // Popping to the root: only the top page and the root are on screen in the change.
    const auto popped = navigation->popToRootViewControllerAnimated(true);
    // The popped pages come in stack order, the lowest first. B is among them but has no log
    // entry, since it was covered by C and so was not on screen.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<UIViewController>>{b, c}));
    EXPECT_EQ(gLog, (std::vector<std::string>{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
    EXPECT_EQ(c->parentViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), a);
    // A refused pop also records no transition, which is why the count below stays at four.
    EXPECT_EQ(navigation->popViewControllerAnimated(true), nullptr);  // the root stays
    EXPECT_EQ(navigation->transitions().size(), 4u);                  // root push, B, C, pop to root
}

TEST_F(UIViewControllerTest, ANavigationControllerOffScreenCallsNothingUntilShown) {
    auto a = page("A"), b = page("B");
    auto navigation = std::make_shared<UINavigationController>();
    navigation->initWithRootViewController(a);
    navigation->pushViewController(b, false);
    EXPECT_TRUE(gLog.empty());  // nothing loads before the navigation controller's own view
    auto shownIn = std::make_shared<UIWindow>();
    shownIn->setRootViewController(navigation);
    shownIn->makeKeyAndVisible();
    // Showing the window loads and announces just the top page, although A was the root when the
    // stack was made.
    EXPECT_EQ(gLog, (std::vector<std::string>{"B didLoad", "B willAppear", "B didAppear"}));
    EXPECT_FALSE(a->isViewLoaded());  // a page under the top one is not loaded
}

TEST_F(UIViewControllerTest, PresentationCallsAndCompletions) {
    auto a = page("A"), sheet = page("Sheet"), overlay = page("Overlay");
    auto navigation = shownNavigation(a);
    gLog.clear();
    bool presented = false;
    a->presentViewController(sheet, true, [&] { presented = true; });
    // Unlike a push, the arriving page gets didAppear before the covered one gets didDisappear.
    EXPECT_EQ(gLog, (std::vector<std::string>{"Sheet didLoad", "A willDisappear", "Sheet willAppear",
                                              "Sheet didAppear", "A didDisappear"}));
    // A page in a container presents from the top of its chain.
    EXPECT_EQ(sheet->presentingViewController(), navigation);
    // The page that asked still reports the sheet, although its container is the presenter.
    EXPECT_EQ(a->presentedViewController(), sheet);
    // The completion is held back until the next turn, so code after the present call runs before
    // it.
    EXPECT_FALSE(presented);
    runNextTurn();
    EXPECT_TRUE(presented);
    // Presenting again while presenting is refused, as on the device.
    a->presentViewController(overlay, false);
    EXPECT_EQ(overlay->presentingViewController(), nullptr);

    gLog.clear();
    bool dismissed = false;
    // Dismissal is asked of the presented page itself. The order mirrors the presentation: the
    // page coming back finishes appearing before the sheet finishes disappearing.
    sheet->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    EXPECT_EQ(gLog, (std::vector<std::string>{"Sheet willDisappear", "A willAppear", "A didAppear",
                                              "Sheet didDisappear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    runNextTurn();
    EXPECT_TRUE(dismissed);

    // An over-full-screen presentation leaves the presenter on screen.
    gLog.clear();
    overlay->setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
    a->presentViewController(overlay, false);
    // "Overlay didLoad" appears here for the first time, so the presentation refused above had not
    // loaded the view. A is absent because it never left the screen.
    EXPECT_EQ(gLog, (std::vector<std::string>{"Overlay didLoad", "Overlay willAppear", "Overlay didAppear"}));
}

TEST_F(UIViewControllerTest, TraitsArriveOnFirstAppearanceAndOnChange) {
    auto a = page("A"), b = page("B");
    auto navigation = shownNavigation(a);
    EXPECT_EQ(a->traitChanges, 1);
    navigation->pushViewController(b, false);
    EXPECT_EQ(b->traitChanges, 1);
    auto traits = std::make_shared<UITraitCollection>();
    traits->setForceTouchCapability(UIForceTouchCapability::Unavailable);
    // The change reaches both pages, even A, which lies covered under B at this moment.
    UIScreen::mainScreen()->setTraitCollection(traits);
    EXPECT_EQ(a->traitChanges, 2);
    EXPECT_EQ(b->traitChanges, 2);
    EXPECT_EQ(b->traitCollection()->forceTouchCapability(), UIForceTouchCapability::Unavailable);
}

TEST_F(UIViewControllerTest, EditButtonTogglesEditing) {
    auto a = page("A");
    auto button = a->editButtonItem();
    EXPECT_EQ(button->title(), "Edit");
    // The press goes through the button's own action, and the same button object then changes its
    // title with the editing state.
    EXPECT_TRUE(button->hostPress());
    EXPECT_TRUE(a->isEditing());
    EXPECT_EQ(button->title(), "Done");
}

}  // namespace
}  // namespace ovp
