// UIColor: an immutable colour, kept as the platform keeps it: in an RGB space (red, green,
// blue, alpha) or in the grey-scale space (white, alpha). The readings answer as the device
// does: getRed:green:blue:alpha: and getHue:saturation:brightness:alpha: work for both spaces,
// getWhite:alpha: only for a grey-scale colour (an RGB colour answers NO and leaves the outputs
// untouched). Components are stored as given, without clamping, as the extended colour spaces
// keep them. The colour's CGColor is the colour itself.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIColor : public Object {
    OVP_CLASS(UIColor, Object)
public:
    enum class Space { Rgb, White };

    // [UIColor new]: opaque black in the grey-scale space.
    UIColor() = default;
    UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
        : space_(Space::Rgb), red_(red), green_(green), blue_(blue), alpha_(alpha) {}
    UIColor(CGFloat white, CGFloat alpha)
        : space_(Space::White), red_(white), green_(white), blue_(white), alpha_(alpha) {}

    static std::shared_ptr<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static std::shared_ptr<UIColor> colorWithWhite(CGFloat white, CGFloat alpha);
    // Hue, saturation and brightness in 0..1 (a hue of 1 is a full turn), kept as RGB.
    static std::shared_ptr<UIColor> colorWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness, CGFloat alpha);

    // The named colours, with the platform's spaces and values.
    static std::shared_ptr<UIColor> blackColor();      // white 0
    static std::shared_ptr<UIColor> darkGrayColor();   // white 1/3
    static std::shared_ptr<UIColor> lightGrayColor();  // white 2/3
    static std::shared_ptr<UIColor> whiteColor();      // white 1
    static std::shared_ptr<UIColor> grayColor();       // white 0.5
    static std::shared_ptr<UIColor> clearColor();      // white 0, alpha 0
    static std::shared_ptr<UIColor> redColor();        // RGB 1 0 0
    static std::shared_ptr<UIColor> greenColor();      // RGB 0 1 0
    static std::shared_ptr<UIColor> blueColor();       // RGB 0 0 1
    static std::shared_ptr<UIColor> cyanColor();       // RGB 0 1 1
    static std::shared_ptr<UIColor> yellowColor();     // RGB 1 1 0
    static std::shared_ptr<UIColor> magentaColor();    // RGB 1 0 1
    static std::shared_ptr<UIColor> orangeColor();     // RGB 1 0.5 0
    static std::shared_ptr<UIColor> purpleColor();     // RGB 0.5 0 0.5
    static std::shared_ptr<UIColor> brownColor();      // RGB 0.6 0.4 0.2
    static std::shared_ptr<UIColor> darkTextColor();   // white 0
    static std::shared_ptr<UIColor> lightTextColor();  // white 1, alpha 0.6
    static std::shared_ptr<UIColor> groupTableViewBackgroundColor();  // RGB 0.937 0.937 0.957
    // The system tints: the default tint of every view is systemBlueColor.
    static std::shared_ptr<UIColor> systemBlueColor();    // RGB 0 0.478 1
    static std::shared_ptr<UIColor> systemRedColor();     // RGB 1 0.231 0.188
    static std::shared_ptr<UIColor> systemGreenColor();   // RGB 0.298 0.851 0.392
    static std::shared_ptr<UIColor> systemOrangeColor();  // RGB 1 0.584 0
    static std::shared_ptr<UIColor> systemPurpleColor();  // RGB 0.345 0.337 0.839
    static std::shared_ptr<UIColor> systemGrayColor();    // RGB 0.557 0.557 0.576
    // A named colour by its selector name ("redColor"); nullptr for another name.
    static std::shared_ptr<UIColor> namedColor(std::string_view selectorName);

    Space space() const { return space_; }

    // The readings; null outputs are skipped. Answer false, leaving outputs untouched, when
    // the colour cannot be expressed that way.
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    bool getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const;
    bool getWhite(CGFloat* white, CGFloat* alpha) const;
    CGFloat alpha() const { return alpha_; }

    // The same colour in the same space with another alpha.
    std::shared_ptr<UIColor> colorWithAlphaComponent(CGFloat alpha) const;
    // The CGColor of the colour: the colour itself.
    std::shared_ptr<UIColor> CGColor() const;

    // isEqual:: the same space and the same components.
    bool isEqual(const UIColor& other) const;
    bool operator==(const UIColor& other) const { return isEqual(other); }
    // Null-safe: both absent, or both present and equal.
    static bool equal(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b);

    // "UIExtendedSRGBColorSpace 1 0 0 1" or "UIExtendedGrayColorSpace 0.5 1".
    std::string description() const override;
    std::shared_ptr<Object> copy() const override { return std::make_shared<UIColor>(*this); }

    UIColor(const UIColor& other) = default;

private:
    Space space_ = Space::White;
    CGFloat red_ = 0, green_ = 0, blue_ = 0, alpha_ = 1;  // the white value is kept in all three
};

}  // namespace ovp
