// UIFont: a face name at a point size, with the process-wide registry of known face names
// that fontWithName:size: consults. The registry starts with the system faces and a set of
// the platform's built-in families; font files registered at run time add their faces
// (registerFont), which is what makes fontWithName:size: find them. Nothing is drawn: the
// metrics are the platform's proportions of the point size (line height, ascender,
// descender), enough for the views' size estimates.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

// The weights of systemFontOfSize:weight: (UIFontWeight...).
namespace UIFontWeight {
inline constexpr CGFloat UltraLight = -0.8;
inline constexpr CGFloat Thin = -0.6;
inline constexpr CGFloat Light = -0.4;
inline constexpr CGFloat Regular = 0;
inline constexpr CGFloat Medium = 0.23;
inline constexpr CGFloat Semibold = 0.3;
inline constexpr CGFloat Bold = 0.4;
inline constexpr CGFloat Heavy = 0.56;
inline constexpr CGFloat Black = 0.62;
}  // namespace UIFontWeight

class UIFont : public Object {
    OVP_CLASS(UIFont, Object)
public:
    // A registered face: its PostScript name, its family and, for faces from font files,
    // the file it came from (empty for built-in faces).
    struct Face {
        std::string name;
        std::string family;
        std::string filePath;
    };

    UIFont();
    UIFont(std::string fontName, std::string familyName, CGFloat pointSize);

    // The system font: ".SFUIText" below 20 points, ".SFUIDisplay" from 20 points up, as the
    // platform switches optical sizes; the bold one is the semibold face of the same size.
    static std::shared_ptr<UIFont> systemFontOfSize(CGFloat pointSize);
    static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat pointSize);
    static std::shared_ptr<UIFont> italicSystemFontOfSize(CGFloat pointSize);
    static std::shared_ptr<UIFont> systemFontOfSize(CGFloat pointSize, CGFloat weight);
    // The registered face of that name at that size; nullptr for a name nobody registered.
    static std::shared_ptr<UIFont> fontWithName(std::string_view fontName, CGFloat pointSize);
    std::shared_ptr<UIFont> fontWithSize(CGFloat pointSize) const;

    static CGFloat labelFontSize() { return 17; }
    static CGFloat buttonFontSize() { return 18; }
    static CGFloat systemFontSize() { return 14; }
    static CGFloat smallSystemFontSize() { return 12; }

    const std::string& fontName() const { return fontName_; }
    const std::string& familyName() const { return familyName_; }
    CGFloat pointSize() const { return pointSize_; }
    bool isBold() const;
    CGFloat lineHeight() const;
    CGFloat ascender() const;
    CGFloat descender() const;  // negative, below the baseline

    // The registry. familyNames lists the visible families, sorted (the system's own
    // families, whose names start with ".", are not listed, as on the device).
    static std::vector<std::string> familyNames();
    static std::vector<std::string> fontNamesForFamilyName(std::string_view familyName);
    // Adds a face; false (nothing changed) when a face of that name is known already or the
    // name or family is empty.
    static bool registerFont(Face face);
    static std::optional<Face> registeredFace(std::string_view fontName);
    // Back to the built-in faces only (UIHost::reset).
    static void resetRegisteredFonts();

    bool isEqual(const UIFont& other) const {
        return fontName_ == other.fontName_ && pointSize_ == other.pointSize_;
    }
    static bool equal(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b);

    // "<UIFont: 0x...> font-family: \".SF UI Text\"; font-size: 17.00pt"
    std::string description() const override;
    std::shared_ptr<Object> copy() const override { return fontWithSize(pointSize_); }

private:
    std::string fontName_;
    std::string familyName_;
    CGFloat pointSize_ = 0;
};

}  // namespace ovp
