// UIGraphics: the image-context functions of the platform. Each thread has its own stack of
// current contexts; begin pushes a new bitmap context (CGContext), end pops it, and the
// drawing operations of UIImage, UIBezierPath and UIColorDrawing use the top one.
//
// A context that cannot be made (empty, negative or too large size) is pushed as an empty
// entry, so that begin and end stay balanced: UIGraphicsGetCurrentContext and
// UIGraphicsGetImageFromCurrentImageContext then give nullptr, as on the platform.
#pragma once

#include <memory>

#include "platform/ui/drawing/CGContext.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIImage;

// Scale 0 means the main screen's scale (mainScreenScale).
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// Transparent, scale 1.
void UIGraphicsBeginImageContext(CGSize size);
void UIGraphicsEndImageContext();  // does nothing when no context was begun
std::shared_ptr<CGContext> UIGraphicsGetCurrentContext();
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Makes an existing context current (and back).
void UIGraphicsPushContext(const std::shared_ptr<CGContext>& context);
void UIGraphicsPopContext();

// Fill or frame a rectangle with the current fill colour; intersect the clip with it.
void UIRectFill(const CGRect& rect);
void UIRectFrame(const CGRect& rect);
void UIRectClip(const CGRect& rect);

// The main screen's scale (UIScreen), 1 when it is not a positive number.
CGFloat mainScreenScale();

}  // namespace ovp
