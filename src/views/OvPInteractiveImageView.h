// OvPInteractiveImageView: an image view the user pinches to zoom, twists to turn and drags
// around; the three work at once. Whenever a gesture ends (or fails, or is cancelled), and on a
// tap, the picture glides back to rest in 0.25 seconds: no transform, centred on its superview's
// `center`. A view without a superview has no resting place and keeps its centre.
//
// Thread: main queue only.
#pragma once

#include <memory>

#include "platform/ui/gestures/UIGestureRecognizer.h"
#include "platform/ui/gestures/UIGestureRecognizerDelegate.h"
#include "platform/ui/views/UIImageView.h"

namespace ovp {

class UIPinchGestureRecognizer;
class UIRotationGestureRecognizer;
class UIPanGestureRecognizer;
class UITapGestureRecognizer;

class OvPInteractiveImageView : public UIImageView, public UIGestureRecognizerDelegate {
    OVP_CLASS(OvPInteractiveImageView, UIImageView)
public:
    static constexpr double kResetDuration = 0.25;

    OvPInteractiveImageView() = default;

    // Every way of making the view (init, initWithImage:, ...) goes through here: the
    // platform's own work, then the gestures.
    std::shared_ptr<UIView> initWithFrame(const CGRect& frame) override;

    void setUpGestures();
    void handlePinch(const std::shared_ptr<UIPinchGestureRecognizer>& recogniser);
    void handleRotate(const std::shared_ptr<UIRotationGestureRecognizer>& recogniser);
    void handlePan(const std::shared_ptr<UIPanGestureRecognizer>& recogniser);
    void handleTap(const std::shared_ptr<UITapGestureRecognizer>& recogniser);
    void reset();
    void resetWithAnimation(bool animated);
    // The delegate of the pinch, rotation and pan recognisers (the tap keeps none).
    void changeDelegate(const std::shared_ptr<Object>& delegate);
    // Always true: pinch, rotation and pan work together.
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer& recognizer,
                                                            UIGestureRecognizer& other) override;

    std::shared_ptr<UIPinchGestureRecognizer> pinchRecogniser() const { return pinch_; }
    std::shared_ptr<UIRotationGestureRecognizer> rotateRecogniser() const { return rotate_; }
    std::shared_ptr<UIPanGestureRecognizer> panRecogniser() const { return pan_; }
    std::shared_ptr<UITapGestureRecognizer> tapRecogniser() const { return tap_; }

private:
    // Whether a gesture in this state has ended one way or another.
    static bool finished(UIGestureRecognizerState state);
    static bool moving(UIGestureRecognizerState state);

    std::shared_ptr<UIPinchGestureRecognizer> pinch_;
    std::shared_ptr<UIRotationGestureRecognizer> rotate_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    std::shared_ptr<UITapGestureRecognizer> tap_;
    bool gesturesSetUp_ = false;
};

}  // namespace ovp
