// The row with a blinking dot (see the header).
#include "src/cells/OvPCalloutCell.h"

#include "platform/ui/drawing/CGContext.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIGraphicsImageRenderer.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UIImageView.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {

// Builds a row's accessory dot from two specifier properties and animates its opacity on request.
// initWithSpecifier funnels into initWithStyle, which reads speed and colour and hands the colour
// to iconOfColor, whose view becomes the accessory view. blink() then works on whichever accessory
// view is set at that moment, so initialisation has to come first.
OVP_DEFINE_CLASS(OvPCalloutCell) {
    using Self = OvPCalloutCell;
    builder.method("initWithSpecifier:", OVP_IMPL(initWithSpecifier))
        .method("blink", OVP_IMPL(blink))
        .method("animationSpeed", OVP_IMPL(animationSpeed))
        .method("color", OVP_IMPL(color));
    builder.classMethod("iconOfColor:", &Self::iconOfColor);
}

std::shared_ptr<UIView> OvPCalloutCell::initWithStyle(UITableViewCellStyle style,
                                                      const std::optional<std::string>& reuseIdentifier,
                                                      const std::shared_ptr<PSSpecifier>& specifier) {
    PSTableCell::initWithStyle(style, reuseIdentifier, specifier);
    // A null specifier and a missing property both end as a null Value, so either one gives
    // kDefaultSpeed.
    const Value speed = specifier ? specifier->propertyForKey("calloutSpeed") : Value();
    animationSpeed_ = speed.isNull() ? kDefaultSpeed : speed.floatValue();
    const Value color = specifier ? specifier->propertyForKey("calloutColor") : Value();
    if (!color.isNull()) {
        // Only an absent property takes the tint colour. A value that is present but not text goes
        // to the parser as nullopt.
        const std::string* text = color.asString();
        color_ = UIColorOvPreferences::ovp_colorFromHexString(text ? std::optional<std::string_view>(*text)
                                                                   : std::nullopt);
    } else {
        color_ = tintColor();
    }
    setAccessoryView(iconOfColor(color_));
    return std::static_pointer_cast<UIView>(shared_from_this());
}

std::shared_ptr<UIView> OvPCalloutCell::initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    return initWithStyle(UITableViewCellStyle::Default, std::nullopt, specifier);
}

std::shared_ptr<UIImageView> OvPCalloutCell::iconOfColor(const std::shared_ptr<UIColor>& color) {
    auto format = UIGraphicsImageRendererFormat::defaultFormat();
    format->setScale(1);
    format->setOpaque(false);
    UIGraphicsImageRenderer renderer({12, 12}, format);
    auto image = renderer.imageWithActions([&](UIGraphicsImageRendererContext& context) {
        if (color) context.cgContext().setFillColor(*color);
        context.fillRect({0, 0, 12, 12});
    });
    auto view = std::make_shared<UIImageView>();
    view->initWithImage(image);
    // The radius is half the 12-point side, which turns the square into a circle; masking is what
    // clips the image to it.
    view->layer()->setMasksToBounds(true);
    view->layer()->setCornerRadius(6);
    return view;
}

void OvPCalloutCell::blink() {
    auto dot = accessoryView();
    // Without a dot the row is never marked as blinking.
    if (!dot) return;
    blinking_ = true;
    // The weak reference keeps the repeating animation from holding the row alive. The dot itself
    // is held, so its alpha can be restored even after the row is gone.
    WeakRef<OvPCalloutCell> self = std::static_pointer_cast<OvPCalloutCell>(shared_from_this());
    // At the default speed one cycle takes two seconds, one to alpha 0 and one back.
    UIView::animateWithDuration(
        animationSpeed_, kBlinkDelay,
        UIViewAnimationOptions::AllowUserInteraction | UIViewAnimationOptions::Repeat |
            UIViewAnimationOptions::Autoreverse,
        [dot] { dot->setAlpha(0); },
        [dot, self](bool) {
            dot->setAlpha(1);
            if (auto cell = self.lock()) cell->blinking_ = false;
        });
}

}  // namespace ovp
