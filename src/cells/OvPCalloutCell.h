// OvPCalloutCell: an ordinary row with a 12-point round dot at its right edge, in
// `calloutColor` (else the cell's tint colour), which blink() fades out and in (each fade
// `calloutSpeed` seconds, default 1, after half a second) to draw the eye to the row.
// Threads: the main thread.
#pragma once

#include <memory>

#include "platform/prefs/cells/PSTableCell.h"

namespace ovp {

class UIColor;
class UIImageView;

class OvPCalloutCell : public PSTableCell {
    OVP_CLASS(OvPCalloutCell, PSTableCell)
public:
    static constexpr double kDefaultSpeed = 1.0;
    static constexpr double kBlinkDelay = 0.5;

    OvPCalloutCell() = default;

    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    using PSTableCell::initWithStyle;
    // initWithSpecifier: style 0, no reuse identifier.
    std::shared_ptr<UIView> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    void blink();
    static std::shared_ptr<UIImageView> iconOfColor(const std::shared_ptr<UIColor>& color);

    double animationSpeed() const { return animationSpeed_; }
    std::shared_ptr<UIColor> color() const { return color_; }
    bool isBlinking() const { return blinking_; }

private:
    double animationSpeed_ = kDefaultSpeed;
    std::shared_ptr<UIColor> color_;
    bool blinking_ = false;
};

}  // namespace ovp
