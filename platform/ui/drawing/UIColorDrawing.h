// UIColorDrawing: the drawing half of UIColor (set, setFill, setStroke), which makes a colour
// the current fill or stroke colour of the current image context (UIGraphics.h). Also
// registered on the runtime class UIColor under those selectors.
#pragma once

#include <memory>

namespace ovp {

class UIColor;

class UIColorDrawing {
public:
    static void set(const UIColor& color);  // fill and stroke
    static void setFill(const UIColor& color);
    static void setStroke(const UIColor& color);
};

}  // namespace ovp
