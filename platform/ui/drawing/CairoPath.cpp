// CairoPath: the element-by-element translation.
#include "platform/ui/drawing/CairoPath.h"

#include "platform/ui/drawing/UIBezierPath.h"
#include "platform/ui/drawing/CairoLibrary.h"

namespace ovp {

// Cairo transforms points as they are added, so the context's matrix must be in place before this
// call; changing it later does not move the path.
void setCairoPath(cairo_t* cairo, const UIBezierPath& path) {
    cairoApi().cairo_new_path(cairo);
    for (const CGPathElement& element : path.elements()) {
        const auto& p = element.points;
        switch (element.type) {
            case CGPathElementType::MoveToPoint: cairoApi().cairo_move_to(cairo, p[0].x, p[0].y); break;
            case CGPathElementType::AddLineToPoint: cairoApi().cairo_line_to(cairo, p[0].x, p[0].y); break;
            case CGPathElementType::AddQuadCurveToPoint: {
                // The cubic's control points lie two thirds of the way to the quadratic one.
                double x0 = 0, y0 = 0;
                // A quadratic element carries no start point, so it is taken from cairo. From (0,
                // 0) with control (3, 6) and end (6, 0), the cubic's controls become (2, 4) and
                // (4, 4).
                cairoApi().cairo_get_current_point(cairo, &x0, &y0);
                cairoApi().cairo_curve_to(cairo, x0 + 2.0 / 3.0 * (p[0].x - x0), y0 + 2.0 / 3.0 * (p[0].y - y0),
                               p[1].x + 2.0 / 3.0 * (p[0].x - p[1].x), p[1].y + 2.0 / 3.0 * (p[0].y - p[1].y), p[1].x,
                               p[1].y);
                break;
            }
            case CGPathElementType::AddCurveToPoint:
                cairoApi().cairo_curve_to(cairo, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            // Closing also returns the current point to the subpath's start, where a following
            // line or curve begins.
            case CGPathElementType::CloseSubpath: cairoApi().cairo_close_path(cairo); break;
        }
    }
}

}  // namespace ovp
