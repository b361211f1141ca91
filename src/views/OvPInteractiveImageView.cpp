// OvPInteractiveImageView: the gestures and the spring back to rest (see the header).
#include "src/views/OvPInteractiveImageView.h"

#include "platform/ui/gestures/UIPanGestureRecognizer.h"
#include "platform/ui/gestures/UIPinchGestureRecognizer.h"
#include "platform/ui/gestures/UIRotationGestureRecognizer.h"
#include "platform/ui/gestures/UITapGestureRecognizer.h"

namespace ovp {

// Lets an image be pinched, turned and dragged, and animates it back to rest when a gesture ends
// or on a tap. Each handler applies the recogniser's change to the view and then sets the
// recogniser back to neutral, so the next callback brings only what is new. Pinch, rotation and
// pan can act together, because the view is their delegate at first and answers yes to
// simultaneous recognition. Scale and rotation build up in the transform, and dragging moves the
// centre.
OVP_DEFINE_CLASS(OvPInteractiveImageView) {
    builder.method("setUpGestures", OVP_IMPL(setUpGestures))
        .method("handlePinch:", OVP_IMPL(handlePinch))
        .method("handleRotate:", OVP_IMPL(handleRotate))
        .method("handlePan:", OVP_IMPL(handlePan))
        .method("handleTap:", OVP_IMPL(handleTap))
        .method("reset", OVP_IMPL(reset))
        .method("resetWithAnimation:", OVP_IMPL(resetWithAnimation))
        .method("changeDelegate:", OVP_IMPL(changeDelegate))
        .method("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                [](OvPInteractiveImageView&, const Value&, const Value&) { return true; });
}

// Cancelled and Failed count as ends too, so a gesture that is broken off also sends the image
// back.
bool OvPInteractiveImageView::finished(UIGestureRecognizerState state) {
    return state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Cancelled ||
           state == UIGestureRecognizerState::Failed;
}

// Began is included so that a change already present in the first callback is not lost.
bool OvPInteractiveImageView::moving(UIGestureRecognizerState state) {
    return state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed;
}

std::shared_ptr<UIView> OvPInteractiveImageView::initWithFrame(const CGRect& frame) {
    auto view = UIImageView::initWithFrame(frame);
    setUpGestures();
    return view;
}

void OvPInteractiveImageView::setUpGestures() {
    // A second run would add four more recognisers beside the first ones, and each movement would
    // then be applied twice.
    if (gesturesSetUp_) return;
    gesturesSetUp_ = true;
    // A UIImageView ignores touches by default, so without this the recognisers would receive
    // nothing.
    setUserInteractionEnabled(true);
    auto self = shared_from_this();
    // The action names must match those registered in the class definition above.
    pinch_ = UIGestureRecognizer::make<UIPinchGestureRecognizer>(self, "handlePinch:");
    rotate_ = UIGestureRecognizer::make<UIRotationGestureRecognizer>(self, "handleRotate:");
    pan_ = UIGestureRecognizer::make<UIPanGestureRecognizer>(self, "handlePan:");
    tap_ = UIGestureRecognizer::make<UITapGestureRecognizer>(self, "handleTap:");
    // Has to come after the recognisers are made, since changeDelegate skips those that do not
    // exist yet.
    changeDelegate(self);
    for (const std::shared_ptr<UIGestureRecognizer>& recogniser :
         {std::static_pointer_cast<UIGestureRecognizer>(pinch_), std::static_pointer_cast<UIGestureRecognizer>(rotate_),
          std::static_pointer_cast<UIGestureRecognizer>(pan_), std::static_pointer_cast<UIGestureRecognizer>(tap_)}) {
        addGestureRecognizer(recogniser);
    }
    setContentMode(UIViewContentMode::ScaleAspectFit);
}

// The tap recogniser is left out and keeps its own setting. A new delegate also takes over the
// decision whether pinch, rotation and pan may run together.
void OvPInteractiveImageView::changeDelegate(const std::shared_ptr<Object>& delegate) {
    if (pinch_) pinch_->setDelegate(delegate);
    if (rotate_) rotate_->setDelegate(delegate);
    if (pan_) pan_->setDelegate(delegate);
}

bool OvPInteractiveImageView::shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                                                 UIGestureRecognizer&) {
    return true;
}

void OvPInteractiveImageView::handlePinch(const std::shared_ptr<UIPinchGestureRecognizer>& recogniser) {
    if (!recogniser) return;
    if (moving(recogniser->state())) {
        if (auto view = recogniser->view()) {
            // The scale is reported relative to the last reset. Steps of 1.2 and then 1.1 multiply
            // to 1.32; without setScale(1) the second callback would report 1.32 itself, and the
            // image would grow to 1.584.
            view->setTransform(view->transform().scaledBy(recogniser->scale(), recogniser->scale()));
        }
        recogniser->setScale(1);
    } else if (finished(recogniser->state())) {
        // Gestures running together each call this as they end, so it may run more than once. That
        // does no harm, as reset sets fixed values instead of undoing steps.
        resetWithAnimation(true);
    }
}

void OvPInteractiveImageView::handleRotate(const std::shared_ptr<UIRotationGestureRecognizer>& recogniser) {
    if (!recogniser) return;
    if (moving(recogniser->state())) {
        // The angle is added to the transform, so it must go back to 0 afterwards: a turn reported
        // as 0.1 and then 0.3 in total would otherwise add up to 0.4.
        if (auto view = recogniser->view()) view->setTransform(view->transform().rotatedBy(recogniser->rotation()));
        recogniser->setRotation(0);
    } else if (finished(recogniser->state())) {
        resetWithAnimation(true);
    }
}

void OvPInteractiveImageView::handlePan(const std::shared_ptr<UIPanGestureRecognizer>& recogniser) {
    if (!recogniser) return;
    if (moving(recogniser->state())) {
        auto view = recogniser->view();
        if (view) {
            // The translation is read in the superview's coordinates because center is expressed
            // in them. In the view's own coordinates, the scale and rotation already applied would
            // distort the movement.
            const CGPoint moved = recogniser->translationInView(view->superview());
            view->setCenter(CGPoint{view->center().x + moved.x, view->center().y + moved.y});
        }
        recogniser->setTranslation(CGPoint{0, 0}, view);
    } else if (finished(recogniser->state())) {
        resetWithAnimation(true);
    }
}

// Ignores the recogniser, so a null one is accepted, and a tap on an image at rest just sets the
// same values again.
void OvPInteractiveImageView::handleTap(const std::shared_ptr<UITapGestureRecognizer>&) { resetWithAnimation(true); }

void OvPInteractiveImageView::reset() {
    setTransform(CGAffineTransform::identity());
    // Rest is the middle of the superview; without one there is nowhere to go back to.
    if (auto parent = superview()) setCenter(parent->center());
}

void OvPInteractiveImageView::resetWithAnimation(bool animated) {
    if (!animated) return reset();
    // The block holds the view weakly, so a pending animation does not keep it alive; if the view
    // is gone, the block does nothing.
    std::weak_ptr<OvPInteractiveImageView> weak = std::static_pointer_cast<OvPInteractiveImageView>(shared_from_this());
    UIView::animateWithDuration(kResetDuration, [weak] {
        if (auto self = weak.lock()) self->reset();
    });
}

}  // namespace ovp
