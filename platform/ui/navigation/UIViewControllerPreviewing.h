// UIViewControllerPreviewing: one registration of a controller for previews (peek and pop):
// the delegate that makes and commits previews, the source view whose firm presses it
// answers, and the source rectangle the delegate sets (the area that stays sharp around the
// peek). Made by UIViewControllerPreviews::registerForPreviewingWithDelegate.
#pragma once

#include <memory>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIView;
class UIViewController;

class UIViewControllerPreviewing : public Object {
    OVP_CLASS(UIViewControllerPreviewing, Object)
public:
    UIViewControllerPreviewing() = default;

    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    std::shared_ptr<UIView> sourceView() const { return sourceView_.lock(); }
    // The controller that registered.
    std::shared_ptr<UIViewController> viewController() const { return controller_.lock(); }
    CGRect sourceRect() const { return sourceRect_; }
    void setSourceRect(const CGRect& rect) { sourceRect_ = rect; }
    // False once unregistered.
    bool isRegistered() const { return registered_; }

private:
    friend class UIViewControllerPreviews;

    WeakRef<Object> delegate_;
    WeakRef<UIView> sourceView_;
    WeakRef<UIViewController> controller_;
    CGRect sourceRect_;
    bool registered_ = false;
};

}  // namespace ovp
