// UIBezierPath: a path of straight and curved segments with its stroke and fill options.
// The path is a record of its elements (move, line, quadratic and cubic curve, close), so
// a test can read exactly what was built; arcs, ovals and rounded corners are kept as
// cubic curves (quarter circles at most per curve), as Core Graphics keeps them. fill,
// stroke and addClip work on the current image context (UIGraphics.h) with the colours set
// by UIColorDrawing; without a context they do nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

enum class CGPathElementType : int32_t {
    MoveToPoint = 0,
    AddLineToPoint = 1,
    AddQuadCurveToPoint = 2,
    AddCurveToPoint = 3,
    CloseSubpath = 4,
};

// One element: the points it uses come first (control points, then the end point).
struct CGPathElement {
    CGPathElementType type = CGPathElementType::MoveToPoint;
    std::array<CGPoint, 3> points{};
    bool operator==(const CGPathElement&) const = default;
};

enum class CGLineCap : int32_t { Butt = 0, Round = 1, Square = 2 };
enum class CGLineJoin : int32_t { Miter = 0, Round = 1, Bevel = 2 };

// UIRectCorner bits.
namespace UIRectCorner {
inline constexpr uint64_t TopLeft = 1 << 0;
inline constexpr uint64_t TopRight = 1 << 1;
inline constexpr uint64_t BottomLeft = 1 << 2;
inline constexpr uint64_t BottomRight = 1 << 3;
inline constexpr uint64_t AllCorners = ~uint64_t{0};
}  // namespace UIRectCorner

class UIBezierPath : public Object {
    OVP_CLASS(UIBezierPath, Object)
public:
    UIBezierPath() = default;

    static std::shared_ptr<UIBezierPath> bezierPath();
    static std::shared_ptr<UIBezierPath> bezierPathWithRect(const CGRect& rect);
    static std::shared_ptr<UIBezierPath> bezierPathWithOvalInRect(const CGRect& rect);
    // The radius is limited to half the shorter side, so half the side of a square makes
    // a circle.
    static std::shared_ptr<UIBezierPath> bezierPathWithRoundedRect(const CGRect& rect, CGFloat cornerRadius);
    static std::shared_ptr<UIBezierPath> bezierPathWithRoundedRect(const CGRect& rect, uint64_t corners,
                                                                   CGSize cornerRadii);
    // Angles in radians, measured from the positive x axis; clockwise as seen on screen
    // (y grows downwards), that is towards growing angles.
    static std::shared_ptr<UIBezierPath> bezierPathWithArcCenter(CGPoint center, CGFloat radius, CGFloat startAngle,
                                                                 CGFloat endAngle, bool clockwise);

    void moveToPoint(CGPoint point);
    // Segments need a current point; without one they start a subpath at their end point.
    void addLineToPoint(CGPoint point);
    void addCurveToPoint(CGPoint endPoint, CGPoint controlPoint1, CGPoint controlPoint2);
    void addQuadCurveToPoint(CGPoint endPoint, CGPoint controlPoint);
    // A line from the current point to the arc's start (a move when there is none), then
    // the arc.
    void addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void closePath();
    void removeAllPoints();
    void appendPath(const UIBezierPath& path);
    void applyTransform(const CGAffineTransform& transform);

    const std::vector<CGPathElement>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // The current point (the zero point for an empty path).
    CGPoint currentPoint() const { return currentPoint_; }
    // The box around every point of the path, control points included (the null rectangle
    // for an empty path).
    CGRect bounds() const;
    // Whether the point is inside the filled area (the path's fill rule).
    bool containsPoint(CGPoint point) const;

    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat width) { lineWidth_ = width; }
    bool usesEvenOddFillRule() const { return usesEvenOddFillRule_; }
    void setUsesEvenOddFillRule(bool evenOdd) { usesEvenOddFillRule_ = evenOdd; }
    CGLineCap lineCapStyle() const { return lineCap_; }
    void setLineCapStyle(CGLineCap cap) { lineCap_ = cap; }
    CGLineJoin lineJoinStyle() const { return lineJoin_; }
    void setLineJoinStyle(CGLineJoin join) { lineJoin_ = join; }
    CGFloat miterLimit() const { return miterLimit_; }
    void setMiterLimit(CGFloat limit) { miterLimit_ = limit; }

    // Into the current image context.
    void fill() const;
    void stroke() const;
    void addClip() const;

    std::shared_ptr<Object> copy() const override { return std::shared_ptr<UIBezierPath>(new UIBezierPath(*this)); }

protected:
    UIBezierPath(const UIBezierPath& other) = default;

private:
    void ensureCurrentPoint(CGPoint point);
    void appendArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep);

    std::vector<CGPathElement> elements_;
    CGPoint currentPoint_;
    CGPoint subpathStart_;
    bool hasCurrentPoint_ = false;
    CGFloat lineWidth_ = 1;
    bool usesEvenOddFillRule_ = false;
    CGLineCap lineCap_ = CGLineCap::Butt;
    CGLineJoin lineJoin_ = CGLineJoin::Miter;
    CGFloat miterLimit_ = 10;
};

}  // namespace ovp
