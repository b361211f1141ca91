// UIColor: construction, the named colours, the readings and their HSB conversions.
#include "platform/ui/drawing/UIColor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/StringReadings.h"

namespace ovp {

namespace {

using Maker = std::shared_ptr<UIColor> (*)();

// The named colours by selector, for by-name calls and namedColor.
const std::pair<const char*, Maker> kNamedColors[] = {
    {"blackColor", &UIColor::blackColor},
    {"darkGrayColor", &UIColor::darkGrayColor},
    {"lightGrayColor", &UIColor::lightGrayColor},
    {"whiteColor", &UIColor::whiteColor},
    {"grayColor", &UIColor::grayColor},
    {"clearColor", &UIColor::clearColor},
    {"redColor", &UIColor::redColor},
    {"greenColor", &UIColor::greenColor},
    {"blueColor", &UIColor::blueColor},
    {"cyanColor", &UIColor::cyanColor},
    {"yellowColor", &UIColor::yellowColor},
    {"magentaColor", &UIColor::magentaColor},
    {"orangeColor", &UIColor::orangeColor},
    {"purpleColor", &UIColor::purpleColor},
    {"brownColor", &UIColor::brownColor},
    {"darkTextColor", &UIColor::darkTextColor},
    {"lightTextColor", &UIColor::lightTextColor},
    {"groupTableViewBackgroundColor", &UIColor::groupTableViewBackgroundColor},
    {"systemBlueColor", &UIColor::systemBlueColor},
    {"systemRedColor", &UIColor::systemRedColor},
    {"systemGreenColor", &UIColor::systemGreenColor},
    {"systemOrangeColor", &UIColor::systemOrangeColor},
    {"systemPurpleColor", &UIColor::systemPurpleColor},
    {"systemGrayColor", &UIColor::systemGrayColor},
};

std::shared_ptr<UIColor> rgb(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha = 1) {
    return std::make_shared<UIColor>(red, green, blue, alpha);
}

std::shared_ptr<UIColor> white(CGFloat value, CGFloat alpha = 1) { return std::make_shared<UIColor>(value, alpha); }

// A null pointer means the caller does not want that component, so each reading can be asked for
// in part.
void put(CGFloat* out, CGFloat value) {
    if (out) *out = value;
}

}  // namespace

OVP_DEFINE_CLASS(UIColor) {
    builder.method("colorWithAlphaComponent:", OVP_IMPL(colorWithAlphaComponent))
        .method("CGColor", OVP_IMPL(CGColor))
        .method("isEqual:",
                [](const UIColor& self, const std::shared_ptr<UIColor>& other) {
                    // A null argument compares as unequal and is not dereferenced; isEqual itself
                    // takes a reference and could not check.
                    return other && self.isEqual(*other);
                })
        .classMethod("colorWithRed:green:blue:alpha:", &UIColor::colorWithRed)
        .classMethod("colorWithWhite:alpha:", &UIColor::colorWithWhite)
        .classMethod("colorWithHue:saturation:brightness:alpha:", &UIColor::colorWithHue);
    // The table also serves namedColor, so one new entry makes a colour available both as a class
    // method and by name.
    for (const auto& [name, maker] : kNamedColors) builder.classMethod(name, maker);
}

// The components are passed on as given, with no range check at this point.
std::shared_ptr<UIColor> UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    return rgb(red, green, blue, alpha);
}

std::shared_ptr<UIColor> UIColor::colorWithWhite(CGFloat value, CGFloat alpha) { return white(value, alpha); }

std::shared_ptr<UIColor> UIColor::colorWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness, CGFloat alpha) {
    // The hue wraps around the circle; the sector picks which component leads.
    CGFloat turn = std::fmod(hue, 1.0);
    // fmod keeps the sign, so a negative hue is moved up by one turn: -0.25 becomes 0.75. A hue of
    // 1 becomes 0, which is red again.
    if (turn < 0) turn += 1;
    const CGFloat scaled = turn * 6;
    // A tiny negative hue plus 1 can round to exactly 1, which would give sector 6. The limit
    // keeps it in sector 5 with fraction 1, where q equals p and the result is still the red end
    // of the circle.
    const int sector = std::min(5, static_cast<int>(std::floor(scaled)));
    const CGFloat fraction = scaled - sector;
    const CGFloat v = brightness;
    // Within a sector one component stays at v, one at the low value p, and the third moves
    // between them: q falls and t rises as the fraction grows. Hue 1/12 at full saturation and
    // brightness gives sector 0, fraction 0.5 and (1, 0.5, 0), the same components as orangeColor.
    const CGFloat p = v * (1 - saturation);
    const CGFloat q = v * (1 - saturation * fraction);
    const CGFloat t = v * (1 - saturation * (1 - fraction));
    switch (sector) {
        case 0: return rgb(v, t, p, alpha);
        case 1: return rgb(q, v, p, alpha);
        case 2: return rgb(p, v, t, alpha);
        case 3: return rgb(p, q, v, alpha);
        case 4: return rgb(t, p, v, alpha);
        default: return rgb(v, p, q, alpha);
    }
}

// These makers build a new object on every call, so two results should be compared by isEqual and
// not by pointer.
std::shared_ptr<UIColor> UIColor::blackColor() { return white(0); }
std::shared_ptr<UIColor> UIColor::darkGrayColor() { return white(1.0 / 3.0); }
std::shared_ptr<UIColor> UIColor::lightGrayColor() { return white(2.0 / 3.0); }
std::shared_ptr<UIColor> UIColor::whiteColor() { return white(1); }
std::shared_ptr<UIColor> UIColor::grayColor() { return white(0.5); }
// Black with zero alpha, so a reading of its components gives 0 and not white.
std::shared_ptr<UIColor> UIColor::clearColor() { return white(0, 0); }
std::shared_ptr<UIColor> UIColor::redColor() { return rgb(1, 0, 0); }
std::shared_ptr<UIColor> UIColor::greenColor() { return rgb(0, 1, 0); }
std::shared_ptr<UIColor> UIColor::blueColor() { return rgb(0, 0, 1); }
std::shared_ptr<UIColor> UIColor::cyanColor() { return rgb(0, 1, 1); }
std::shared_ptr<UIColor> UIColor::yellowColor() { return rgb(1, 1, 0); }
std::shared_ptr<UIColor> UIColor::magentaColor() { return rgb(1, 0, 1); }
std::shared_ptr<UIColor> UIColor::orangeColor() { return rgb(1, 0.5, 0); }
std::shared_ptr<UIColor> UIColor::purpleColor() { return rgb(0.5, 0, 0.5); }
std::shared_ptr<UIColor> UIColor::brownColor() { return rgb(0.6, 0.4, 0.2); }
std::shared_ptr<UIColor> UIColor::darkTextColor() { return white(0); }
std::shared_ptr<UIColor> UIColor::lightTextColor() { return white(1, 0.6); }
std::shared_ptr<UIColor> UIColor::groupTableViewBackgroundColor() {
    // The components are 8-bit levels divided by 255, here about 0.937, 0.937 and 0.957; the
    // system colours below are written the same way.
    return rgb(239.0 / 255.0, 239.0 / 255.0, 244.0 / 255.0);
}
std::shared_ptr<UIColor> UIColor::systemBlueColor() { return rgb(0, 122.0 / 255.0, 1); }
std::shared_ptr<UIColor> UIColor::systemRedColor() { return rgb(1, 59.0 / 255.0, 48.0 / 255.0); }
std::shared_ptr<UIColor> UIColor::systemGreenColor() { return rgb(76.0 / 255.0, 217.0 / 255.0, 100.0 / 255.0); }
std::shared_ptr<UIColor> UIColor::systemOrangeColor() { return rgb(1, 149.0 / 255.0, 0); }
std::shared_ptr<UIColor> UIColor::systemPurpleColor() { return rgb(88.0 / 255.0, 86.0 / 255.0, 214.0 / 255.0); }
std::shared_ptr<UIColor> UIColor::systemGrayColor() { return rgb(142.0 / 255.0, 142.0 / 255.0, 147.0 / 255.0); }

std::shared_ptr<UIColor> UIColor::namedColor(std::string_view selectorName) {
    for (const auto& [name, maker] : kNamedColors) {
        // The match is exact and covers the whole selector: "redColor" is found, while "red" falls
        // through to the null result.
        if (selectorName == name) return maker();
    }
    return nullptr;
}

// The components are read whatever the colour space, so this reading always succeeds, unlike
// getWhite.
bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const {
    put(red, red_);
    put(green, green_);
    put(blue, blue_);
    put(alpha, alpha_);
    return true;
}

bool UIColor::getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const {
    const CGFloat maximum = std::max({red_, green_, blue_});
    const CGFloat minimum = std::min({red_, green_, blue_});
    const CGFloat delta = maximum - minimum;
    CGFloat h = 0;
    // With all three components equal there is no hue; it stays 0 and the division by delta is
    // avoided.
    if (delta > 0) {
        // The exact comparison works because maximum is a copy of one of the components. On a tie
        // the earlier test wins: yellow (1, 1, 0) takes the red branch and gives 1, then 1/6 of
        // the circle.
        if (maximum == red_) {
            h = (green_ - blue_) / delta;
        } else if (maximum == green_) {
            h = (blue_ - red_) / delta + 2;
        } else {
            // The offsets 2 and 4 place green and blue a third and two thirds of the way round:
            // pure blue gives 0 + 4, and then 4 / 6.
            h = (red_ - green_) / delta + 4;
        }
        h /= 6;
        // Shades between magenta and red come out negative: (1, 0, 1) gives -1/6, which wraps to
        // 5/6.
        if (h < 0) h += 1;
    }
    put(hue, h);
    // For black the maximum is 0, so the saturation is set to 0 without dividing.
    put(saturation, maximum > 0 ? delta / maximum : 0);
    put(brightness, maximum);
    put(alpha, alpha_);
    return true;
}

bool UIColor::getWhite(CGFloat* whiteOut, CGFloat* alpha) const {
    // On failure the caller's variables are left untouched, so the result must be checked before
    // they are used. A grey's level is held in red_.
    if (space_ != Space::White) return false;
    put(whiteOut, red_);
    put(alpha, alpha_);
    return true;
}

std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(CGFloat alpha) const {
    // Copying the whole colour keeps its colour space, and changing only the copy leaves this
    // object as it was for others who share it.
    auto result = std::make_shared<UIColor>(*this);
    result->alpha_ = alpha;
    return result;
}

std::shared_ptr<UIColor> UIColor::CGColor() const {
    // A colour that no shared_ptr owns (one on the stack) hands out an equal copy.
    if (auto self = weak_from_this().lock()) {
        // The result is this same object, not a copy. In a const method the shared pointer is to a
        // const Object, so the const is removed before the cast down to UIColor.
        return std::static_pointer_cast<UIColor>(std::const_pointer_cast<Object>(self));
    }
    return std::make_shared<UIColor>(*this);
}

bool UIColor::isEqual(const UIColor& other) const {
    // The colour space counts too, so a grey and an RGB colour that look alike are unequal.
    // Components are compared exactly, without a tolerance: 0.1 + 0.2 does not match 0.3.
    return space_ == other.space_ && red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_ &&
           alpha_ == other.alpha_;
}

bool UIColor::equal(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b) {
    // Two null pointers are equal and a single null is not; past this line both can be
    // dereferenced.
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

std::string UIColor::description() const {
    auto text = [](CGFloat value) { return readings::shortestRealText(value); };
    // A grey prints its level and alpha, two numbers, where other colours print four.
    if (space_ == Space::White) return "UIExtendedGrayColorSpace " + text(red_) + " " + text(alpha_);
    return "UIExtendedSRGBColorSpace " + text(red_) + " " + text(green_) + " " + text(blue_) + " " + text(alpha_);
}

}  // namespace ovp
