// UIColorDrawing: the colour setters of the current context, and their selectors on UIColor.
#include "platform/ui/drawing/UIColorDrawing.h"

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIGraphics.h"

namespace ovp {

namespace {

// Forwards a colour to the context on top of the calling thread's stack, both from C++ and under
// the selectors set, setFill and setStroke. The flag exists for its initialiser, which adds the
// selectors during static initialisation. Without a current context the setters do nothing.
[[maybe_unused]] const bool kRegistered = [] {
    category<UIColor>()
        .method("set", [](const UIColor& color) { UIColorDrawing::set(color); })
        .method("setFill", [](const UIColor& color) { UIColorDrawing::setFill(color); })
        .method("setStroke", [](const UIColor& color) { UIColorDrawing::setStroke(color); });
    return true;
}();

}  // namespace

void UIColorDrawing::set(const UIColor& color) {
    setFill(color);
    setStroke(color);
}

void UIColorDrawing::setFill(const UIColor& color) {
    if (auto context = UIGraphicsGetCurrentContext()) context->setFillColor(color);
}

void UIColorDrawing::setStroke(const UIColor& color) {
    if (auto context = UIGraphicsGetCurrentContext()) context->setStrokeColor(color);
}

}  // namespace ovp
