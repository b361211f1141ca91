// The continuous recognisers driven as fingers drive them: a pan's hysteresis, translation in
// any view and its reset to zero, finger limits; a pinch's scale and a rotation's angle, each
// relative to the last value set, and both at once when the delegate allows it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIGestureHost.h"
#include "platform/ui/gestures/UIGestureRecognizerDelegate.h"
#include "platform/ui/gestures/UIPanGestureRecognizer.h"
#include "platform/ui/gestures/UIPinchGestureRecognizer.h"
#include "platform/ui/gestures/UIRotationGestureRecognizer.h"
#include "platform/ui/gestures/UITouchSequence.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

// Answers yes for every pair of recognisers without looking at either. The last test gives one
// instance to both the pinch and the rotation, so whichever side is asked, the answer is the same.
class GestureTestBothAtOnce : public Object, public UIGestureRecognizerDelegate {
    OVP_CLASS(GestureTestBothAtOnce, Object)
public:
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&, UIGestureRecognizer&) override {
        return true;
    }
};
OVP_DEFINE_CLASS(GestureTestBothAtOnce) {}

namespace {

using State = UIGestureRecognizerState;

// Shared by both suites below through aliases, so a change to the geometry here shifts the
// expected numbers of the pan, pinch and rotation tests alike.
class ContinuousTest : public testing::Test {
protected:
    void SetUp() override {
        // The main run loop outlives a single test, so each test starts it afresh on its own
        // manual clock, and TearDown takes that clock away again.
        RunLoop::main().reset(std::make_shared<ManualClock>());
        container = UIView::make({0, 0, 400, 400});
        // Offset from the container's origin, so the view's own points and the container's differ
        // by (100, 100), while a translation reads the same in both. The centre starts at (150,
        // 150).
        view = UIView::make({100, 100, 100, 100});
        container->addSubview(view);
    }
    void TearDown() override { RunLoop::main().reset(nullptr); }

    std::shared_ptr<UIView> container;
    std::shared_ptr<UIView> view;
};

using UIPanGestureRecognizerTest = ContinuousTest;
using UIPinchGestureRecognizerTest = ContinuousTest;

TEST_F(UIPanGestureRecognizerTest, BeginsPastTheHysteresisAndReportsTheTranslation) {
    auto pan = UIGestureRecognizer::make<UIPanGestureRecognizer>();
    view->addGestureRecognizer(pan);
    std::vector<std::pair<State, CGPoint>> seen;
    // The translation has to be read inside the callback: once the gesture has ended it is back at
    // zero, as the last check on it shows.
    pan->addCallback([&](UIGestureRecognizer&) { seen.emplace_back(pan->state(), pan->translationInView(container)); });

    auto sequence = UITouchSequence::begin(view, {{10, 10}});
    // Five points from the start is too little to begin. The next move makes it ten, which is
    // enough, and the short drag of eight further down is not, so the threshold lies above 8 and
    // at most at 10.
    sequence->moveTo({{15, 10}});
    EXPECT_EQ(pan->state(), State::Possible);
    sequence->moveTo({{20, 10}});
    EXPECT_EQ(pan->state(), State::Began);
    sequence->moveTo({{30, 14}});
    sequence->end();
    ASSERT_EQ(seen.size(), 3u);
    // The translation counts from where the finger went down, not from where the pan began: 20 -
    // 10 = 10. The next move gives (30 - 10, 14 - 10) = (20, 4), and lifting the finger adds
    // nothing to it.
    EXPECT_EQ(seen[0], std::make_pair(State::Began, CGPoint{10, 0}));
    EXPECT_EQ(seen[1], std::make_pair(State::Changed, CGPoint{20, 4}));
    EXPECT_EQ(seen[2], std::make_pair(State::Ended, CGPoint{20, 4}));
    EXPECT_EQ(pan->translationInView(container), (CGPoint{0, 0}));  // reset

    // A short drag never begins.
    seen.clear();
    // The host call returns true although no recogniser fired, so the empty list is what proves
    // that the pan never began.
    ASSERT_TRUE(UIGestureHost::performPan(view, {10, 10}, {18, 10}));
    EXPECT_TRUE(seen.empty());
}

TEST_F(UIPanGestureRecognizerTest, SettingTheTranslationToZeroReportsEachChangeAlone) {
    // As the interactive image view does: move the view by the translation, then zero it.
    auto pan = UIGestureRecognizer::make<UIPanGestureRecognizer>();
    view->addGestureRecognizer(pan);
    pan->addCallback([&](UIGestureRecognizer&) {
        // Only the states that carry new movement move the view; the end of the gesture is left
        // out.
        if (pan->state() != State::Began && pan->state() != State::Changed) return;
        // Measured in the superview because the centre is set in the superview's coordinates.
        const CGPoint moved = pan->translationInView(view->superview());
        view->setCenter({view->center().x + moved.x, view->center().y + moved.y});
        // Makes the next callback report only the movement since this one. Without it, four even
        // steps of 15 across would add 15 + 30 + 45 + 60 = 150 to the centre instead of 60.
        pan->setTranslation({0, 0}, view);
    });
    ASSERT_TRUE(UIGestureHost::performPan(view, {50, 50}, {110, 90}, 4));
    // The finger travels (60, 40) in all, so the centre goes from (150, 150) to (210, 190).
    EXPECT_EQ(view->center(), (CGPoint{210, 190}));
}

TEST_F(UIPanGestureRecognizerTest, KeepsToItsFingerLimits) {
    auto pan = UIGestureRecognizer::make<UIPanGestureRecognizer>();
    view->addGestureRecognizer(pan);
    pan->setMaximumNumberOfTouches(1);
    // The last two arguments are the steps and the fingers. Two fingers exceed the maximum of one,
    // so the drag is delivered but the pan's action never runs.
    ASSERT_TRUE(UIGestureHost::performPan(view, {10, 10}, {80, 10}, 5, 2));
    EXPECT_TRUE(pan->actionStates().empty());
    // The maximum goes up before the minimum, so the minimum is at no point above the maximum.
    pan->setMaximumNumberOfTouches(2);
    pan->setMinimumNumberOfTouches(2);
    // Now one finger is too few, over the same 70 points that succeed with two fingers just below.
    ASSERT_TRUE(UIGestureHost::performPan(view, {10, 10}, {80, 10}, 5, 1));
    EXPECT_TRUE(pan->actionStates().empty());
    ASSERT_TRUE(UIGestureHost::performPan(view, {10, 10}, {80, 10}, 5, 2));
    EXPECT_EQ(pan->actionStates().back(), State::Ended);
}

TEST_F(UIPinchGestureRecognizerTest, ScalesByTheFingersDistance) {
    auto pinch = UIGestureRecognizer::make<UIPinchGestureRecognizer>();
    view->addGestureRecognizer(pinch);
    std::vector<CGFloat> scales;
    pinch->addCallback([&](UIGestureRecognizer&) { scales.push_back(pinch->scale()); });
    // The fingers go from 20 apart to 40 apart in two steps, by way of 30. The scale is the
    // present distance over the first one: 30 / 20 = 1.5, then 40 / 20 = 2.
    ASSERT_TRUE(UIGestureHost::performPinch(view, {50, 50}, 20, 40, 2));
    ASSERT_EQ(scales.size(), 3u);  // began, changed, ended
    EXPECT_DOUBLE_EQ(scales[0], 1.5);
    EXPECT_DOUBLE_EQ(scales[1], 2);
    EXPECT_EQ(pinch->actionStates().back(), State::Ended);
    EXPECT_EQ(pinch->scale(), 1);  // reset

    // Setting the scale back to 1 at each change reports each step alone, and the steps
    // multiply to the whole pinch.
    CGFloat product = 1;
    // Added beside the first callback, which goes on filling scales; nothing reads that list after
    // this point.
    pinch->addCallback([&](UIGestureRecognizer&) {
        // The end brings no new step, so it must not be multiplied in.
        if (pinch->state() == State::Ended) return;
        product *= pinch->scale();
        pinch->setScale(1);
    });
    // With even steps the distances are 40, 30, 20 and 10, so the reported scales are 3/4, 2/3 and
    // 1/2, and their product is 10 / 40 = 0.25. The tolerance allows for rounding in the thirds.
    ASSERT_TRUE(UIGestureHost::performPinch(view, {50, 50}, 40, 10, 3));
    EXPECT_NEAR(product, 0.25, 1e-12);
}

TEST_F(UIPinchGestureRecognizerTest, RotatesByTheTurnOfTheFingers) {
    auto rotation = UIGestureRecognizer::make<UIRotationGestureRecognizer>();
    view->addGestureRecognizer(rotation);
    std::vector<CGFloat> angles;
    rotation->addCallback([&](UIGestureRecognizer&) { angles.push_back(rotation->rotation()); });
    const double quarter = std::numbers::pi / 2;
    // A quarter turn in two steps gives an eighth of a turn, then the full quarter; the third
    // entry comes from the end of the gesture.
    ASSERT_TRUE(UIGestureHost::performRotation(view, {50, 50}, 40, quarter, 2));
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_NEAR(angles[0], quarter / 2, 1e-12);
    EXPECT_NEAR(angles[1], quarter, 1e-12);

    // Past a half turn the angle keeps growing rather than jumping back.
    angles.clear();
    // Six steps of an eighth of a turn each, backwards. The sixth entry is -270 degrees; an angle
    // folded into one half turn either way would read +90 there instead.
    ASSERT_TRUE(UIGestureHost::performRotation(view, {50, 50}, 40, -1.5 * std::numbers::pi, 6));
    EXPECT_NEAR(angles[5], -1.5 * std::numbers::pi, 1e-9);

    // This relies on callbacks running in the order they were added: the first records the angle,
    // then this one zeroes it. The other way round, the recorded angles would all be 0.
    rotation->addCallback([&](UIGestureRecognizer&) { rotation->setRotation(0); });
    angles.clear();
    ASSERT_TRUE(UIGestureHost::performRotation(view, {50, 50}, 40, quarter, 2));
    EXPECT_NEAR(angles[1], quarter / 2, 1e-12);  // each step alone after setRotation: 0
}

TEST_F(UIPinchGestureRecognizerTest, PinchAndRotationTogetherWhenTheDelegateAllows) {
    auto pinch = UIGestureRecognizer::make<UIPinchGestureRecognizer>();
    auto rotation = UIGestureRecognizer::make<UIRotationGestureRecognizer>();
    view->addGestureRecognizer(pinch);
    view->addGestureRecognizer(rotation);
    // The same two-finger movement both spreads and turns. With no delegate only one recogniser
    // may act, and here it is the pinch, which was added first.
    ASSERT_TRUE(UIGestureHost::performPinchAndRotation(view, {50, 50}, 20, 40, 0.5));
    EXPECT_FALSE(pinch->actionStates().empty());
    EXPECT_EQ(rotation->actionStates(), (std::vector<State>{}));  // prevented by the pinch

    auto delegate = std::make_shared<GestureTestBothAtOnce>();
    pinch->setDelegate(delegate);
    rotation->setDelegate(delegate);
    ASSERT_TRUE(UIGestureHost::performPinchAndRotation(view, {50, 50}, 20, 40, 0.5));
    // The rotation had recorded nothing until now, so the first and last entries both belong to
    // this second gesture.
    EXPECT_EQ(rotation->actionStates().front(), State::Began);
    EXPECT_EQ(rotation->actionStates().back(), State::Ended);
}

}  // namespace
}  // namespace ovp
