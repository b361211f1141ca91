// The interactive image view under real gestures: pinch and rotation together, a drag, and
// the spring back to rest (identity, centred on the superview) in 0.25 seconds after each
// gesture and on a tap.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/gestures/UIPanGestureRecognizer.h"
#include "platform/ui/gestures/UIPinchGestureRecognizer.h"
#include "platform/ui/gestures/UIRotationGestureRecognizer.h"
#include "platform/ui/gestures/UITapGestureRecognizer.h"
#include "platform/ui/host/UIGestureHost.h"
#include "platform/ui/views/UIViewAnimation.h"
#include "platform/ui/views/UIWindow.h"
#include "src/views/OvPInteractiveImageView.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

// Simulated touches drive an image view that sits in a holder inside a key window, and the tests
// compare its transform and centre during and after each gesture. Because the view is back at rest
// once a gesture ends, callbacks on its recognisers save the values while the state is Changed.
// The animation records then tell whether the return was the timed reset. These records outlast a
// single gesture, so they are cleared wherever an earlier reset could be mistaken for a new one.
class OvPInteractiveImageViewTest : public test::ViewsTest {
protected:
    void SetUp() override {
        test::ViewsTest::SetUp();
        UIViewAnimation::clearRecords();
        window = std::make_shared<UIWindow>();
        window->initWithFrame(CGRect{{0, 0}, {320, 480}});
        window->makeKeyAndVisible();
        holder = UIView::make(CGRect{{0, 0}, {320, 480}});
        window->addSubview(holder);
        image = std::make_shared<OvPInteractiveImageView>();
        image->initWithFrame(CGRect{{10, 10}, {200, 200}});  // placed off the middle by its owner
        holder->addSubview(image);
    }
    // The two centres are comparable only because the holder starts at its parent's origin: its
    // centre, (160, 240), is also the middle of its own bounds.
    bool atRest() const {
        return image->transform().isIdentity() && image->center() == holder->center();
    }
    // Looks at the newest record only and knows the reset by its duration; with no records the
    // answer is false.
    bool lastAnimationWasTheReset() const {
        auto records = UIViewAnimation::records();
        return !records.empty() && records.back().duration == OvPInteractiveImageView::kResetDuration;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> holder;
    std::shared_ptr<OvPInteractiveImageView> image;
};

TEST_F(OvPInteractiveImageViewTest, SetsUpFourGesturesThatWorkTogether) {
    EXPECT_TRUE(image->isUserInteractionEnabled());
    EXPECT_EQ(image->contentMode(), UIViewContentMode::ScaleAspectFit);
    EXPECT_EQ(image->gestureRecognizers().size(), 4u);
    // The pinch recogniser asks its delegate, the view itself, whether it may run beside another
    // gesture.
    EXPECT_EQ(image->pinchRecogniser()->delegate(), image);
    EXPECT_FALSE(image->tapRecogniser()->delegate());
    EXPECT_TRUE(image->performSelector("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                                       Value(image->pinchRecogniser()), Value(image->panRecogniser()))
                    .boolValue());
}

// The last transform seen in the Changed state is kept, since the final one is the identity again.
TEST_F(OvPInteractiveImageViewTest, PinchAndRotationTogetherThenSpringBack) {
    CGAffineTransform during;
    image->pinchRecogniser()->addCallback([&](UIGestureRecognizer& recogniser) {
        if (recogniser.state() == UIGestureRecognizerState::Changed) during = image->transform();
    });
    ASSERT_TRUE(UIGestureHost::performPinchAndRotation(image, CGPoint{100, 100}, 40, 80, 0.5));
    // Both changed the transform in the same gesture: scaled and turned.
    const double scale = std::hypot(during.a, during.b);
    // For a scale s and an angle t, a is s·cos t and b is s·sin t, so their hypotenuse is s at any
    // angle. A turn alone would give 1 here, and a scale alone would leave b at 0, so the two
    // checks together need both gestures.
    EXPECT_GT(scale, 1.2);
    EXPECT_GT(std::fabs(during.b), 0.01);
    EXPECT_TRUE(lastAnimationWasTheReset());
    EXPECT_TRUE(atRest());
}

TEST_F(OvPInteractiveImageViewTest, ADragMovesThePictureAndATapBringsItBack) {
    CGPoint during;
    image->panRecogniser()->addCallback([&](UIGestureRecognizer& recogniser) {
        if (recogniser.state() == UIGestureRecognizerState::Changed) during = image->center();
    });
    // The frame set by the fixture puts this centre at (110, 110), so being at rest after the drag
    // means going to the holder's middle, not back to the start.
    const CGPoint start = image->center();
    ASSERT_TRUE(UIGestureHost::performPan(image, CGPoint{50, 50}, CGPoint{90, 70}));
    EXPECT_GT(during.x, start.x);
    EXPECT_TRUE(atRest());

    // Put off the middle by its owner again, a tap glides it there.
    image->setCenter(CGPoint{20, 30});
    // Without this, the record left by the drag's own reset would satisfy the check after the tap.
    UIViewAnimation::clearRecords();
    ASSERT_TRUE(UIGestureHost::performTap(image, CGPoint{20, 20}));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(lastAnimationWasTheReset());
    EXPECT_TRUE(atRest());
}

// A frame at (5, 5) of size 10 has its centre at (10, 10), and scaling by 2 does not move it. With
// no superview to centre on, the reset may only clear the transform.
TEST_F(OvPInteractiveImageViewTest, WithoutASuperviewTheCentreStays) {
    auto loose = std::make_shared<OvPInteractiveImageView>();
    loose->initWithFrame(CGRect{{5, 5}, {10, 10}});
    loose->setTransform(CGAffineTransform::makeScale(2, 2));
    loose->reset();
    EXPECT_TRUE(loose->transform().isIdentity());
    EXPECT_EQ(loose->center(), (CGPoint{10, 10}));
}

}  // namespace
}  // namespace ovp
