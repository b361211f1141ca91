// The discrete and the timed recognisers driven as a finger drives them: taps by count and
// fingers, the wait between taps, movement that spoils a tap; long presses by duration, with
// movement, lifted early, and changing while held.
#include <gtest/gtest.h>

#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIGestureHost.h"
#include "platform/ui/gestures/UILongPressGestureRecognizer.h"
#include "platform/ui/gestures/UITapGestureRecognizer.h"
#include "platform/ui/gestures/UITouchSequence.h"
#include "platform/ui/views/UIView.h"

namespace ovp {
namespace {

using State = UIGestureRecognizerState;

// Gathers the states reported by attached recognisers in one list, which the tests compare whole;
// a missing, extra or misplaced state therefore fails them.
class RecognizerTest : public testing::Test {
protected:
    void SetUp() override {
        // Time moves by advancing this clock instead of by waiting, so the limits can be met to
        // the hundredth of a second without a real delay.
        RunLoop::main().reset(std::make_shared<ManualClock>());
        view = UIView::make({0, 0, 200, 200});
    }
    void TearDown() override { RunLoop::main().reset(nullptr); }

    // Makes a recogniser of the given kind and adds it to whatever view the fixture holds at that
    // moment, so a test that wants a new view must set it first. The states list is not cleared
    // here; tests that reuse it do that themselves.
    template <typename T>
    std::shared_ptr<T> attach() {
        auto recognizer = UIGestureRecognizer::make<T>();
        recognizer->addCallback([this](UIGestureRecognizer& r) { states.push_back(r.state()); });
        view->addGestureRecognizer(recognizer);
        return recognizer;
    }

    std::shared_ptr<UIView> view;
    std::vector<State> states;
};

using UITapGestureRecognizerTest = RecognizerTest;
using UILongPressGestureRecognizerTest = RecognizerTest;

TEST_F(UITapGestureRecognizerTest, RecognisesTheRequiredTapsAndFingers) {
    struct Case { int tapsRequired, touchesRequired, taps, fingers; bool recognised; };
    // The columns are taps and fingers required, then taps and fingers made. Both must match: two
    // fingers fail a one-finger tap just as one finger fails a two-finger tap.
    const Case cases[] = {
        {1, 1, 1, 1, true},  {1, 1, 1, 2, false}, {1, 2, 1, 2, true}, {1, 2, 1, 1, false},
        {2, 1, 2, 1, true},  {2, 1, 1, 1, false}, {3, 1, 3, 1, true}, {2, 2, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tapsRequired << " taps, " << c.touchesRequired << " fingers required; "
                                        << c.taps << " x " << c.fingers << " made");
        // A new view leaves the previous case's recogniser behind. On the same view it would still
        // get the touches and add its states to the list.
        view = UIView::make({0, 0, 200, 200});
        states.clear();
        auto tap = attach<UITapGestureRecognizer>();
        tap->setNumberOfTapsRequired(c.tapsRequired);
        tap->setNumberOfTouchesRequired(c.touchesRequired);
        ASSERT_TRUE(UIGestureHost::performTap(view, {50, 50}, c.taps, c.fingers));
        // Lets the wait for another tap run out. In the case of two taps required and one made,
        // the recogniser is still waiting until then, and the checks below need it to have given
        // up.
        RunLoop::main().advance(UITapGestureRecognizer::kNextTapInterval);
        // A tap is a discrete gesture: it reports a single Ended, with no Began before it.
        EXPECT_EQ(states, c.recognised ? std::vector<State>{State::Ended} : std::vector<State>{});
        EXPECT_EQ(tap->state(), State::Possible);
        // One reset for the whole attempt, however it went: a triple tap is not reset between its
        // taps.
        EXPECT_EQ(tap->resetCount(), 1u);
    }
}

TEST_F(UITapGestureRecognizerTest, EachTapOfASingleTapRecogniserCounts) {
    attach<UITapGestureRecognizer>();
    // The recogniser keeps its default of one tap, so two quick taps are two separate
    // recognitions, not one double tap.
    ASSERT_TRUE(UIGestureHost::performTap(view, {50, 50}, 2));
    EXPECT_EQ(states, (std::vector<State>{State::Ended, State::Ended}));
}

TEST_F(UITapGestureRecognizerTest, WaitsForTheNextTapOnlySoLong) {
    auto tap = attach<UITapGestureRecognizer>();
    tap->setNumberOfTapsRequired(2);
    ASSERT_TRUE(UIGestureHost::performTap(view, {50, 50}));
    // Goes just past the wait, so the first tap is forgotten.
    RunLoop::main().advance(UITapGestureRecognizer::kNextTapInterval + 0.01);
    ASSERT_TRUE(UIGestureHost::performTap(view, {50, 50}));  // too late: a new first tap
    EXPECT_TRUE(states.empty());
    // No time passes before this tap, so it pairs with the late one: three taps in all, but a
    // single recognition.
    ASSERT_TRUE(UIGestureHost::performTap(view, {50, 50}));
    EXPECT_EQ(states, (std::vector<State>{State::Ended}));
}

TEST_F(UITapGestureRecognizerTest, MovingTheFingerSpoilsTheTap) {
    attach<UITapGestureRecognizer>();
    struct Case { CGPoint to; bool recognised; };
    // The first move is about 7.1 points and is forgiven; the second is 11 points straight down
    // and is not. One recogniser serves both cases, so it must be ready again after the first.
    for (const Case& c : {Case{{55, 55}, true}, Case{{50, 61}, false}}) {
        auto sequence = UITouchSequence::begin(view, {{50, 50}});
        sequence->moveTo({c.to});
        sequence->end();
        EXPECT_EQ(!states.empty(), c.recognised);
        states.clear();
    }
}

TEST_F(UILongPressGestureRecognizerTest, BeginsAfterTheMinimumDurationAndEndsOnLift) {
    auto press = attach<UILongPressGestureRecognizer>();
    EXPECT_EQ(press->minimumPressDuration(), 0.5);
    struct Case { double held; std::vector<State> states; };
    // The limit itself counts: 0.49 seconds is too short and exactly 0.5 is enough. Holding for 2
    // seconds adds no Changed, because the finger stays still.
    const Case cases[] = {{0.49, {}}, {0.5, {State::Began, State::Ended}}, {2, {State::Began, State::Ended}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        states.clear();
        ASSERT_TRUE(UIGestureHost::performLongPress(view, {50, 50}, c.held));
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(press->state(), State::Possible);
    }
    press->setMinimumPressDuration(1.5);
    states.clear();
    // One second would have been enough under the default of 0.5, so the silence shows that the
    // new duration is in force.
    ASSERT_TRUE(UIGestureHost::performLongPress(view, {50, 50}, 1));
    EXPECT_TRUE(states.empty());
}

TEST_F(UILongPressGestureRecognizerTest, MovementFailsItBeforeItBeginsAndChangesItAfter) {
    auto press = attach<UILongPressGestureRecognizer>();
    auto early = UITouchSequence::begin(view, {{50, 50}});
    early->moveTo({{50, 65}});
    // Goes well past the minimum duration with the finger still down, to show that a press spoilt
    // by moving 15 points does not begin later.
    RunLoop::main().advance(1);
    early->end();
    EXPECT_TRUE(states.empty());

    auto held = UITouchSequence::begin(view, {{50, 50}});
    // The passing of time alone begins the press; no touch event is needed.
    RunLoop::main().advance(0.5);
    // Further than the move that spoilt the early press, but once begun the press follows the
    // finger and reports Changed.
    held->moveTo({{90, 90}});
    EXPECT_EQ(press->locationInView(view), (CGPoint{90, 90}));
    held->moveTo({{100, 90}});
    // Cancelled instead of lifted, so the last state is Cancelled and not Ended.
    held->cancel();
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Changed, State::Changed, State::Cancelled}));
}

TEST_F(UILongPressGestureRecognizerTest, NeedsItsNumberOfFingers) {
    auto press = attach<UILongPressGestureRecognizer>();
    press->setNumberOfTouchesRequired(2);
    // The last argument is the number of fingers. The hold of one second is long enough in both
    // calls, so only the finger count decides.
    ASSERT_TRUE(UIGestureHost::performLongPress(view, {50, 50}, 1, 1));
    EXPECT_TRUE(states.empty());
    ASSERT_TRUE(UIGestureHost::performLongPress(view, {50, 50}, 1, 2));
    EXPECT_EQ(states, (std::vector<State>{State::Began, State::Ended}));
    // Read by selector name, the duration comes back in a generic value and matches the default
    // that the getter gives.
    EXPECT_EQ(press->performSelector("minimumPressDuration").doubleValue(), 0.5);
}

}  // namespace
}  // namespace ovp
