// UIBezierPath: building the element record (arcs split into cubic curves of at most a
// quarter turn), its bounds, hit testing through cairo, and drawing into the current context.
#include "platform/ui/drawing/UIBezierPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/ui/drawing/CairoPath.h"
#include "platform/ui/drawing/UIGraphics.h"
#include "platform/ui/drawing/CairoLibrary.h"

namespace ovp {

namespace {

// One full turn; addArcWithCenter uses it to bring any angle difference into a single turn.
constexpr double kTwoPi = 2 * std::numbers::pi;
// Control point distance for a cubic that follows a quarter circle of radius 1.
constexpr double kQuarterCircleHandle = 0.5522847498307936;

// Cosine and sine with the rounding noise of whole quarter turns removed, so that corners
// and the ends of quarter arcs land exactly on the rectangle's edges.
double cosine(double angle) {
    // In double precision cos(pi / 2) comes out near 6e-17, not 0. Anything smaller than 1e-12 in
    // size is returned as 0, so a point a quarter turn round gets exactly the centre's x.
    const double value = std::cos(angle);
    return std::fabs(value) < 1e-12 ? 0.0 : value;
}
// The same snapping for the vertical part: sin(pi) is about 1.2e-16 and becomes 0.
double sine(double angle) {
    const double value = std::sin(angle);
    return std::fabs(value) < 1e-12 ? 0.0 : value;
}

// With y growing downwards, a growing angle moves clockwise on screen: centre (10, 10), radius 5
// and angle pi / 2 give (10, 15), the point below the centre.
CGPoint onCircle(CGPoint center, double radius, double angle) {
    return {center.x + radius * cosine(angle), center.y + radius * sine(angle)};
}

// The building methods test their points with this first and ignore the whole call on a NaN or an
// infinity, so a bad coordinate neither adds an element nor moves the current point.
bool finite(CGPoint point) { return std::isfinite(point.x) && std::isfinite(point.y); }

}  // namespace

OVP_DEFINE_CLASS(UIBezierPath) {
    builder.method("moveToPoint:", OVP_IMPL(moveToPoint))
        .method("addLineToPoint:", OVP_IMPL(addLineToPoint))
        .method("addCurveToPoint:controlPoint1:controlPoint2:", OVP_IMPL(addCurveToPoint))
        .method("addQuadCurveToPoint:controlPoint:", OVP_IMPL(addQuadCurveToPoint))
        .method("addArcWithCenter:radius:startAngle:endAngle:clockwise:", OVP_IMPL(addArcWithCenter))
        .method("closePath", OVP_IMPL(closePath))
        .method("removeAllPoints", OVP_IMPL(removeAllPoints))
        .method("bounds", OVP_IMPL(bounds))
        .method("isEmpty", OVP_IMPL(isEmpty))
        .method("currentPoint", OVP_IMPL(currentPoint))
        .method("containsPoint:", OVP_IMPL(containsPoint))
        .property("lineWidth", OVP_IMPL(lineWidth), OVP_IMPL(setLineWidth))
        .property("usesEvenOddFillRule", OVP_IMPL(usesEvenOddFillRule), OVP_IMPL(setUsesEvenOddFillRule))
        .method("fill", OVP_IMPL(fill))
        .method("stroke", OVP_IMPL(stroke))
        .method("addClip", OVP_IMPL(addClip))
        .method("applyTransform:", OVP_IMPL(applyTransform))
        .classMethod("bezierPath", &UIBezierPath::bezierPath)
        .classMethod("bezierPathWithRect:", &UIBezierPath::bezierPathWithRect)
        .classMethod("bezierPathWithOvalInRect:", &UIBezierPath::bezierPathWithOvalInRect)
        .classMethod("bezierPathWithRoundedRect:cornerRadius:",
                     [](const CGRect& rect, CGFloat radius) { return bezierPathWithRoundedRect(rect, radius); })
        .classMethod("bezierPathWithRoundedRect:byRoundingCorners:cornerRadii:",
                     [](const CGRect& rect, uint64_t corners, CGSize radii) {
                         // The function is overloaded, so its bare address would be ambiguous; the
                         // lambda's argument types pick the version with a corner mask.
                         return bezierPathWithRoundedRect(rect, corners, radii);
                     })
        .classMethod("bezierPathWithArcCenter:radius:startAngle:endAngle:clockwise:",
                     &UIBezierPath::bezierPathWithArcCenter);
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPath() { return std::make_shared<UIBezierPath>(); }

// Standardising first makes a negative width or height give the same corners in the same order,
// clockwise from the top left. A rectangle with an infinite origin gives an empty path, because
// each of its points is refused and closePath then has nothing to close.
std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRect(const CGRect& rect) {
    auto path = bezierPath();
    const CGRect r = rect.standardized();
    path->moveToPoint({r.minX(), r.minY()});
    path->addLineToPoint({r.maxX(), r.minY()});
    path->addLineToPoint({r.maxX(), r.maxY()});
    path->addLineToPoint({r.minX(), r.maxY()});
    path->closePath();
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithOvalInRect(const CGRect& rect) {
    auto path = bezierPath();
    const CGRect r = rect.standardized();
    const double rx = r.width() / 2, ry = r.height() / 2;
    const double cx = r.midX(), cy = r.midY();
    // Each axis has its own handle length, which stretches the circle approximation into an
    // ellipse: a 100 x 50 rectangle has radii 50 and 25 and handles of about 27.6 and 13.8.
    const double hx = rx * kQuarterCircleHandle, hy = ry * kQuarterCircleHandle;
    // From the right-most point, clockwise on screen.
    path->moveToPoint({cx + rx, cy});
    // Both control points lie on the tangents at the curve's ends, which run along the rectangle's
    // edges. Neighbouring quarters therefore meet without a kink, and the control points never
    // leave the rectangle.
    path->addCurveToPoint({cx, cy + ry}, {cx + rx, cy + hy}, {cx + hx, cy + ry});
    path->addCurveToPoint({cx - rx, cy}, {cx - hx, cy + ry}, {cx - rx, cy + hy});
    path->addCurveToPoint({cx, cy - ry}, {cx - rx, cy - hy}, {cx - hx, cy - ry});
    path->addCurveToPoint({cx + rx, cy}, {cx + hx, cy - ry}, {cx + rx, cy - hy});
    path->closePath();
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRoundedRect(const CGRect& rect, CGFloat cornerRadius) {
    return bezierPathWithRoundedRect(rect, UIRectCorner::AllCorners, {cornerRadius, cornerRadius});
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRoundedRect(const CGRect& rect, uint64_t corners,
                                                                      CGSize cornerRadii) {
    const CGRect r = rect.standardized();
    // One radius, taken from cornerRadii.width, serves all chosen corners. Half the shorter side
    // is the most that two neighbouring arcs can share: in a 100 x 40 rectangle a request for 30
    // becomes 20. Negative and non-finite requests become 0.
    const double limit = std::min(r.width(), r.height()) / 2;
    const double asked = std::isfinite(cornerRadii.width) ? cornerRadii.width : 0;
    const double radius = std::clamp(asked, 0.0, limit);
    // Without a radius there are no arcs to build, so the result has the plain rectangle's five
    // elements whatever the corner mask says.
    if (radius <= 0) return bezierPathWithRect(r);
    const auto round = [corners](uint64_t corner) { return (corners & corner) != 0; };
    const double pi = std::numbers::pi;

    auto path = bezierPath();
    // A corner left out of the mask gets radius 0, so the straight edges below run right up to it
    // and its arc is skipped.
    const double topLeft = round(UIRectCorner::TopLeft) ? radius : 0;
    const double topRight = round(UIRectCorner::TopRight) ? radius : 0;
    const double bottomRight = round(UIRectCorner::BottomRight) ? radius : 0;
    const double bottomLeft = round(UIRectCorner::BottomLeft) ? radius : 0;
    path->moveToPoint({r.minX() + topLeft, r.minY()});
    path->addLineToPoint({r.maxX() - topRight, r.minY()});
    // The line before has already reached the arc's start, so appendArc is called directly;
    // addArcWithCenter would add a second, zero-length line. For a 100 x 40 rectangle at the
    // origin with radius 10 the arc is centred on (90, 10) and runs from (90, 0) to (100, 10).
    if (topRight > 0) path->appendArc({r.maxX() - topRight, r.minY() + topRight}, topRight, -pi / 2, pi / 2);
    path->addLineToPoint({r.maxX(), r.maxY() - bottomRight});
    if (bottomRight > 0) path->appendArc({r.maxX() - bottomRight, r.maxY() - bottomRight}, bottomRight, 0, pi / 2);
    path->addLineToPoint({r.minX() + bottomLeft, r.maxY()});
    if (bottomLeft > 0) path->appendArc({r.minX() + bottomLeft, r.maxY() - bottomLeft}, bottomLeft, pi / 2, pi / 2);
    path->addLineToPoint({r.minX(), r.minY() + topLeft});
    // The last quarter runs from the left edge to the top edge and ends where the path began, so
    // closing it adds no visible segment.
    if (topLeft > 0) path->appendArc({r.minX() + topLeft, r.minY() + topLeft}, topLeft, pi, pi / 2);
    path->closePath();
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithArcCenter(CGPoint center, CGFloat radius,
                                                                    CGFloat startAngle, CGFloat endAngle,
                                                                    bool clockwise) {
    auto path = bezierPath();
    path->addArcWithCenter(center, radius, startAngle, endAngle, clockwise);
    return path;
}

void UIBezierPath::moveToPoint(CGPoint point) {
    if (!finite(point)) return;
    elements_.push_back({CGPathElementType::MoveToPoint, {point}});
    // Both points are set because closePath later returns to subpathStart_, while the segments
    // that follow change only currentPoint_.
    currentPoint_ = subpathStart_ = point;
    hasCurrentPoint_ = true;
}

void UIBezierPath::ensureCurrentPoint(CGPoint point) {
    if (!hasCurrentPoint_) moveToPoint(point);
}

void UIBezierPath::addLineToPoint(CGPoint point) {
    if (!finite(point)) return;
    // The first segment of an empty path has nowhere to start, so it is recorded as a move and
    // draws nothing itself.
    if (!hasCurrentPoint_) return moveToPoint(point);
    elements_.push_back({CGPathElementType::AddLineToPoint, {point}});
    currentPoint_ = point;
}

void UIBezierPath::addCurveToPoint(CGPoint endPoint, CGPoint controlPoint1, CGPoint controlPoint2) {
    if (!finite(endPoint) || !finite(controlPoint1) || !finite(controlPoint2)) return;
    if (!hasCurrentPoint_) return moveToPoint(endPoint);
    // The caller gives the end point first, but the record keeps it last, after the control
    // points, in drawing order.
    elements_.push_back({CGPathElementType::AddCurveToPoint, {controlPoint1, controlPoint2, endPoint}});
    currentPoint_ = endPoint;
}

void UIBezierPath::addQuadCurveToPoint(CGPoint endPoint, CGPoint controlPoint) {
    if (!finite(endPoint) || !finite(controlPoint)) return;
    if (!hasCurrentPoint_) return moveToPoint(endPoint);
    // Only two of the three point slots are filled here; bounds relies on the element type to know
    // that.
    elements_.push_back({CGPathElementType::AddQuadCurveToPoint, {controlPoint, endPoint}});
    currentPoint_ = endPoint;
}

void UIBezierPath::addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                                    bool clockwise) {
    if (!finite(center) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    radius = std::fabs(radius);
    double sweep = endAngle - startAngle;
    if (clockwise) {
        // fmod keeps the sign of its first operand, so a negative remainder is lifted by one turn.
        // Clockwise from 3 pi / 2 to 0 the difference is -3 pi / 2, which becomes a sweep of pi /
        // 2.
        sweep = std::fmod(sweep, kTwoPi);
        if (sweep < 0) sweep += kTwoPi;
        // Different angles a whole number of turns apart leave remainder 0 but mean a full circle,
        // as from 0 to 2 pi. Equal angles keep a sweep of 0 and add no curve.
        if (sweep == 0 && endAngle != startAngle) sweep = kTwoPi;
    } else {
        sweep = std::fmod(sweep, kTwoPi);
        // The mirror case needs a sweep of zero or less: counterclockwise from 0 to pi / 2 goes
        // the long way round, -3 pi / 2.
        if (sweep > 0) sweep -= kTwoPi;
        if (sweep == 0 && endAngle != startAngle) sweep = -kTwoPi;
    }
    const CGPoint start = onCircle(center, radius, startAngle);
    if (hasCurrentPoint_) {
        addLineToPoint(start);
    } else {
        moveToPoint(start);
    }
    appendArc(center, radius, startAngle, sweep);
}

// Curves from the current point (on the circle at startAngle) through `sweep` radians.
void UIBezierPath::appendArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep) {
    ensureCurrentPoint(onCircle(center, radius, startAngle));
    // A curve covers at most a quarter turn, so 100 degrees takes two and a full circle four. The
    // small subtraction stops rounding noise from adding a piece to an exact multiple, and the
    // minimum of 1 keeps the division below valid for tiny sweeps.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    if (sweep == 0 || radius == 0) return;
    const double step = sweep / pieces;
    // The standard handle length for a circular arc; for a quarter turn and radius 1 it gives
    // 0.5523, the constant used for ovals. A negative step makes it negative, which turns both
    // control points round, so counterclockwise arcs need no case of their own.
    const double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double angle = startAngle;
    for (int i = 0; i < pieces; ++i) {
        const double next = angle + step;
        const CGPoint from = onCircle(center, radius, angle);
        const CGPoint to = onCircle(center, radius, next);
        // The tangent at an angle is (-sine, cosine). The first control point goes forward along
        // it and the second goes back from the end: on the unit circle from angle 0 to pi / 2 they
        // are (1, 0.552) and (0.552, 1).
        const CGPoint control1{from.x - handle * sine(angle), from.y + handle * cosine(angle)};
        const CGPoint control2{to.x + handle * sine(next), to.y - handle * cosine(next)};
        elements_.push_back({CGPathElementType::AddCurveToPoint, {control1, control2, to}});
        // The curves are pushed without addCurveToPoint, so the current point has to be kept up to
        // date here.
        currentPoint_ = to;
        angle = next;
    }
}

void UIBezierPath::closePath() {
    if (!hasCurrentPoint_) return;
    elements_.push_back({CGPathElementType::CloseSubpath, {}});
    // The path still has a current point after closing, so a following line starts from the
    // beginning of the closed subpath.
    currentPoint_ = subpathStart_;
}

void UIBezierPath::removeAllPoints() {
    // Only the geometry is reset; line width, fill rule, cap, join and miter limit stay as they
    // were.
    elements_.clear();
    currentPoint_ = subpathStart_ = {};
    hasCurrentPoint_ = false;
}

void UIBezierPath::appendPath(const UIBezierPath& path) {
    // Pushing into the vector being iterated could reallocate it and invalidate the loop's
    // iterators, so a path appended to itself is copied first. The copy has another address, so
    // the call recurses only once.
    if (&path == this) {
        const UIBezierPath copyOfSelf(path);
        return appendPath(copyOfSelf);
    }
    for (const CGPathElement& element : path.elements_) elements_.push_back(element);
    // Later segments continue from the end of the appended path, and closePath returns to its last
    // subpath start. An empty path changes nothing, and this path keeps its own stroke and fill
    // settings.
    if (path.hasCurrentPoint_) {
        currentPoint_ = path.currentPoint_;
        subpathStart_ = path.subpathStart_;
        hasCurrentPoint_ = true;
    }
}

void UIBezierPath::applyTransform(const CGAffineTransform& transform) {
    for (CGPathElement& element : elements_) {
        for (CGPoint& point : element.points) point = transform.applyToPoint(point);
    }
    // The remembered points must move with the elements, or the next segment or close would
    // continue from the old position.
    currentPoint_ = transform.applyToPoint(currentPoint_);
    subpathStart_ = transform.applyToPoint(subpathStart_);
}

CGRect UIBezierPath::bounds() const {
    // The limits start inverted, so the first point sets all four.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const CGPathElement& element : elements_) {
        // Unused slots hold no real coordinates, and counting them could stretch the box towards a
        // point that is not on the path.
        int used = 0;
        switch (element.type) {
            case CGPathElementType::MoveToPoint:
            case CGPathElementType::AddLineToPoint: used = 1; break;
            case CGPathElementType::AddQuadCurveToPoint: used = 2; break;
            case CGPathElementType::AddCurveToPoint: used = 3; break;
            case CGPathElementType::CloseSubpath: used = 0; break;
        }
        for (int i = 0; i < used; ++i) {
            minX = std::min(minX, element.points[i].x);
            maxX = std::max(maxX, element.points[i].x);
            minY = std::min(minY, element.points[i].y);
            maxY = std::max(maxY, element.points[i].y);
        }
    }
    // The limits are still inverted when no point was seen.
    if (minX > maxX) return CGRect::null();
    return {minX, minY, maxX - minX, maxY - minY};
}

bool UIBezierPath::containsPoint(CGPoint point) const {
    if (elements_.empty() || !finite(point)) return false;
    // Hit testing needs only a path, not pixels: a 1 x 1 surface serves any coordinates.
    cairo_surface_t* surface = cairoApi().cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cairo = cairoApi().cairo_create(surface);
    setCairoPath(cairo, *this);
    // cairo_in_fill uses the context's fill rule, so it must be set before the test. Inside the
    // inner of two nested squares drawn in the same direction, winding counts 2 and answers true,
    // while even-odd answers false.
    cairoApi().cairo_set_fill_rule(cairo, usesEvenOddFillRule_ ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    const bool inside = cairoApi().cairo_in_fill(cairo, point.x, point.y) != 0;
    // Each create call returned a reference that must be given back, or every hit test would leak.
    cairoApi().cairo_destroy(cairo);
    cairoApi().cairo_surface_destroy(surface);
    return inside;
}

void UIBezierPath::fill() const {
    // The whole path object is passed on, so its settings are available to the context along with
    // the elements.
    if (auto context = UIGraphicsGetCurrentContext()) context->fillPath(*this);
}

void UIBezierPath::stroke() const {
    if (auto context = UIGraphicsGetCurrentContext()) context->strokePath(*this);
}

void UIBezierPath::addClip() const {
    if (auto context = UIGraphicsGetCurrentContext()) context->clipToPath(*this);
}

}  // namespace ovp
