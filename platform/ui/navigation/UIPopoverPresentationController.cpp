// UIPopoverPresentationController: the selectors.
#include "platform/ui/navigation/UIPopoverPresentationController.h"

#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

// Registers the anchor view, its rectangle and the bar button item as readable and writable
// properties; the permitted arrow directions are not in this table.
OVP_DEFINE_CLASS(UIPopoverPresentationController) {
    builder.property("sourceView", OVP_IMPL(sourceView), OVP_IMPL(setSourceView))
        .property("sourceRect", OVP_IMPL(sourceRect), OVP_IMPL(setSourceRect))
        .property("barButtonItem", OVP_IMPL(barButtonItem), OVP_IMPL(setBarButtonItem));
}

}  // namespace ovp
