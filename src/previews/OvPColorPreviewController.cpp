// The colour preview page (see the header).
#include "src/previews/OvPColorPreviewController.h"

#include <cstdio>

#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIPasteboard.h"
#include "src/previews/OvPPreviewSupport.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {

// Fills a page with one colour and writes that colour's figures over it. initWithSpecifier asks
// the row's cell object for the colour and hands it to initWithColor, which builds the whole view
// at once. The colour and the label stay as they were built: nothing here sets them again. Quick
// actions that change the row pass this page to OvPPreviewSupport, which does the work.
OVP_DEFINE_CLASS(OvPColorPreviewController) {
    builder.method("launchColorPicker", OVP_IMPL(launchColorPicker))
        .method("setFromClipboard", OVP_IMPL(setFromClipboard))
        .method("previewActionItems", OVP_IMPL(previewActionItems));
    builder.classMethod("initWithSpecifier:", [](const Value& row) {
        return OvPColorPreviewController::initWithSpecifier(row.objectAs<PSSpecifier>());
    });
    builder.classMethod("initWithColor:", [](const Value& color) {
        return OvPColorPreviewController::initWithColor(color.objectAs<UIColor>());
    });
    builder.classMethod("informationStringForColor:", [](const Value& color) {
        return OvPColorPreviewController::informationStringForColor(color.objectAs<UIColor>());
    });
}

std::shared_ptr<OvPColorPreviewController> OvPColorPreviewController::initWithSpecifier(
    const std::shared_ptr<PSSpecifier>& specifier) {
    std::shared_ptr<UIColor> color;
    auto cell = specifier ? specifier->propertyForKey(PSTableCellKey).objectAs<Object>() : nullptr;
    // The cell is asked by selector, so an object of whatever class will do if it answers
    // previewColor. Without one the colour stays null and initWithColor falls back to white.
    if (cell && cell->respondsToSelector("previewColor")) color = cell->performSelector("previewColor").objectAs<UIColor>();
    auto page = initWithColor(color);
    page->setSpecifier(specifier);
    return page;
}

std::shared_ptr<OvPColorPreviewController> OvPColorPreviewController::initWithColor(
    const std::shared_ptr<UIColor>& color) {
    auto page = std::make_shared<OvPColorPreviewController>();
    page->init();
    // From here on color_ is not null, so the background, the text and the lightness test can use
    // it unchecked.
    page->color_ = color ? color : UIColor::whiteColor();
    auto pageView = page->view();
    pageView->setBackgroundColor(page->color_);
    page->label_ = std::make_shared<UILabel>();
    page->label_->initWithFrame(pageView->bounds());
    page->label_->setText(informationStringForColor(page->color_));
    page->label_->setTextAlignment(NSTextAlignment::Center);
    // Zero lifts the line limit. The text has eleven lines, counting the two blank ones, and a
    // label shows one line by default.
    page->label_->setNumberOfLines(0);
    // The text colour is chosen against the page's own background: dark on a light colour, light
    // on a dark one.
    page->label_->setTextColor(UIColorOvPreferences::ovp_isColorLight(page->color_) ? UIColor::darkTextColor()
                                                                                   : UIColor::lightTextColor());
    pageView->addSubview(page->label_);
    return page;
}

std::string OvPColorPreviewController::informationStringForColor(const std::shared_ptr<UIColor>& color) {
    // These zeros are what a null colour prints. Alpha is read twice, once with each colour model,
    // and each block of the text shows its own reading.
    CGFloat red = 0, green = 0, blue = 0, alpha = 0, hue = 0, saturation = 0, brightness = 0, hsbAlpha = 0;
    if (color) {
        color->getRed(&red, &green, &blue, &alpha);
        color->getHue(&hue, &saturation, &brightness, &hsbAlpha);
    }
    const std::string hex = UIColorOvPreferences::ovp_hexStringFromColor(color);
    char text[512];
    // The components are fractions, scaled here to 0-255 for RGB, degrees for hue and percent for
    // the rest. No decimals are printed, so the values are rounded: a red of 0.5 gives 127.5 and
    // prints as 128, a hue of 0.5 prints as 180. Text longer than the buffer would be cut off, not
    // written past its end.
    std::snprintf(text, sizeof text, "#%s\n\nR: %.f\nG: %.f\nB: %.f\nA: %.f\n\nH: %.f\nS: %.f\nB: %.f\nA: %.f",
                  hex.c_str(), red * 255, green * 255, blue * 255, alpha * 100, hue * 360, saturation * 100,
                  brightness * 100, hsbAlpha * 100);
    return text;
}

void OvPColorPreviewController::launchColorPicker() { OvPPreviewSupport::launchColorPicker(*this); }

void OvPColorPreviewController::setFromClipboard() {
    // The shared routine takes the page's own test for the text. Here it is the same hex test that
    // decides whether the action is offered at all.
    OvPPreviewSupport::setFromClipboard(*this, [](const std::string& text) {
        return UIColorOvPreferences::ovp_isValidHexString(text);
    });
}

Value OvPColorPreviewController::previewActionItems() {
    std::weak_ptr<OvPColorPreviewController> weak =
        std::static_pointer_cast<OvPColorPreviewController>(shared_from_this());
    Array actions;
    actions.emplace_back(OvPPreviewSupport::action("Open", UIPreviewActionStyle::Default, [weak] {
        if (auto self = weak.lock()) self->launchColorPicker();
    }));
    actions.emplace_back(OvPPreviewSupport::action("Copy Hex", UIPreviewActionStyle::Default, [weak] {
        if (auto self = weak.lock()) {
            // Passing true asks for the eight-digit form, so the copied text carries the
            // transparency too.
            UIPasteboard::generalPasteboard()->setString(UIColorOvPreferences::ovp_hexStringFromColor(self->color(), true));
        }
    }));
    // The pasteboard is read while the list is being built, so the action reflects what it held at
    // that moment. It may hold something else when the action is chosen, which is why
    // setFromClipboard passes the test along again.
    auto text = UIPasteboard::generalPasteboard()->string();
    if (text && UIColorOvPreferences::ovp_isValidHexString(*text)) {
        actions.emplace_back(OvPPreviewSupport::action("Set From Clipboard", UIPreviewActionStyle::Default, [weak] {
            if (auto self = weak.lock()) self->setFromClipboard();
        }));
    }
    actions.emplace_back(OvPPreviewSupport::action("Reset", UIPreviewActionStyle::Destructive, [weak] {
        if (auto self = weak.lock()) OvPPreviewSupport::resetRowLater(*self);
    }));
    return Value(std::move(actions));
}

}  // namespace ovp
