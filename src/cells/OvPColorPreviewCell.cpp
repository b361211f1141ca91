// The colour swatch row (see the header).
#include "src/cells/OvPColorPreviewCell.h"

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UILabel.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {

// Turns the row's title text into the background colour of its accessory view. initWithStyle hides
// the label, setColorPreview installs an unfilled swatch, and colourSwatch fills it with what
// swatchColor parses from the label. The hidden label stays the source of the colour, so a refresh
// reads it again and ignores the specifier it is given. setColorPreview must run before
// colourSwatch, which does nothing without an accessory view.
OVP_DEFINE_CLASS(OvPColorPreviewCell) {
    using Self = OvPColorPreviewCell;
    builder.method("initWithSpecifier:", OVP_IMPL(initWithSpecifier))
        .method("setColorPreview", OVP_IMPL(setColorPreview))
        .method("refreshCellWithContentsOfSpecifier:", OVP_IMPL(refreshCellWithContentsOfSpecifier));
    builder.classMethod("isLightColor:", &Self::isLightColor);
}

std::shared_ptr<UIView> OvPColorPreviewCell::initWithStyle(UITableViewCellStyle style,
                                                           const std::optional<std::string>& reuseIdentifier,
                                                           const std::shared_ptr<PSSpecifier>& specifier) {
    PSTableCell::initWithStyle(style, reuseIdentifier, specifier);
    textLabel()->setHidden(true);
    setColorPreview();
    colourSwatch();
    return std::static_pointer_cast<UIView>(shared_from_this());
}

std::shared_ptr<UIView> OvPColorPreviewCell::initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    return initWithStyle(UITableViewCellStyle::Default, std::nullopt, specifier);
}

void OvPColorPreviewCell::setColorPreview() {
    // Without a content view the swatch starts as an empty rectangle, with a corner radius of 0.
    auto swatch = UIView::make<UIView>(contentView() ? contentView()->bounds() : CGRect{});
    swatch->setTag(kSwatchTag);
    // A quarter of the height at creation: a 44-point swatch gets a radius of 11.
    swatch->layer()->setCornerRadius(swatch->bounds().height() / 4);
    swatch->layer()->setBorderWidth(2);
    swatch->layer()->setBorderColor(UIColor::lightGrayColor());
    setAccessoryView(swatch);
}

std::shared_ptr<UIColor> OvPColorPreviewCell::swatchColor() const {
    auto text = const_cast<OvPColorPreviewCell*>(this)->textLabel()->text();
    return UIColorOvPreferences::ovp_colorFromHexString(text ? std::optional<std::string_view>(*text) : std::nullopt);
}

void OvPColorPreviewCell::colourSwatch() {
    if (auto swatch = accessoryView()) swatch->setBackgroundColor(swatchColor());
}

void OvPColorPreviewCell::refreshCellWithContentsOfSpecifier(const std::shared_ptr<PSSpecifier>&) { colourSwatch(); }

bool OvPColorPreviewCell::isLightColor(const std::shared_ptr<UIColor>& color) {
    if (!color) return false;
    CGFloat red = 0, green = 0, blue = 0, alpha = 0;
    // A colour whose components cannot be read counts as not light.
    if (!color->getRed(&red, &green, &blue, &alpha)) return false;
    // The weights add up to 1000, so the result stays on the 0 to 255 scale. Pure green gives
    // about 149.7 and is light; pure red gives about 76.2 and is dark.
    const double brightness = (red * 255 * 299 + green * 255 * 587 + blue * 255 * 114) / 1000;
    return brightness >= 128 && alpha > 0.5;
}

}  // namespace ovp
