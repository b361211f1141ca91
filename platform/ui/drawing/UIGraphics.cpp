// UIGraphics: the per-thread stack of current contexts.
#include "platform/ui/drawing/UIGraphics.h"

#include <cmath>
#include <vector>

#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/app/UIScreen.h"

namespace ovp {

namespace {

// Keeps the current drawing contexts on a stack that is separate for each thread, and sends the
// rectangle helpers to its top entry. Begin and push add an entry, end and pop remove one, so the
// calls must be paired on the same thread. A null entry hides the contexts below it until it is
// popped: drawing is then skipped and no image is given.
std::vector<std::shared_ptr<CGContext>>& stack() {
    thread_local std::vector<std::shared_ptr<CGContext>> contexts;
    return contexts;
}

}  // namespace

CGFloat mainScreenScale() {
    auto screen = UIScreen::mainScreen();
    const double scale = screen ? screen->scale() : 1;
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
    // Only an exact 0 is replaced; another value reaches makeImageContext as given.
    if (scale == 0) scale = mainScreenScale();
    stack().push_back(CGContext::makeImageContext(size, opaque, scale));
}

void UIGraphicsBeginImageContext(CGSize size) { UIGraphicsBeginImageContextWithOptions(size, false, 1); }

void UIGraphicsEndImageContext() {
    if (!stack().empty()) stack().pop_back();
}

std::shared_ptr<CGContext> UIGraphicsGetCurrentContext() { return stack().empty() ? nullptr : stack().back(); }

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    auto context = UIGraphicsGetCurrentContext();
    return context ? context->makeImage() : nullptr;
}

void UIGraphicsPushContext(const std::shared_ptr<CGContext>& context) { stack().push_back(context); }

void UIGraphicsPopContext() { UIGraphicsEndImageContext(); }

void UIRectFill(const CGRect& rect) {
    if (auto context = UIGraphicsGetCurrentContext()) context->fillRect(rect);
}

void UIRectFrame(const CGRect& rect) {
    if (auto context = UIGraphicsGetCurrentContext()) {
        // UIRectFrame draws a one-point frame inside the rectangle with the fill colour.
        context->saveGState();
        // Normalised first, so that the strips below are measured inward even for a rectangle
        // given with a negative width or height.
        const CGRect r = rect.standardized();
        // Strips are at most one point thick and never thicker than the rectangle. For {10, 10,
        // 100, 50} they cover y 10 to 11, y 59 to 60, x 10 to 11 and x 109 to 110.
        context->fillRect({r.minX(), r.minY(), r.width(), std::min(1.0, r.height())});
        context->fillRect({r.minX(), r.maxY() - std::min(1.0, r.height()), r.width(), std::min(1.0, r.height())});
        context->fillRect({r.minX(), r.minY(), std::min(1.0, r.width()), r.height()});
        context->fillRect({r.maxX() - std::min(1.0, r.width()), r.minY(), std::min(1.0, r.width()), r.height()});
        context->restoreGState();
    }
}

void UIRectClip(const CGRect& rect) {
    if (auto context = UIGraphicsGetCurrentContext()) context->clipToRect(rect);
}

}  // namespace ovp
