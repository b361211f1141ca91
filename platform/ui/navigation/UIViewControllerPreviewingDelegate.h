// UIViewControllerPreviewingDelegate: what a preview registration asks its delegate. The
// selector previewingContext:viewControllerForLocation: is viewControllerForLocation(context,
// location) and previewingContext:commitViewController: is commitViewController(context,
// controller). A delegate that does not derive from this interface is asked by those
// selectors when it answers them (the location as a point dictionary), so categories that
// add the two methods by name work too.
#pragma once

#include <memory>

#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIViewController;
class UIViewControllerPreviewing;

class UIViewControllerPreviewingDelegate {
public:
    virtual ~UIViewControllerPreviewingDelegate() = default;

    // The preview for a firm press at the location (the source view's coordinates); nullptr
    // shows none.
    virtual std::shared_ptr<UIViewController> viewControllerForLocation(UIViewControllerPreviewing& context,
                                                                        CGPoint location) {
        (void)context;
        (void)location;
        return nullptr;
    }
    // Pressing harder: show the preview in full.
    virtual void commitViewController(UIViewControllerPreviewing& context,
                                      const std::shared_ptr<UIViewController>& viewControllerToCommit) {
        (void)context;
        (void)viewControllerToCommit;
    }
};

}  // namespace ovp
