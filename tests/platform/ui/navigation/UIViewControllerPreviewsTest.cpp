// Previews: registering controllers (from C++ and by selector), the firm press that asks the
// delegate for a peek at a point in the source view's coordinates, and the three endings:
// pressing harder commits, lifting drops, choosing a preview action runs its handler.
#include <gtest/gtest.h>

#include "platform/ui/navigation/UIPreviewAction.h"
#include "platform/ui/host/UIPreviewHost.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/app/UITraitCollection.h"
#include "platform/ui/views/UIView.h"
#include "platform/ui/navigation/UIViewController.h"
#include "platform/ui/navigation/UIViewControllerPreviewing.h"
#include "platform/ui/navigation/UIViewControllerPreviewingDelegate.h"
#include "platform/ui/navigation/UIViewControllerPreviews.h"

namespace ovp {

// A page that previews a fresh page for every press and counts what happens.
class PreviewTestPage : public UIViewController, public UIViewControllerPreviewingDelegate {
    OVP_CLASS(PreviewTestPage, UIViewController)
public:
    std::shared_ptr<UIViewController> viewControllerForLocation(UIViewControllerPreviewing& context,
                                                                CGPoint location) override {
        // Noted before the offer check, so a press that gets no preview still counts as a question
        // to the delegate; the test of refused peeks relies on this.
        locations.push_back(location);
        if (!offer) return nullptr;
        // The rectangle starts at the height of the press, so a location of {10, 108} gives {0,
        // 108, 100, 44}, which the test can then read from the context.
        context.setSourceRect({0, location.y, 100, 44});
        // Holds the newest preview only; the next press that is granted replaces it.
        made = std::make_shared<PreviewTestPage>();
        return made;
    }
    void commitViewController(UIViewControllerPreviewing&, const std::shared_ptr<UIViewController>& controller) override {
        committed.push_back(controller);
    }
    // The preview is another object of this class, so its appearances are counted on made and not
    // on the page that was pressed.
    void viewWillAppear(bool) override { ++appearances; }
    void viewDidDisappear(bool) override { ++disappearances; }
    // Not an override: the method is found through the selector registered below. Each call builds
    // new action objects, which lets a test tell a kept list from a second request.
    std::vector<std::shared_ptr<UIPreviewAction>> previewActionItems() {
        ++actionRequests;
        return {UIPreviewAction::actionWithTitle("Open", UIPreviewActionStyle::Default,
                                                 [this](const auto&, const auto& preview) { chosen = preview.get(); }),
                UIPreviewAction::actionWithTitle("Reset", UIPreviewActionStyle::Destructive, {})};
    }

    bool offer = true;
    std::vector<CGPoint> locations;
    std::shared_ptr<PreviewTestPage> made;
    std::vector<std::shared_ptr<UIViewController>> committed;
    UIViewController* chosen = nullptr;  // not owned: the preview is this page
    int appearances = 0, disappearances = 0, actionRequests = 0;
};
OVP_DEFINE_CLASS(PreviewTestPage) { builder.method("previewActionItems", OVP_IMPL(previewActionItems)); }

// A delegate reached only by selector, as a category on a page class adds the methods.
class PreviewTestSelectorDelegate : public Object {
    OVP_CLASS(PreviewTestSelectorDelegate, Object)
public:
    std::shared_ptr<UIViewController> forLocation(const std::shared_ptr<UIViewControllerPreviewing>& context,
                                                  CGPoint location) {
        // Keeps the context alive and lets the test compare it with the registration it made by
        // selector.
        seenContext = context;
        seenLocation = location;
        return std::make_shared<UIViewController>();
    }
    void commit(const std::shared_ptr<UIViewControllerPreviewing>&, const std::shared_ptr<UIViewController>& preview) {
        committed = preview;
    }
    std::shared_ptr<UIViewControllerPreviewing> seenContext;
    CGPoint seenLocation;
    std::shared_ptr<UIViewController> committed;
};
OVP_DEFINE_CLASS(PreviewTestSelectorDelegate) {
    builder.method("previewingContext:viewControllerForLocation:", OVP_IMPL(forLocation))
        .method("previewingContext:commitViewController:", OVP_IMPL(commit));
}

namespace {

class UIViewControllerPreviewsTest : public testing::Test {
protected:
    void SetUp() override {
        // The screen's traits and the current peek are shared by the whole process, and one test
        // switches force touch off, so both are reset before and after each test.
        UIScreen::resetMainScreen();
        UIPreviewHost::reset();
        page = std::make_shared<PreviewTestPage>();
        // The row lies 88 points down inside the table, and the table 64 points down in its own
        // parent space. Points are reported in the table's coordinates, so only the 88 enters the
        // results.
        table = UIView::make({0, 64, 375, 600});
        row = UIView::make({0, 88, 375, 44});
        table->addSubview(row);
        // The page is both the controller that owns the registration and the delegate that is
        // asked. Only the table is registered; presses on the row have to find it through the
        // superview.
        context = UIViewControllerPreviews::registerForPreviewingWithDelegate(*page, page, table);
    }
    void TearDown() override {
        UIPreviewHost::reset();
        UIScreen::resetMainScreen();
    }

    std::shared_ptr<PreviewTestPage> page;
    std::shared_ptr<UIView> table;
    std::shared_ptr<UIView> row;
    std::shared_ptr<UIViewControllerPreviewing> context;
};

TEST_F(UIViewControllerPreviewsTest, AFirmPressPeeksAtWhatTheDelegateGives) {
    ASSERT_TRUE(context);
    EXPECT_EQ(context->delegate(), page);
    EXPECT_EQ(context->sourceView(), table);
    EXPECT_EQ(UIViewControllerPreviews::registrations(*page).size(), 1u);

    // The point is given in the row's coordinates: 20 plus the row's offset of 88 makes the 108
    // that the delegate receives, while x stays 10.
    auto preview = UIPreviewHost::firmPress(row, {10, 20});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview, page->made);
    EXPECT_EQ(page->locations, (std::vector<CGPoint>{{10, 108}}));  // in the table's coordinates
    EXPECT_EQ(context->sourceRect(), (CGRect{0, 108, 100, 44}));
    EXPECT_EQ(UIPreviewHost::currentPreview(), preview);
    EXPECT_EQ(UIPreviewHost::currentContext(), context);
    EXPECT_EQ(page->made->appearances, 1);
    EXPECT_TRUE(page->made->isViewLoaded());
    EXPECT_FALSE(UIPreviewHost::firmPress(row, {10, 20}));  // one peek at a time

    ASSERT_TRUE(UIPreviewHost::pressHarder());
    // The delegate is handed the very controller that was shown in the peek, not a new one.
    EXPECT_EQ(page->committed, (std::vector<std::shared_ptr<UIViewController>>{preview}));
    EXPECT_EQ(page->made->disappearances, 1);
    EXPECT_FALSE(UIPreviewHost::currentPreview());
    // The commit has ended the peek, so neither pressing harder nor lifting finds anything left to
    // end.
    EXPECT_FALSE(UIPreviewHost::pressHarder());
    EXPECT_FALSE(UIPreviewHost::release());
}

TEST_F(UIViewControllerPreviewsTest, LiftingDropsThePeekAndActionsRunWithThePreview) {
    ASSERT_TRUE(UIPreviewHost::firmPress(table, {5, 5}));
    ASSERT_TRUE(UIPreviewHost::release());
    EXPECT_TRUE(page->committed.empty());
    // Actions belong to an open peek; without one the list is empty.
    EXPECT_TRUE(UIPreviewHost::previewActions().empty());

    // The cast is unchecked and holds because this delegate makes a PreviewTestPage for each press
    // it grants.
    auto preview = std::static_pointer_cast<PreviewTestPage>(UIPreviewHost::firmPress(table, {5, 5}));
    ASSERT_TRUE(preview);
    auto actions = UIPreviewHost::previewActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1]->title(), "Reset");
    EXPECT_EQ(actions[1]->style(), UIPreviewActionStyle::Destructive);
    EXPECT_EQ(UIPreviewHost::previewActions(), actions);  // asked once per peek
    EXPECT_EQ(preview->actionRequests, 1);
    // Same title and style as the real action, yet refused: an action passed as an object must be
    // one from the current peek's list.
    auto stranger = UIPreviewAction::actionWithTitle("Open", UIPreviewActionStyle::Default, {});
    EXPECT_FALSE(UIPreviewHost::choosePreviewAction(stranger));
    ASSERT_TRUE(UIPreviewHost::choosePreviewActionTitled("Open"));
    // The handler has run by the time the choice returns, with no turn of the loop in between, and
    // it was given the preview itself.
    EXPECT_EQ(preview->chosen, preview.get());
    EXPECT_EQ(preview->disappearances, 1);
    EXPECT_FALSE(UIPreviewHost::currentPreview());
    // Choosing an action ends the peek without a commit, so the page is not asked to open the
    // preview.
    EXPECT_TRUE(page->committed.empty());
}

// Takes away one condition at a time and mostly restores it before the next, so each refusal has a
// single cause.
TEST_F(UIViewControllerPreviewsTest, NoPeekWithoutForceTouchARegistrationOrAPreview) {
    auto traits = std::make_shared<UITraitCollection>();
    traits->setForceTouchCapability(UIForceTouchCapability::Unavailable);
    UIScreen::mainScreen()->setTraitCollection(traits);
    EXPECT_FALSE(UIPreviewHost::firmPress(row, {1, 1}));
    // The capability is checked before the delegate is asked, so the page never hears of this
    // press.
    EXPECT_TRUE(page->locations.empty());
    UIScreen::resetMainScreen();

    page->offer = false;
    EXPECT_FALSE(UIPreviewHost::firmPress(row, {1, 1}));
    // This time the delegate was asked and declined, which shows that the screen reset brought
    // force touch back.
    EXPECT_EQ(page->locations.size(), 1u);
    page->offer = true;

    row->setHidden(true);
    EXPECT_FALSE(UIPreviewHost::firmPress(row, {1, 1}));
    row->setHidden(false);

    auto elsewhere = UIView::make({0, 0, 10, 10});
    // This view has no superview and no registration of its own, so there is nothing to ask.
    EXPECT_FALSE(UIPreviewHost::firmPress(elsewhere, {1, 1}));

    UIViewControllerPreviews::unregisterForPreviewingWithContext(*page, context);
    EXPECT_FALSE(context->isRegistered());
    EXPECT_TRUE(UIViewControllerPreviews::registrations(*page).empty());
    EXPECT_FALSE(UIPreviewHost::firmPress(row, {1, 1}));
    // A registration without a delegate is not made, and no context comes back.
    EXPECT_FALSE(UIViewControllerPreviews::registerForPreviewingWithDelegate(*page, nullptr, table));
}

TEST_F(UIViewControllerPreviewsTest, ReachesDelegatesAndRegistersBySelector) {
    auto delegate = std::make_shared<PreviewTestSelectorDelegate>();
    auto other = std::make_shared<UIViewController>();
    // This registers the row itself for another controller while the table's registration stays,
    // so a press on the row now has two candidates.
    auto byName = other->performSelector("registerForPreviewingWithDelegate:sourceView:", delegate, row)
                      .objectAs<UIViewControllerPreviewing>();
    ASSERT_TRUE(byName);
    // The registration of the nearer view wins.
    auto preview = UIPreviewHost::firmPress(row, {3, 4});
    ASSERT_TRUE(preview);
    EXPECT_EQ(delegate->seenContext, byName);
    // The row is the source view here, so the point stays as pressed; through the table it would
    // have been {3, 92}.
    EXPECT_EQ(delegate->seenLocation, (CGPoint{3, 4}));
    EXPECT_TRUE(page->locations.empty());
    ASSERT_TRUE(UIPreviewHost::pressHarder());
    EXPECT_EQ(delegate->committed, preview);

    other->performSelector("unregisterForPreviewingWithContext:", byName);
    EXPECT_FALSE(byName->isRegistered());
    // With the nearer registration gone, the same press falls back to the table's, and the page
    // makes the preview again.
    EXPECT_EQ(UIPreviewHost::firmPress(row, {3, 4}), page->made);
    // A controller that has no such method gives an empty list, while the page's two actions are
    // found through its selector without a peek being open for it.
    EXPECT_EQ(UIViewControllerPreviews::previewActionItems(*other).size(), 0u);
    EXPECT_EQ(UIViewControllerPreviews::previewActionItems(*page).size(), 2u);
}

}  // namespace
}  // namespace ovp
