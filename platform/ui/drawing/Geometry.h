// Geometry: the value types the views are measured in (CGPoint, CGSize, CGRect,
// CGAffineTransform, UIEdgeInsets, NSRange) with the usual helpers, and their Value form for
// messages by selector ("setFrame:" with a dictionary {x, y, width, height}).
#pragma once

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/runtime/ValueCast.h"

namespace ovp {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;

    CGRect() = default;
    CGRect(CGPoint origin_, CGSize size_) : origin(origin_), size(size_) {}
    CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) : origin{x, y}, size{width, height} {}

    // The edges of the standardised rectangle (a negative width or height counts from the
    // other side), as CGRectGetMinX and its siblings.
    CGFloat minX() const { return std::fmin(origin.x, origin.x + size.width); }
    CGFloat maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    CGFloat minY() const { return std::fmin(origin.y, origin.y + size.height); }
    CGFloat maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat width() const { return std::fabs(size.width); }
    CGFloat height() const { return std::fabs(size.height); }

    bool isEmpty() const { return size.width == 0 || size.height == 0 || isNull(); }
    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    CGRect standardized() const { return {minX(), minY(), width(), height()}; }

    bool containsPoint(CGPoint point) const {
        return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
    }
    bool containsRect(const CGRect& other) const;
    // CGRectIntersectsRect: true when the intersection is not null, so a rectangle of zero
    // height inside another one intersects it.
    bool intersects(const CGRect& other) const { return !intersection(other).isNull(); }
    // CGRectIntersection: the null rectangle when the two do not meet.
    CGRect intersection(const CGRect& other) const;
    CGRect unionWith(const CGRect& other) const;
    // CGRectInset: dx from the left and right, dy from the top and bottom.
    CGRect insetBy(CGFloat dx, CGFloat dy) const;
    CGRect offsetBy(CGFloat dx, CGFloat dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }

    static CGRect zero() { return {}; }
    static CGRect null();

    bool operator==(const CGRect&) const = default;
};

inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) { return {x, y, width, height}; }
inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return {x, y}; }
inline CGSize CGSizeMake(CGFloat width, CGFloat height) { return {width, height}; }

// The 2-D affine transform [a b 0; c d 0; tx ty 1], applied to row vectors as Core Graphics
// does: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static CGAffineTransform identity() { return {}; }
    static CGAffineTransform makeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
    static CGAffineTransform makeTranslation(CGFloat x, CGFloat y) { return {1, 0, 0, 1, x, y}; }
    static CGAffineTransform makeRotation(CGFloat angle);

    bool isIdentity() const { return *this == identity(); }
    // CGAffineTransformConcat(*this, other): this transform first, then other.
    CGAffineTransform concat(const CGAffineTransform& other) const;
    // CGAffineTransformScale / Rotate / Translate: the change applied before this transform.
    CGAffineTransform scaledBy(CGFloat sx, CGFloat sy) const { return makeScale(sx, sy).concat(*this); }
    CGAffineTransform rotatedBy(CGFloat angle) const { return makeRotation(angle).concat(*this); }
    CGAffineTransform translatedBy(CGFloat x, CGFloat y) const { return makeTranslation(x, y).concat(*this); }
    CGAffineTransform inverted() const;  // itself when it cannot be inverted

    CGPoint applyToPoint(CGPoint point) const {
        return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
    }
    CGSize applyToSize(CGSize size) const { return {a * size.width + c * size.height, b * size.width + d * size.height}; }
    // The bounding box of the transformed rectangle (CGRectApplyAffineTransform).
    CGRect applyToRect(const CGRect& rect) const;

    bool operator==(const CGAffineTransform&) const = default;
};

struct UIEdgeInsets {
    CGFloat top = 0, left = 0, bottom = 0, right = 0;
    static UIEdgeInsets zero() { return {}; }
    // UIEdgeInsetsInsetRect.
    CGRect insetRect(const CGRect& rect) const {
        return {rect.origin.x + left, rect.origin.y + top, rect.size.width - left - right,
                rect.size.height - top - bottom};
    }
    bool operator==(const UIEdgeInsets&) const = default;
};

inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
    return {top, left, bottom, right};
}

// A range of UTF-16 code units in a text, as NSString counts.
struct NSRange {
    static constexpr uint64_t kNotFound = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t location = 0;
    uint64_t length = 0;
    uint64_t max() const { return location + length; }
    bool containsLocation(uint64_t index) const { return index >= location && index < max(); }
    bool operator==(const NSRange&) const = default;
};

inline constexpr uint64_t NSNotFound = NSRange::kNotFound;
inline NSRange NSMakeRange(uint64_t location, uint64_t length) { return {location, length}; }

// NSStringFromCGRect and its siblings: "{{0, 0}, {320, 44}}", "{1, 2}", "{3, 4}", "{1, 2, 3, 4}".
std::string NSStringFromCGPoint(CGPoint point);
std::string NSStringFromCGSize(CGSize size);
std::string NSStringFromCGRect(const CGRect& rect);
std::string NSStringFromUIEdgeInsets(const UIEdgeInsets& insets);
std::string NSStringFromRange(const NSRange& range);

// Printing (tests, logs): the NSStringFrom... forms.
std::ostream& operator<<(std::ostream& out, CGPoint point);
std::ostream& operator<<(std::ostream& out, CGSize size);
std::ostream& operator<<(std::ostream& out, const CGRect& rect);
std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& insets);
std::ostream& operator<<(std::ostream& out, const NSRange& range);

// The Value forms used by messages by selector and by the view records.
Value valueWithCGPoint(CGPoint point);
Value valueWithCGSize(CGSize size);
Value valueWithCGRect(const CGRect& rect);
Value valueWithUIEdgeInsets(const UIEdgeInsets& insets);
Value valueWithRange(const NSRange& range);
Value valueWithCGAffineTransform(const CGAffineTransform& transform);
// Missing keys read as 0 (a transform's missing keys as the identity's); other kinds give
// the zero value.
CGPoint pointFromValue(const Value& value);
CGSize sizeFromValue(const Value& value);
CGRect rectFromValue(const Value& value);
UIEdgeInsets edgeInsetsFromValue(const Value& value);
NSRange rangeFromValue(const Value& value);
CGAffineTransform transformFromValue(const Value& value);

template <>
struct ValueCast<CGPoint> {
    static CGPoint fromValue(const Value& value) { return pointFromValue(value); }
    static Value toValue(CGPoint point) { return valueWithCGPoint(point); }
};
template <>
struct ValueCast<CGSize> {
    static CGSize fromValue(const Value& value) { return sizeFromValue(value); }
    static Value toValue(CGSize size) { return valueWithCGSize(size); }
};
template <>
struct ValueCast<CGRect> {
    static CGRect fromValue(const Value& value) { return rectFromValue(value); }
    static Value toValue(const CGRect& rect) { return valueWithCGRect(rect); }
};
template <>
struct ValueCast<UIEdgeInsets> {
    static UIEdgeInsets fromValue(const Value& value) { return edgeInsetsFromValue(value); }
    static Value toValue(const UIEdgeInsets& insets) { return valueWithUIEdgeInsets(insets); }
};
template <>
struct ValueCast<NSRange> {
    static NSRange fromValue(const Value& value) { return rangeFromValue(value); }
    static Value toValue(const NSRange& range) { return valueWithRange(range); }
};
template <>
struct ValueCast<CGAffineTransform> {
    static CGAffineTransform fromValue(const Value& value) { return transformFromValue(value); }
    static Value toValue(const CGAffineTransform& transform) { return valueWithCGAffineTransform(transform); }
};

}  // namespace ovp
