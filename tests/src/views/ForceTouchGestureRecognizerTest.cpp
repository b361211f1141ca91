// The firm-press recogniser under a finger: the normalised-force threshold table, the haptic
// (or the vibration on old systems), one firing per touch, and the states it reports.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/app/UIDevice.h"
#include "platform/ui/host/UIGestureHost.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/media/AudioServices.h"
#include "platform/ui/media/UIImpactFeedbackGenerator.h"
#include "platform/ui/views/UIWindow.h"
#include "src/views/ForceTouchGestureRecognizer.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

using State = UIGestureRecognizerState;

class ForceTouchGestureRecognizerTest : public test::ViewsTest {
protected:
    void SetUp() override {
        test::ViewsTest::SetUp();
        UIImpactFeedbackGenerator::clearRecordedImpacts();
        AudioServices::clearPlayedSounds();
        window = std::make_shared<UIWindow>();
        window->initWithFrame(CGRect{{0, 0}, {320, 480}});
        window->makeKeyAndVisible();
        freshView();
    }
    // A view of its own with one new recogniser.
    void freshView() {
        if (view) view->removeFromSuperview();
        view = UIView::make(CGRect{{0, 0}, {320, 480}});
        window->addSubview(view);
        press = UIGestureRecognizer::make<ForceTouchGestureRecognizer>();
        view->addGestureRecognizer(press);
    }
    void TearDown() override {
        UIDevice::resetCurrentDevice();
        test::ViewsTest::TearDown();
    }
    bool pressWith(const std::vector<CGFloat>& forces, CGFloat maximum) {
        return UIGestureHost::performPress(view, CGPoint{100, 100}, forces, maximum);
    }
    size_t fired() const {
        size_t count = 0;
        for (State state : press->actionStates()) count += state == State::Ended ? 1 : 0;
        return count;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> view;
    std::shared_ptr<ForceTouchGestureRecognizer> press;
};

TEST_F(ForceTouchGestureRecognizerTest, FiresAtTheNormalisedThreshold) {
    EXPECT_EQ(press->triggerForce(), 0.800000011920929);
    EXPECT_FALSE(press->cancelsTouchesInView());
    struct Case {
        std::vector<CGFloat> forces;
        CGFloat maximum;
        bool fires;
    } cases[] = {
        {{0.5, 3.2}, 6.67, false},  // 3.2 / 4.0 is exactly 0.8, below the single-precision 0.8
        {{0.5, 3.21}, 6.67, true},
        {{0.5, 1.7}, 2.0, true},    // the maximum is lowered to 2.0
        {{0, 0}, 0, false},         // no force sensing: not a number, never fires
        {{0.2, 0.4, 0.6}, 6.67, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forces.back());
        UIImpactFeedbackGenerator::clearRecordedImpacts();
        freshView();
        ASSERT_TRUE(pressWith(c.forces, c.maximum));
        EXPECT_EQ(fired(), c.fires ? 1u : 0u);
        EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts().size(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(UIImpactFeedbackGenerator::recordedImpacts().front().style, UIImpactFeedbackStyle::Light);
        }
    }
}

TEST_F(ForceTouchGestureRecognizerTest, FiresOncePerTouchAndReportsThePlatformsStates) {
    // Pressing past the threshold several times in one touch fires once.
    ASSERT_TRUE(pressWith({0.5, 3.5, 3.9, 1.0, 3.8}, 6.67));
    EXPECT_EQ(fired(), 1u);
    EXPECT_EQ(press->actionStates().front(), State::Began);
    EXPECT_EQ(press->state(), State::Possible);  // reset after the gesture
    EXPECT_EQ(press->maximumForce(), ForceTouchGestureRecognizer::kDefaultMaximumForce);

    // A press that never gets there begins, changes and is cancelled: it is not recognised.
    freshView();
    ASSERT_TRUE(pressWith({0.5, 1.0, 1.5}, 6.67));
    ASSERT_FALSE(press->actionStates().empty());
    EXPECT_EQ(press->actionStates().front(), State::Began);
    EXPECT_EQ(press->actionStates().back(), State::Cancelled);
    EXPECT_NE(std::find(press->actionStates().begin(), press->actionStates().end(), State::Changed),
              press->actionStates().end());
    EXPECT_EQ(fired(), 0u);
}

TEST_F(ForceTouchGestureRecognizerTest, OldSystemsVibrateInstead) {
    UIDevice::currentDevice()->setSystemVersion("9.3.5");
    ASSERT_TRUE(pressWith({0.5, 3.5}, 6.67));
    EXPECT_EQ(fired(), 1u);
    EXPECT_TRUE(UIImpactFeedbackGenerator::recordedImpacts().empty());
    EXPECT_EQ(AudioServices::playedSounds(), std::vector<SystemSoundID>{4095});
}

}  // namespace
}  // namespace ovp
