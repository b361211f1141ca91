// Geometry: rectangle and transform arithmetic, the text forms and the Value forms.
#include "platform/ui/drawing/Geometry.h"

#include <algorithm>
#include <ostream>

#include "platform/foundation/StringReadings.h"

namespace ovp {

namespace {

// Shared by the text forms that hold CGFloats; ranges hold integers and use std::to_string.
std::string number(CGFloat value) { return readings::shortestRealText(value); }

// An entry that is not a number gives the fallback instead of an error, so the readers below
// accept incomplete values.
CGFloat read(const Value& value, std::string_view key, CGFloat fallback = 0) {
    const Value& entry = value[key];
    return entry.isNumber() ? entry.doubleValue() : fallback;
}

}  // namespace

// Edges are inclusive, so a rectangle contains itself, and {0, 0, 10, 10} contains {5, 5, 5, 5}. A
// null rectangle neither contains nor is contained.
bool CGRect::containsRect(const CGRect& other) const {
    if (isNull() || other.isNull()) return false;
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

CGRect CGRect::intersection(const CGRect& other) const {
    if (isNull() || other.isNull()) return null();
    const CGFloat left = std::max(minX(), other.minX());
    const CGFloat right = std::min(maxX(), other.maxX());
    const CGFloat top = std::max(minY(), other.minY());
    const CGFloat bottom = std::min(maxY(), other.maxY());
    // The comparison is strict, so rectangles that merely touch give an empty result, not null:
    // {0, 0, 10, 10} and {10, 0, 5, 10} meet in {10, 0, 0, 10}.
    if (left > right || top > bottom) return null();
    return {left, top, right - left, bottom - top};
}

CGRect CGRect::unionWith(const CGRect& other) const {
    // Null acts as the neutral element, so a running union can start from null(). Without these
    // tests its infinite origin would stretch the result without end.
    if (isNull()) return other;
    if (other.isNull()) return *this;
    const CGFloat left = std::min(minX(), other.minX());
    const CGFloat top = std::min(minY(), other.minY());
    return {left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top};
}

CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const {
    CGRect result = standardized();
    result.origin.x += dx;
    result.origin.y += dy;
    // Both sides move in, hence twice the inset: {0, 0, 10, 10} inset by 2 and 3 gives {2, 3, 6,
    // 4}. Negative insets grow the rectangle. An inset of 5 leaves a zero size, which is kept,
    // while 6 gives null.
    result.size.width -= 2 * dx;
    result.size.height -= 2 * dy;
    if (result.size.width < 0 || result.size.height < 0) return null();
    return result;
}

// The infinite origin marks null apart from an ordinary empty rectangle, which has a real
// position.
CGRect CGRect::null() {
    const CGFloat infinity = std::numeric_limits<CGFloat>::infinity();
    return {infinity, infinity, 0, 0};
}

// A quarter turn takes (1, 0) to about (0, 1), which is clockwise where y grows downwards.
CGAffineTransform CGAffineTransform::makeRotation(CGFloat angle) {
    const CGFloat cosine = std::cos(angle);
    const CGFloat sine = std::sin(angle);
    return {cosine, sine, -sine, cosine, 0, 0};
}

// Applies this transform first and then o, so order matters: a move by 10 followed by a scale of 2
// gives tx 20, while the scale followed by the move gives tx 10.
CGAffineTransform CGAffineTransform::concat(const CGAffineTransform& o) const {
    return {a * o.a + b * o.c,           a * o.b + b * o.d,           c * o.a + d * o.c,
            c * o.b + d * o.d,           tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

// A transform that cannot be inverted comes back unchanged, so callers get no sign of failure. For
// a scale of 2 with tx 10 the determinant is 4, and the inverse has scale 0.5 and tx -20 / 4 = -5.
CGAffineTransform CGAffineTransform::inverted() const {
    const CGFloat determinant = a * d - b * c;
    if (determinant == 0 || !std::isfinite(determinant)) return *this;
    return {d / determinant,
            -b / determinant,
            -c / determinant,
            a / determinant,
            (c * ty - d * tx) / determinant,
            (b * tx - a * ty) / determinant};
}

CGRect CGAffineTransform::applyToRect(const CGRect& rect) const {
    // Multiplying null's infinite origin by a zero coefficient would give NaN, so it is returned
    // as it is.
    if (rect.isNull()) return rect;
    const CGPoint corners[] = {applyToPoint({rect.minX(), rect.minY()}), applyToPoint({rect.maxX(), rect.minY()}),
                               applyToPoint({rect.minX(), rect.maxY()}), applyToPoint({rect.maxX(), rect.maxY()})};
    CGFloat left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    // The result is the upright box around the four moved corners, since a rotation can make any
    // of them the extreme one. A quarter turn takes {0, 0, 4, 2} to about {-2, 0, 2, 4}.
    for (const CGPoint& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return {left, top, right - left, bottom - top};
}

std::string NSStringFromCGPoint(CGPoint point) { return "{" + number(point.x) + ", " + number(point.y) + "}"; }

std::string NSStringFromCGSize(CGSize size) {
    return "{" + number(size.width) + ", " + number(size.height) + "}";
}

// Nests the two other forms: {{x, y}, {width, height}}.
std::string NSStringFromCGRect(const CGRect& rect) {
    return "{" + NSStringFromCGPoint(rect.origin) + ", " + NSStringFromCGSize(rect.size) + "}";
}

std::string NSStringFromUIEdgeInsets(const UIEdgeInsets& insets) {
    return "{" + number(insets.top) + ", " + number(insets.left) + ", " + number(insets.bottom) + ", " +
           number(insets.right) + "}";
}

std::string NSStringFromRange(const NSRange& range) {
    return "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}";
}

std::ostream& operator<<(std::ostream& out, CGPoint point) { return out << NSStringFromCGPoint(point); }
std::ostream& operator<<(std::ostream& out, CGSize size) { return out << NSStringFromCGSize(size); }
std::ostream& operator<<(std::ostream& out, const CGRect& rect) { return out << NSStringFromCGRect(rect); }
std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& insets) { return out << NSStringFromUIEdgeInsets(insets); }
std::ostream& operator<<(std::ostream& out, const NSRange& range) { return out << NSStringFromRange(range); }

// The keys in these Value forms must match the ones the readers below look up; a key changed on
// one side alone would read back as its fallback.
Value valueWithCGPoint(CGPoint point) { return Dictionary{{"x", point.x}, {"y", point.y}}; }

Value valueWithCGSize(CGSize size) { return Dictionary{{"width", size.width}, {"height", size.height}}; }

// Flat, unlike the text form, so pointFromValue and sizeFromValue can also read their part of it.
Value valueWithCGRect(const CGRect& rect) {
    return Dictionary{{"x", rect.origin.x}, {"y", rect.origin.y}, {"width", rect.size.width},
                      {"height", rect.size.height}};
}

Value valueWithUIEdgeInsets(const UIEdgeInsets& insets) {
    return Dictionary{{"top", insets.top}, {"left", insets.left}, {"bottom", insets.bottom}, {"right", insets.right}};
}

Value valueWithRange(const NSRange& range) {
    return Dictionary{{"location", range.location}, {"length", range.length}};
}

Value valueWithCGAffineTransform(const CGAffineTransform& t) {
    return Dictionary{{"a", t.a}, {"b", t.b}, {"c", t.c}, {"d", t.d}, {"tx", t.tx}, {"ty", t.ty}};
}

CGPoint pointFromValue(const Value& value) { return {read(value, "x"), read(value, "y")}; }

CGSize sizeFromValue(const Value& value) { return {read(value, "width"), read(value, "height")}; }

CGRect rectFromValue(const Value& value) {
    return {read(value, "x"), read(value, "y"), read(value, "width"), read(value, "height")};
}

UIEdgeInsets edgeInsetsFromValue(const Value& value) {
    return {read(value, "top"), read(value, "left"), read(value, "bottom"), read(value, "right")};
}

// Reads integers directly instead of using read(), because a double cannot hold every integer
// above 2^53 exactly.
NSRange rangeFromValue(const Value& value) {
    const Value& location = value["location"];
    const Value& length = value["length"];
    return {location.isNumber() ? static_cast<uint64_t>(location.integerValue()) : 0,
            length.isNumber() ? static_cast<uint64_t>(length.integerValue()) : 0};
}

// The fallback of 1 for a and d makes a dictionary without entries read as the identity instead of
// a transform that collapses everything to a point.
CGAffineTransform transformFromValue(const Value& value) {
    return {read(value, "a", 1), read(value, "b"), read(value, "c"), read(value, "d", 1),
            read(value, "tx"), read(value, "ty")};
}

}  // namespace ovp
