// UIViewControllerPreviewing: its selectors.
#include "platform/ui/navigation/UIViewControllerPreviewing.h"

#include "platform/ui/views/UIView.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

// Puts the delegate, source view and source rectangle of a registration within reach of selectors;
// only the rectangle can be set.
OVP_DEFINE_CLASS(UIViewControllerPreviewing) {
    builder.method("delegate", OVP_IMPL(delegate))
        .method("sourceView", OVP_IMPL(sourceView))
        .property("sourceRect", OVP_IMPL(sourceRect), OVP_IMPL(setSourceRect));
}

}  // namespace ovp
