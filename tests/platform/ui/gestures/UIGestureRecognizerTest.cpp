// UIGestureRecognizer: targets by selector and callbacks, the state machine a subclass drives,
// the delegate (as a C++ interface and by selector), enabling, the touches' location, and
// what the platform decides between recognisers that see the same touches: prevention,
// simultaneous recognition, failure requirements and the reset after each gesture. A small
// pressure recogniser stands for the library's subclasses that read touches themselves.
#include <gtest/gtest.h>

#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIGestureHost.h"
#include "platform/ui/gestures/UIGestureRecognizerDelegate.h"
#include "platform/ui/gestures/UILongPressGestureRecognizer.h"
#include "platform/ui/gestures/UIPanGestureRecognizer.h"
#include "platform/ui/gestures/UITapGestureRecognizer.h"
#include "platform/ui/gestures/UITouchSequence.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

using State = UIGestureRecognizerState;

// A target reached by selector, counting and remembering the recogniser it was sent.
class GestureTestTarget : public Object {
    OVP_CLASS(GestureTestTarget, Object)
public:
    void handle(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
        ++calls;
        last = recognizer;
    }
    int calls = 0;
    std::shared_ptr<UIGestureRecognizer> last;
};
OVP_DEFINE_CLASS(GestureTestTarget) { builder.method("handle:", OVP_IMPL(handle)); }

// A delegate through the C++ interface.
class GestureTestDelegate : public Object, public UIGestureRecognizerDelegate {
    OVP_CLASS(GestureTestDelegate, Object)
public:
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return shouldBegin; }
    bool shouldReceiveTouch(UIGestureRecognizer&, UITouch&) override { return receive; }
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&, UIGestureRecognizer&) override {
        return simultaneous;
    }
    bool shouldBegin = true;
    bool receive = true;
    bool simultaneous = false;
};
OVP_DEFINE_CLASS(GestureTestDelegate) {}

// A delegate that only answers by selector, as an object of a class defined by name would.
class GestureTestSelectorDelegate : public Object {
    OVP_CLASS(GestureTestSelectorDelegate, Object)
public:
    bool shouldBegin(const std::shared_ptr<UIGestureRecognizer>&) { return false; }
};
OVP_DEFINE_CLASS(GestureTestSelectorDelegate) { builder.method("gestureRecognizerShouldBegin:", OVP_IMPL(shouldBegin)); }

// Fires (ended) once a touch presses at least half its maximum force, like the library's
// force-touch recogniser; below that it reports began.
class GestureTestPressure : public UIGestureRecognizer {
    OVP_CLASS(GestureTestPressure, UIGestureRecognizer)
public:
    void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override {
        UIGestureRecognizer::touchesBegan(touches, event);
        check(event);
    }
    void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override {
        UIGestureRecognizer::touchesMoved(touches, event);
        check(event);
    }
    void reset() override {
        UIGestureRecognizer::reset();
        ++resets;
    }
    void check(const std::shared_ptr<UIEvent>& event) {
        const auto& touch = event->allTouches().front();
        forces.push_back(touch->force());
        setState(touch->force() >= touch->maximumPossibleForce() / 2 ? State::Ended : State::Began);
    }
    std::vector<CGFloat> forces;
    int resets = 0;
};
OVP_DEFINE_CLASS(GestureTestPressure) {}

// A pan that never prevents other recognisers.
class GestureTestYieldingPan : public UIPanGestureRecognizer {
    OVP_CLASS(GestureTestYieldingPan, UIPanGestureRecognizer)
public:
    bool canPreventGestureRecognizer(const UIGestureRecognizer&) const override { return false; }
};
OVP_DEFINE_CLASS(GestureTestYieldingPan) {}

namespace {

class UIGestureRecognizerTest : public testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset(std::make_shared<ManualClock>());
        root = UIView::make({0, 0, 320, 480});
        view = UIView::make({20, 40, 100, 100});
        root->addSubview(view);
        target = std::make_shared<GestureTestTarget>();
    }
    void TearDown() override { RunLoop::main().reset(nullptr); }

    template <typename T>
    std::shared_ptr<T> attach(const std::shared_ptr<UIView>& on) {
        auto recognizer = UIGestureRecognizer::make<T>(target, "handle:");
        on->addGestureRecognizer(recognizer);
        return recognizer;
    }

    std::shared_ptr<UIView> root;
    std::shared_ptr<UIView> view;
    std::shared_ptr<GestureTestTarget> target;
};

TEST_F(UIGestureRecognizerTest, SendsActionsToTargetsAndCallbacksInTheActionStates) {
    auto recognizer = UIGestureRecognizer::make<UIGestureRecognizer>(target, "handle:");
    recognizer->addTarget(target, "handle:");  // the same pair once
    std::vector<State> seen;
    recognizer->addCallback([&](UIGestureRecognizer& r) { seen.push_back(r.state()); });
    EXPECT_EQ(recognizer->targets().size(), 1u);

    struct Step { State set; State expected; };
    const Step steps[] = {{State::Changed, State::Possible},  // not from possible: ignored
                          {State::Began, State::Began},       {State::Began, State::Changed},
                          {State::Changed, State::Changed},   {State::Failed, State::Changed},  // ignored
                          {State::Ended, State::Ended},       {State::Began, State::Ended}};    // finished
    for (const Step& step : steps) {
        recognizer->setState(step.set);
        EXPECT_EQ(recognizer->state(), step.expected);
    }
    const std::vector<State> actions{State::Began, State::Changed, State::Changed, State::Ended};
    EXPECT_EQ(seen, actions);
    EXPECT_EQ(recognizer->actionStates(), actions);
    EXPECT_EQ(target->calls, 4);
    EXPECT_EQ(target->last, recognizer);

    recognizer->removeTarget(nullptr, "handle:");
    EXPECT_TRUE(recognizer->targets().empty());
    // A target that is gone is skipped.
    auto gone = std::make_shared<GestureTestTarget>();
    auto other = UIGestureRecognizer::make<UIGestureRecognizer>(gone, "handle:");
    gone.reset();
    other->setState(State::Ended);
    EXPECT_TRUE(other->targets().empty());
}

TEST_F(UIGestureRecognizerTest, TheDelegateDecidesWhetherItBeginsAndWhatItReceives) {
    auto tap = attach<UITapGestureRecognizer>(view);
    auto delegate = std::make_shared<GestureTestDelegate>();
    tap->setDelegate(delegate);

    delegate->shouldBegin = false;
    ASSERT_TRUE(UIGestureHost::performTap(view, {10, 10}));
    EXPECT_EQ(target->calls, 0);
    EXPECT_EQ(tap->resetCount(), 1u);  // failed, then reset

    delegate->shouldBegin = true;
    delegate->receive = false;
    ASSERT_TRUE(UIGestureHost::performTap(view, {10, 10}));
    EXPECT_EQ(target->calls, 0);
    EXPECT_EQ(tap->resetCount(), 1u);  // never took part

    auto byName = std::make_shared<GestureTestSelectorDelegate>();
    tap->setDelegate(byName);
    ASSERT_TRUE(UIGestureHost::performTap(view, {10, 10}));
    EXPECT_EQ(target->calls, 0);

    tap->setDelegate(nullptr);
    ASSERT_TRUE(UIGestureHost::performTap(view, {10, 10}));
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(tap->state(), State::Possible);  // reset after the gesture
}

TEST_F(UIGestureRecognizerTest, TouchesReachRecognisersOfTheViewAndItsSuperviewsWhenTheyCan) {
    auto own = attach<UITapGestureRecognizer>(view);
    auto above = attach<UITapGestureRecognizer>(root);
    auto sequence = UITouchSequence::begin(view, {{10, 10}});
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->recognizers(), (std::vector<std::shared_ptr<UIGestureRecognizer>>{own, above}));
    EXPECT_EQ(own->numberOfTouches(), 1u);
    EXPECT_EQ(own->view(), view);
    EXPECT_EQ(own->locationInView(view), (CGPoint{10, 10}));
    EXPECT_EQ(own->locationInView(root), (CGPoint{30, 50}));
    sequence->end();
    // The inner tap recognised and prevented the outer one.
    EXPECT_EQ(own->resetCount(), 1u);
    EXPECT_EQ(above->resetCount(), 1u);
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->last, own);
    EXPECT_EQ(own->locationInView(view), (CGPoint{10, 10}));  // where the touch was last

    struct Case { const char* name; std::function<void()> block; std::function<void()> unblock; };
    const Case cases[] = {
        {"hidden", [&] { view->setHidden(true); }, [&] { view->setHidden(false); }},
        {"no interaction above", [&] { root->setUserInteractionEnabled(false); },
         [&] { root->setUserInteractionEnabled(true); }},
        {"transparent", [&] { view->setAlpha(0); }, [&] { view->setAlpha(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.block();
        EXPECT_FALSE(UIGestureHost::performTap(view, {10, 10}));
        EXPECT_FALSE(UITouchSequence::begin(view, {{10, 10}}));
        c.unblock();
    }
    own->setEnabled(false);
    ASSERT_TRUE(UIGestureHost::performTap(view, {10, 10}));
    EXPECT_EQ(target->last, above);
    EXPECT_EQ(target->calls, 2);
}

TEST_F(UIGestureRecognizerTest, SimultaneousRecognitionLetsBothContinue) {
    auto pan = attach<UIPanGestureRecognizer>(view);
    auto outerPan = attach<UIPanGestureRecognizer>(root);
    ASSERT_TRUE(UIGestureHost::performPan(view, {10, 10}, {60, 10}));
    EXPECT_FALSE(outerPan->actionStates().empty() && pan->actionStates().empty());
    EXPECT_TRUE(outerPan->actionStates().empty());  // prevented by the inner pan

    auto delegate = std::make_shared<GestureTestDelegate>();
    delegate->simultaneous = true;
    outerPan->setDelegate(delegate);
    ASSERT_TRUE(UIGestureHost::performPan(view, {10, 10}, {60, 10}));
    EXPECT_EQ(outerPan->actionStates().front(), State::Began);
    EXPECT_EQ(outerPan->actionStates().back(), State::Ended);
}

TEST_F(UIGestureRecognizerTest, ARecogniserBeginningLaterCancelsOneThatHadBegun) {
    // The outer pan begins first (its hysteresis is met) but cannot prevent others; the inner
    // long press begins when its time is up and cancels it.
    auto outerPan = attach<GestureTestYieldingPan>(root);
    auto press = attach<UILongPressGestureRecognizer>(view);
    press->setAllowableMovement(100);
    auto sequence = UITouchSequence::begin(view, {{10, 10}});
    sequence->moveTo({{25, 10}});
    EXPECT_EQ(outerPan->state(), State::Began);
    RunLoop::main().advance(0.5);
    EXPECT_EQ(press->state(), State::Began);
    EXPECT_EQ(outerPan->actionStates(), (std::vector<State>{State::Began, State::Cancelled}));
    EXPECT_EQ(outerPan->state(), State::Possible);  // reset: no more touches for it
    sequence->moveTo({{40, 10}});
    sequence->end();
    EXPECT_EQ(press->actionStates(), (std::vector<State>{State::Began, State::Changed, State::Ended}));
    EXPECT_EQ(outerPan->actionStates().size(), 2u);

    // The other way round: a pan that may prevent others fails the waiting long press.
    auto plainPan = attach<UIPanGestureRecognizer>(root);
    outerPan->setEnabled(false);
    ASSERT_TRUE(UIGestureHost::performPan(view, {10, 10}, {60, 10}));
    EXPECT_EQ(plainPan->actionStates().back(), State::Ended);
    EXPECT_EQ(press->actionStates().size(), 3u);
}

TEST_F(UIGestureRecognizerTest, AFailureRequirementMakesARecogniserWaitForTheOtherToFail) {
    auto single = attach<UITapGestureRecognizer>(view);
    auto twice = attach<UITapGestureRecognizer>(view);
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);
    EXPECT_EQ(single->failureRequirements(), (std::vector<std::shared_ptr<UIGestureRecognizer>>{twice}));

    // One tap: the single tap waits until the double tap gives up.
    ASSERT_TRUE(UIGestureHost::performTap(view, {10, 10}));
    EXPECT_EQ(target->calls, 0);
    RunLoop::main().advance(UITapGestureRecognizer::kNextTapInterval);
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->last, single);
    EXPECT_EQ(single->state(), State::Possible);
    EXPECT_EQ(twice->state(), State::Possible);

    // Two taps: the double tap wins and the single tap fails.
    target->calls = 0;
    ASSERT_TRUE(UIGestureHost::performTap(view, {10, 10}, 2));
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->last, twice);
    RunLoop::main().advance(1);
    EXPECT_EQ(target->calls, 1);
}

TEST_F(UIGestureRecognizerTest, DisablingInTheMiddleCancelsTheGesture) {
    auto pan = attach<UIPanGestureRecognizer>(view);
    auto sequence = UITouchSequence::begin(view, {{0, 0}});
    sequence->moveTo({{30, 0}});
    ASSERT_EQ(pan->state(), State::Began);
    pan->setEnabled(false);
    EXPECT_EQ(pan->actionStates().back(), State::Cancelled);
    EXPECT_EQ(pan->state(), State::Possible);
    sequence->moveTo({{60, 0}});
    sequence->end();
    EXPECT_EQ(pan->actionStates().size(), 2u);  // began, cancelled: nothing after
}

TEST_F(UIGestureRecognizerTest, SubclassesReadPressureAndAreResetAfterFiring) {
    auto pressure = attach<GestureTestPressure>(view);
    pressure->setCancelsTouchesInView(false);
    ASSERT_TRUE(UIGestureHost::performPress(view, {5, 5}, {0.5, 1.0, 2.5, 3.0}, 4.0));
    EXPECT_EQ(pressure->forces, (std::vector<CGFloat>{0.5, 1.0, 2.5}));  // nothing after firing
    EXPECT_EQ(pressure->actionStates(), (std::vector<State>{State::Began, State::Changed, State::Ended}));
    EXPECT_EQ(pressure->resets, 1);
    EXPECT_EQ(pressure->state(), State::Possible);
    EXPECT_FALSE(pressure->cancelsTouchesInView());

    // Never pressed hard enough, and the subclass does not end it when the finger lifts: it
    // keeps its last state, as the platform leaves ending to subclasses.
    pressure->forces.clear();
    ASSERT_TRUE(UIGestureHost::performPress(view, {5, 5}, {0.1, 0.2}, 4.0));
    EXPECT_EQ(pressure->forces, (std::vector<CGFloat>{0.1, 0.2}));
    EXPECT_EQ(pressure->state(), State::Changed);
}

TEST_F(UIGestureRecognizerTest, AnswersItsSelectors) {
    auto pan = attach<UIPanGestureRecognizer>(view);
    EXPECT_EQ(view->performSelector("gestureRecognizers").asArray()->size(), 1u);
    EXPECT_EQ(pan->performSelector("view").objectAs<UIView>(), view);
    pan->performSelector("setEnabled:", false);
    EXPECT_FALSE(pan->isEnabled());
    pan->performSelector("setState:", 1);
    EXPECT_EQ(pan->state(), State::Began);
    view->removeGestureRecognizer(pan);
    EXPECT_FALSE(pan->view());
    EXPECT_NE(pan->description().find("state = Began"), std::string::npos);
}

}  // namespace
}  // namespace ovp
