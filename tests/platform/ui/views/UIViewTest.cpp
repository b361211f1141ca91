// UIView: tint inheritance, hierarchy, geometry, autoresizing and layout passes.
#include <gtest/gtest.h>

#include "platform/ui/views/CALayer.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/UIView.h"
#include "platform/ui/views/UIWindow.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

using UIViewTest = test::ViewsTest;

// Exercises the base view on small trees built by hand: inherited tint, subview order, frame
// arithmetic, autoresizing, layout passes, touch eligibility, the backing layer and calls by
// selector. Two small subclasses count the callbacks they receive, so the tests can tell a
// notification or layout pass that ran from one that was rightly skipped. Several tests change the
// same tree step by step, so their checks depend on the order of the statements.
class TintRecordingView : public UIView {
    OVP_CLASS(TintRecordingView, UIView)
    int changes = 0;
    void tintColorDidChange() override { ++changes; }
};
OVP_DEFINE_CLASS(TintRecordingView) {}

TEST_F(UIViewTest, TintIsInheritedUntilSetNearer) {
    auto root = UIView::make();
    auto middle = UIView::make();
    auto leaf = UIView::make<TintRecordingView>();
    root->addSubview(middle);
    middle->addSubview(leaf);
    struct Case {
        std::shared_ptr<UIColor> rootTint, middleTint;
        std::shared_ptr<UIColor> expected;
    };
    // The nearest view with a tint wins, and system blue is the answer when no view up the chain
    // has one. Each row sets both views, so nothing carries over from the row before.
    const Case cases[] = {
        {nullptr, nullptr, UIColor::systemBlueColor()},
        {UIColor::redColor(), nullptr, UIColor::redColor()},
        {UIColor::redColor(), UIColor::greenColor(), UIColor::greenColor()},
        {nullptr, UIColor::greenColor(), UIColor::greenColor()},
    };
    for (const Case& c : cases) {
        root->setTintColor(c.rootTint);
        middle->setTintColor(c.middleTint);
        EXPECT_TRUE(UIColor::equal(leaf->tintColor(), c.expected));
        // Inheriting is only a lookup: the leaf never stores the colour it reports.
        EXPECT_EQ(leaf->ownTintColor(), nullptr);
    }
    // A view that inherits hears of every change above it; one with its own tint does not.
    const int before = leaf->changes;
    root->setTintColor(UIColor::blueColor());
    EXPECT_EQ(leaf->changes, before);  // the middle view's own tint shields it
    // With its own green gone, the middle view passes on the root's blue. The leaf hears of that
    // once.
    middle->setTintColor(nullptr);
    EXPECT_EQ(leaf->changes, before + 1);
    // Moving into another tinted tree changes what it sees.
    auto other = UIView::make();
    other->setTintColor(UIColor::purpleColor());
    other->addSubview(leaf);
    EXPECT_TRUE(UIColor::equal(leaf->tintColor(), UIColor::purpleColor()));
    // A view has one superview, so adding the leaf elsewhere also took it out of its old parent.
    EXPECT_EQ(middle->subviews().size(), 0u);
}

TEST_F(UIViewTest, HierarchyOperations) {
    auto parent = UIView::make();
    auto a = UIView::make(), b = UIView::make(), c = UIView::make();
    parent->addSubview(a);
    parent->addSubview(b);
    // Index 0 is the back of the stack, so the order becomes c, a, b.
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{c, a, b}));
    // The view c is already a subview, so it is moved and not listed twice: c, a, b becomes a, b,
    // c.
    parent->insertSubviewAbove(c, b);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{a, b, c}));
    parent->bringSubviewToFront(a);
    // The front is the end of the list; the order is now b, c, a.
    EXPECT_EQ(parent->subviews().back(), a);
    // No cycles: an ancestor cannot become a subview.
    a->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr);
    b->setTag(7);
    EXPECT_EQ(parent->viewWithTag(7), b);
    EXPECT_EQ(parent->viewWithTag(8), nullptr);
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(parent->subviews().size(), 2u);
    EXPECT_TRUE(a->isDescendantOfView(parent.get()));
}

TEST_F(UIViewTest, FrameFollowsCenterBoundsAndTransform) {
    auto view = UIView::make({10, 20, 100, 50});
    // The centre is the origin plus half the size: 10 + 100/2 = 60 and 20 + 50/2 = 45.
    EXPECT_EQ(view->center(), CGPoint(60, 45));
    EXPECT_EQ(view->bounds(), CGRect(0, 0, 100, 50));
    view->setTransform(CGAffineTransform::makeScale(2, 2));
    // The frame is derived: the bounds of 100 by 50 double to 200 by 100 around the centre (60,
    // 45), so the origin is 60 - 100 = -40 and 45 - 50 = -5. The bounds keep their size.
    EXPECT_EQ(view->frame(), CGRect(-40, -5, 200, 100));  // about the same centre
    EXPECT_EQ(view->bounds().size, CGSize(100, 50));
    // Back to identity first, or the scale would enter the point conversions below.
    view->setTransform(CGAffineTransform::identity());
    auto child = UIView::make({5, 5, 10, 10});
    view->addSubview(child);
    // A null target means the coordinates at the top of the tree, so both origins add up: 5 + 10 =
    // 15 and 5 + 20 = 25.
    EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), CGPoint(15, 25));
    EXPECT_EQ(child->convertPointFromView({15, 25}, nullptr), CGPoint(0, 0));
}

TEST_F(UIViewTest, AutoresizingSharesTheSizeChange) {
    struct Case {
        uint64_t mask;
        CGRect expected;
    };
    using namespace UIViewAutoresizing;
    // The parent grows by 100 across and 50 down, and the flexible parts take up that growth: a
    // flexible width goes from 80 to 180, a flexible height from 30 to 80, a flexible left margin
    // from 10 to 110. Two flexible margins take 50 each, so x becomes 60.
    const Case cases[] = {
        {None, {10, 10, 80, 30}},
        {FlexibleWidth, {10, 10, 180, 30}},
        {FlexibleLeftMargin, {110, 10, 80, 30}},
        {FlexibleWidth | FlexibleHeight, {10, 10, 180, 80}},
        {FlexibleLeftMargin | FlexibleRightMargin, {60, 10, 80, 30}},  // margins 10 and 10 share 100
    };
    for (const Case& c : cases) {
        // New views for each mask, since the resize changes the child's frame.
        auto parent = UIView::make({0, 0, 100, 50});
        auto child = UIView::make({10, 10, 80, 30});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({0, 0, 200, 100});
        EXPECT_EQ(child->frame(), c.expected) << c.mask;
    }
}

// Counts its own layout passes, so a test can see which view in a tree was laid out and which was
// passed over.
class CountingView : public UIView {
    OVP_CLASS(CountingView, UIView)
    int laidOut = 0;
    void layoutSubviews() override { ++laidOut; }
};
OVP_DEFINE_CLASS(CountingView) {}

TEST_F(UIViewTest, LayoutRunsWhenNeeded) {
    auto parent = UIView::make<CountingView>({0, 0, 10, 10});
    auto child = UIView::make<CountingView>();
    parent->addSubview(child);
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->laidOut, 1);
    // One call on the parent also reaches the subviews that have layout pending, as new views do.
    EXPECT_EQ(child->laidOut, 1);
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->laidOut, 1);  // nothing pending
    child->setNeedsLayout();
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->laidOut, 1);
    // The parent's pass goes down to the child without laying out the parent itself, which had
    // nothing pending.
    EXPECT_EQ(child->laidOut, 2);
    parent->setFrame({0, 0, 20, 20});  // a new size asks for layout
    parent->layoutIfNeeded();
    EXPECT_EQ(parent->layoutCount(), 2u);
}

TEST_F(UIViewTest, TouchesNeedTheWholeChainOpen) {
    auto window = std::make_shared<UIWindow>();
    auto view = UIView::make();
    window->addSubview(view);
    EXPECT_EQ(view->window(), window);
    window->setHidden(false);
    EXPECT_TRUE(view->canReceiveTouches());
    // The view itself is still open here; closing an ancestor is enough to shut it off.
    window->setUserInteractionEnabled(false);
    EXPECT_FALSE(view->canReceiveTouches());
    // Opened again, so that the next refusal can come only from the view's alpha of 0.
    window->setUserInteractionEnabled(true);
    view->setAlpha(0);
    EXPECT_FALSE(view->canReceiveTouches());
}

TEST_F(UIViewTest, LayerMirrorsTheView) {
    auto view = UIView::make({0, 0, 30, 20});
    view->setClipsToBounds(true);
    view->setBackgroundColor(UIColor::redColor());
    EXPECT_TRUE(view->layer()->masksToBounds());
    EXPECT_TRUE(UIColor::equal(view->layer()->backgroundColor(), UIColor::redColor()));
    EXPECT_EQ(view->layer()->frame(), view->frame());
    EXPECT_EQ(view->layer()->delegateView(), view);
    auto sublayer = CALayer::layer();
    view->layer()->addSublayer(sublayer);
    EXPECT_EQ(sublayer->superlayer(), view->layer());
    sublayer->removeFromSuperlayer();
    EXPECT_TRUE(view->layer()->sublayers().empty());
}

TEST_F(UIViewTest, SelectorsReachTheView) {
    // Made from its class name alone, so the result is typed as the base Object and needs the
    // cast.
    auto view = std::static_pointer_cast<UIView>(Class::createNamed<Object>("UIView"));
    ASSERT_NE(view, nullptr);
    // The object already exists when this selector is sent; the call only gives it its frame.
    // Arguments and results travel as Value, so the rectangle is wrapped here and the tag
    // unwrapped below.
    view->performSelector("initWithFrame:", valueWithCGRect({1, 2, 3, 4}));
    EXPECT_EQ(view->frame(), CGRect(1, 2, 3, 4));
    view->performSelector("setHidden:", true);
    EXPECT_TRUE(view->isHidden());
    view->performSelector("setTag:", 5);
    EXPECT_EQ(view->performSelector("tag").integerValue(), 5);
}

}  // namespace
}  // namespace ovp
