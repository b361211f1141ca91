// CairoPath: hands a UIBezierPath's elements to cairo as its current path (quadratic curves
// raised to cubics). Internal to the drawing code (CGContext, UIBezierPath).
#pragma once

#include <cairo.h>

namespace ovp {

class UIBezierPath;

// Replaces cairo's current path with the path's elements.
void setCairoPath(cairo_t* cairo, const UIBezierPath& path);

}  // namespace ovp
