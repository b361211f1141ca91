// NSMutableParagraphStyle: the setters by selector.
#include "platform/ui/text/NSMutableParagraphStyle.h"

namespace ovp {

// Binds the alignment, spacing and line break setters to their selectors, so a call by selector
// runs the C++ setter.
OVP_DEFINE_CLASS(NSMutableParagraphStyle) {
    builder.method("setAlignment:", OVP_IMPL(setAlignment))
        .method("setLineSpacing:", OVP_IMPL(setLineSpacing))
        .method("setParagraphSpacing:", OVP_IMPL(setParagraphSpacing))
        .method("setLineBreakMode:", OVP_IMPL(setLineBreakMode));
}

}  // namespace ovp
