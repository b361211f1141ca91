// UIAlertController(Ov): changes queued from any thread reach the alert in order on the main
// queue; the spinner lives in the content view controller.
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/views/UIActivityIndicatorView.h"
#include "src/util/UIAlertControllerOv.h"

namespace ovp {
namespace {

// Exercises an alert whose changes are queued rather than applied at once. SetUp gives each test
// its own alert titled "Saving" with no message, after clearing the shared UI host and main run
// loop. A test then queues changes through UIAlertControllerOv or by selector, drains the main
// loop with runUntilIdle, and only then reads the new state. The spinner is found by looking
// inside the alert's content view controller.
class UIAlertControllerOvTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host and main loop outlive a single test, so both are reset before the alert is
        // made; otherwise work left queued by one test could run in the next.
        UIHost::reset();
        RunLoop::main().reset(nullptr);
        alert = UIAlertController::alertControllerWithTitle("Saving", std::nullopt, UIAlertControllerStyle::Alert);
    }
    // Gives null when a link in the chain is missing or the first subview is not an indicator, so
    // the spinner has to be the content view's first subview to be found.
    static std::shared_ptr<UIActivityIndicatorView> indicatorOf(const std::shared_ptr<UIAlertController>& alert) {
        auto content = alert->contentViewController();
        if (!content || !content->view() || content->view()->subviews().empty()) return nullptr;
        return std::dynamic_pointer_cast<UIActivityIndicatorView>(content->view()->subviews().front());
    }
    std::shared_ptr<UIAlertController> alert;
};

TEST_F(UIAlertControllerOvTest, ChangesFromABackgroundThreadArriveInOrder) {
    std::thread worker([this] {
        UIAlertControllerOv::updateTitle(alert, "Step 1");
        UIAlertControllerOv::updateMessage(alert, "half way");
        UIAlertControllerOv::setActivity(alert, true);
        UIAlertControllerOv::updateTitle(alert, "Step 2");
        UIAlertControllerOv::addDismissActionWithTitle(alert, "Dismiss");
    });
    // Joining first means all five changes are already queued, and the title check that follows
    // cannot race with the worker.
    worker.join();
    EXPECT_EQ(alert->title(), "Saving");  // nothing changes off the main queue
    RunLoop::main().runUntilIdle();
    // Both titles were queued; the later one surviving shows that the queue keeps call order.
    EXPECT_EQ(alert->title(), "Step 2");
    EXPECT_EQ(alert->message(), "half way");
    auto indicator = indicatorOf(alert);
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->activityIndicatorViewStyle(), UIActivityIndicatorViewStyle::Gray);
    EXPECT_TRUE(indicator->isAnimating());
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions().front()->style(), UIAlertActionStyle::Cancel);
}

TEST_F(UIAlertControllerOvTest, OneStepSetsTextThenBringsTheSpinnerInLine) {
    UIAlertControllerOv::setActivity(alert, true);
    RunLoop::main().runUntilIdle();
    auto first = alert->contentViewController();
    ASSERT_TRUE(first);
    // True again through the one step leaves the shown spinner alone; setActivity replaces it.
    UIAlertControllerOv::titleMessageActivityDismiss(alert, std::nullopt, "still", true, std::nullopt);
    RunLoop::main().runUntilIdle();
    // Identity is compared, not looks. Holding the old controller in first keeps it alive, so a
    // replacement cannot reuse its address and pass for it.
    EXPECT_EQ(alert->contentViewController(), first);
    UIAlertControllerOv::setActivity(alert, true);
    RunLoop::main().runUntilIdle();
    EXPECT_NE(alert->contentViewController(), first);

    // Nothing but false: only the spinner goes.
    UIAlertControllerOv::titleMessageActivityDismiss(alert, std::nullopt, std::nullopt, false, std::nullopt);
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(alert->contentViewController());
    // An absent title or message leaves the current text alone instead of clearing it, so "still"
    // from the earlier step remains below.
    EXPECT_EQ(alert->title(), "Saving");
    EXPECT_EQ(alert->message(), "still");
    EXPECT_TRUE(alert->actions().empty());

    // The failure form the media save uses, by name.
    alert->performSelector("title:message:activity:dismiss:", Value("There was a problem saving that file"), Value(),
                           Value(false), Value("Dismiss"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(alert->title(), "There was a problem saving that file");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions().front()->title(), "Dismiss");
}

}  // namespace
}  // namespace ovp
