// View animations: changes apply at once, each animation is recorded, completions run on the
// next turn of the main run loop, and repeating ones wait until their animations are removed.
#include <gtest/gtest.h>

#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UIView.h"
#include "platform/ui/views/UIViewAnimation.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

using UIViewAnimationTest = test::ViewsTest;

// Starts animations through the different UIView entry points, steps the main run loop by hand and
// then reads the shared list of animation records. No test waits for real time: a one-second
// animation is finished by a turn of the loop or by removing it from its layer. Reading the first
// record by index, or expecting a count of zero, relies on the list being empty when a test
// starts.
TEST_F(UIViewAnimationTest, ChangesApplyAtOnceAndAreRecorded) {
    auto view = UIView::make({0, 0, 10, 10});
    auto untouched = UIView::make();
    std::vector<bool> finished;
    UIView::animateWithDuration(0.25, [&] { view->setCenter({50, 50}); },
                                [&](bool done) { finished.push_back(done); });
    EXPECT_EQ(view->center(), CGPoint(50, 50));
    EXPECT_TRUE(finished.empty());  // the completion waits for the next turn
    // The numbers are duration, delay, damping ratio and initial velocity. The last two are what
    // the Spring record is checked for below.
    UIView::animateWithDuration(0.15, 0, 0.2, 0.1, UIViewAnimationOptions::AllowUserInteraction,
                                [&] { view->setAlpha(0.5); });
    // The change block is empty, so the record can know this view only from the call's own
    // argument, which it keeps as transitionView.
    UIView::transitionWithView(untouched, 0.15,
                               UIViewAnimationOptions::TransitionCrossDissolve |
                                   UIViewAnimationOptions::AllowUserInteraction,
                               [] {});
    runNextTurn();
    EXPECT_EQ(finished, std::vector<bool>{true});

    const auto records = UIViewAnimation::records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, UIViewAnimation::Kind::Animation);
    EXPECT_EQ(records[0].duration, 0.25);
    // Only the view whose centre the block changed is listed. The record holds it weakly, hence
    // the lock() before comparing.
    ASSERT_EQ(records[0].views.size(), 1u);
    EXPECT_EQ(records[0].views[0].lock(), view);
    EXPECT_EQ(records[1].kind, UIViewAnimation::Kind::Spring);
    EXPECT_EQ(records[1].dampingRatio, 0.2);
    EXPECT_EQ(records[1].initialVelocity, 0.1);
    EXPECT_EQ(records[2].kind, UIViewAnimation::Kind::Transition);
    EXPECT_EQ(records[2].transitionView.lock(), untouched);
    EXPECT_EQ(records[2].options, UIViewAnimationOptions::TransitionCrossDissolve | UIViewAnimationOptions::AllowUserInteraction);
}

TEST_F(UIViewAnimationTest, RepeatingAnimationsRunUntilRemoved) {
    auto dot = UIView::make({0, 0, 12, 12});
    std::vector<bool> finished;
    const uint64_t blink = UIViewAnimationOptions::AllowUserInteraction | UIViewAnimationOptions::Repeat |
                           UIViewAnimationOptions::Autoreverse;
    // The flags are separate bits: 2 for user interaction, 8 for repeat and 16 for autoreverse
    // make 26.
    ASSERT_EQ(blink, 26u);
    UIView::animateWithDuration(1.0, 0.5, blink, [&] { dot->setAlpha(0); },
                                [&](bool done) {
                                    finished.push_back(done);
                                    // The change block has already left alpha at 0, so the value 1
                                    // checked at the end shows that this completion ran.
                                    dot->setAlpha(1);
                                });
    runNextTurn();
    // The turn that would finish a plain animation leaves this one pending, because it repeats.
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(UIViewAnimation::records()[0].running);
    // Removal is what ends a repeating animation. Its completion then gets false, as it was cut
    // short rather than run to its end.
    dot->layer()->removeAllAnimations();
    runNextTurn();
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_EQ(dot->alpha(), 1);
    EXPECT_FALSE(UIViewAnimation::records()[0].running);
}

TEST_F(UIViewAnimationTest, WithoutAnimationNothingIsRecorded) {
    auto view = UIView::make();
    bool completed = false;
    UIView::performWithoutAnimation([&] {
        // The inner call still applies its change and owes its completion; only the record is left
        // out. A caller that continues its work in the completion is therefore not left hanging.
        UIView::animateWithDuration(1, [&] { view->setAlpha(0.2); }, [&](bool) { completed = true; });
    });
    EXPECT_EQ(view->alpha(), 0.2);
    EXPECT_EQ(UIViewAnimation::count(), 0u);
    runNextTurn();
    EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace ovp
