// UIGestureRecognizerDelegate: what a recogniser asks its delegate. The selector
// gestureRecognizer:shouldReceiveTouch: is shouldReceiveTouch(recognizer, touch), and so on;
// every answer has the platform's default for a delegate that leaves the method out.
//
// A recogniser's delegate is any runtime object: one that derives from this interface is
// asked through it, any other through the same selectors by name when it answers them
// ("gestureRecognizerShouldBegin:", "gestureRecognizer:shouldReceiveTouch:",
// "gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
// "gestureRecognizer:shouldRequireFailureOfGestureRecognizer:",
// "gestureRecognizer:shouldBeRequiredToFailByGestureRecognizer:").
#pragma once

namespace ovp {

class UIGestureRecognizer;
class UITouch;

class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;

    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
        (void)recognizer;
        return true;
    }
    virtual bool shouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch) {
        (void)recognizer;
        (void)touch;
        return true;
    }
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer& recognizer,
                                                                    UIGestureRecognizer& other) {
        (void)recognizer;
        (void)other;
        return false;
    }
    virtual bool shouldRequireFailureOfGestureRecognizer(UIGestureRecognizer& recognizer, UIGestureRecognizer& other) {
        (void)recognizer;
        (void)other;
        return false;
    }
    virtual bool shouldBeRequiredToFailByGestureRecognizer(UIGestureRecognizer& recognizer,
                                                           UIGestureRecognizer& other) {
        (void)recognizer;
        (void)other;
        return false;
    }
};

}  // namespace ovp
