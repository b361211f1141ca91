// UIViewControllerPreviews: the preview half of UIViewController, as a class of functions
// taking the controller first: registering for previews (registerForPreviewingWithDelegate:
// sourceView:, unregisterForPreviewingWithContext:), the registrations a controller holds,
// and its previewActionItems. Also registered on the runtime class UIViewController under
// those selectors.
//
// A controller keeps its registrations (in its associated values) until it unregisters them
// or goes away; the delegate and the source view are not kept alive. Controllers offer
// preview actions by registering the selector "previewActionItems" (returning an array of
// UIPreviewAction) on their class; a C++ subclass registers its override with OVP_IMPL.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class Object;
class UIPreviewAction;
class UIView;
class UIViewController;
class UIViewControllerPreviewing;

class UIViewControllerPreviews {
public:
    // nullptr (nothing registered) without a delegate or a source view.
    static std::shared_ptr<UIViewControllerPreviewing> registerForPreviewingWithDelegate(
        UIViewController& controller, const std::shared_ptr<Object>& delegate, const std::shared_ptr<UIView>& sourceView);
    // Only the controller's own registrations are removed.
    static void unregisterForPreviewingWithContext(UIViewController& controller,
                                                   const std::shared_ptr<UIViewControllerPreviewing>& context);
    static std::vector<std::shared_ptr<UIViewControllerPreviewing>> registrations(const UIViewController& controller);

    // The controller's "previewActionItems" (empty when its class has none).
    static std::vector<std::shared_ptr<UIPreviewAction>> previewActionItems(UIViewController& controller);

    // The live registration whose source view is the view or its nearest ancestor (the last
    // made when several share a view).
    static std::shared_ptr<UIViewControllerPreviewing> registrationForView(const std::shared_ptr<UIView>& view);

    // Asking the registration's delegate (the interface, else the selectors by name).
    static std::shared_ptr<UIViewController> viewControllerForLocation(UIViewControllerPreviewing& context,
                                                                       CGPoint location);
    static void commitViewController(UIViewControllerPreviewing& context,
                                     const std::shared_ptr<UIViewController>& controller);
};

}  // namespace ovp
