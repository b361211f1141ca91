// UIPopoverPresentationController: the selectors.
#include "platform/ui/navigation/UIPopoverPresentationController.h"

#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

OVP_DEFINE_CLASS(UIPopoverPresentationController) {
    builder.method("sourceView", OVP_IMPL(sourceView))
        .method("setSourceView:", OVP_IMPL(setSourceView))
        .method("sourceRect", OVP_IMPL(sourceRect))
        .method("setSourceRect:", OVP_IMPL(setSourceRect))
        .method("barButtonItem", OVP_IMPL(barButtonItem))
        .method("setBarButtonItem:", OVP_IMPL(setBarButtonItem));
}

}  // namespace ovp
