// The colour choices page and its swatches (see OvListColorsController.h).
#include "src/pages/OvListColorsController.h"

#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UILabel.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {

// Makes the static brightness test callable by its selector name; the receiving page is not used.
OVP_DEFINE_CLASS(OvListColorsController) {
    builder.method("isLightColor:", [](OvListColorsController&, const std::shared_ptr<UIColor>& color) {
        return OvListColorsController::isLightColor(color);
    });
}

std::shared_ptr<UITableViewCell> OvListColorsController::cellForRowAtIndexPath(
    UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
    auto cell = OvListItemsController::cellForRowAtIndexPath(tableView, indexPath);
    if (!cell) return cell;
    auto swatch = cell->accessoryView();
    // A cell that already has an accessory view keeps it as its swatch, so shape and border are
    // set up once, while the colour further down is set on every call.
    if (!swatch) {
        swatch = UIView::make(CGRect{{0, 0}, {kSwatchWidth, kSwatchHeight}});
        swatch->setTag(kSwatchTag);
        auto layer = swatch->layer();
        layer->setCornerRadius(kSwatchHeight / 4);
        layer->setBorderWidth(kSwatchBorderWidth);
        layer->setBorderColor(UIColor::lightGrayColor());
        cell->setAccessoryView(swatch);
        if (auto title = cell->textLabel()) title->setAdjustsFontSizeToFitWidth(true);
        if (auto detail = cell->detailTextLabel()) detail->setAdjustsFontSizeToFitWidth(true);
    }
    // The row's title doubles as the colour's hex text. The local copy must outlive the call
    // below, which only gets a view of it.
    std::optional<std::string> title;
    if (auto label = cell->textLabel()) title = label->text();
    swatch->setBackgroundColor(UIColorOvPreferences::ovp_colorFromHexString(
        title ? std::optional<std::string_view>(*title) : std::nullopt));
    return cell;
}

bool OvListColorsController::isLightColor(const std::shared_ptr<UIColor>& color) {
    CGFloat red = 0, green = 0, blue = 0, alpha = 0;
    // A missing or unreadable colour becomes transparent black, which the test below reports as
    // not light.
    if (!color || !color->getRed(&red, &green, &blue, &alpha)) red = green = blue = alpha = 0;
    // The weights add up to 1000, so brightness runs from 0 to 255 for components between 0 and 1.
    // Pure green gives about 150 and counts as light; pure red gives about 76 and does not.
    const double brightness = ((red * 255) * 299 + (green * 255) * 587 + (blue * 255) * 114) / 1000;
    return brightness >= 128 && alpha > 0.5;
}

}  // namespace ovp
