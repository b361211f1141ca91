// The gradient preview page (see the header).
#include "src/previews/OvPGradientPreviewController.h"

#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/views/CALayer.h"
#include "src/previews/OvPPreviewSupport.h"

namespace ovp {

// Shows a gradient as a layer that fills the page. Whether it begins with a row or with text, the
// gradient passes through a string: initWithSpecifier turns the cell's colours into one, and
// initWithString parses it into the colours to draw. The string is kept beside the colours because
// copying uses it. Quick actions that change the row pass this page to OvPPreviewSupport.
OVP_DEFINE_CLASS(OvPGradientPreviewController) {
    builder.method("launchColorPicker", OVP_IMPL(launchColorPicker))
        .method("setFromClipboard", OVP_IMPL(setFromClipboard))
        .method("previewActionItems", OVP_IMPL(previewActionItems));
    builder.classMethod("initWithSpecifier:", [](const Value& row) {
        return OvPGradientPreviewController::initWithSpecifier(row.objectAs<PSSpecifier>());
    });
    builder.classMethod("initWithString:", [](const Value& text) {
        // A value that is not a string becomes nullopt, which keeps "no gradient given" apart from
        // an empty string.
        return OvPGradientPreviewController::initWithString(text.isString() ? std::optional(*text.asString())
                                                                            : std::nullopt);
    });
}

std::shared_ptr<OvPGradientPreviewController> OvPGradientPreviewController::initWithSpecifier(
    const std::shared_ptr<PSSpecifier>& specifier) {
    std::optional<std::string> gradient;
    auto cell = specifier ? specifier->propertyForKey(PSTableCellKey).objectAs<Object>() : nullptr;
    if (cell && cell->respondsToSelector("previewColors")) {
        std::vector<std::shared_ptr<UIColor>> colors;
        const Value list = cell->performSelector("previewColors");
        if (const Array* items = list.asArray()) {
            for (const Value& item : *items) {
                // Items that are not colours are dropped; the others keep their order, which is
                // the order they are drawn in.
                if (auto color = item.objectAs<UIColor>()) colors.push_back(color);
            }
        }
        // With no colours the string stays unset. initWithString then draws its fallback, and Copy
        // Gradient has nothing to copy.
        if (!colors.empty()) gradient = OvPPreviewSupport::gradientString(colors);
    }
    auto page = initWithString(gradient);
    page->setSpecifier(specifier);
    return page;
}

std::shared_ptr<OvPGradientPreviewController> OvPGradientPreviewController::initWithString(
    const std::optional<std::string>& gradient) {
    auto page = std::make_shared<OvPGradientPreviewController>();
    page->init();
    // Kept as given even if no colours can be read from it. For such text colorString() returns
    // the text while colors() returns the red and black set below.
    page->colorString_ = gradient;
    page->colors_ = gradient ? OvPPreviewSupport::gradientColors(*gradient) : std::vector<std::shared_ptr<UIColor>>{};
    if (page->colors_.empty()) page->colors_ = {UIColor::redColor(), UIColor::blackColor()};
    page->gradient_ = std::make_shared<CAGradientLayer>();
    page->gradient_->setColors(page->colors_);
    page->gradient_->setFrame(page->view()->bounds());
    // Gradient points are fractions of the layer, so x 0.5 with y from 0 to 1 runs straight down
    // at whatever size the page has.
    page->gradient_->setStartPoint(CGPoint{0.5, 0.0});
    page->gradient_->setEndPoint(CGPoint{0.5, 1.0});
    page->view()->layer()->addSublayer(page->gradient_);
    return page;
}

void OvPGradientPreviewController::viewDidLayoutSubviews() {
    PSViewController::viewDidLayoutSubviews();
    // A sublayer does not follow its view's size by itself, so the frame is set again after each
    // layout, for example after a rotation. The check covers a layout that comes before
    // initWithString has made the layer.
    if (gradient_) gradient_->setFrame(view()->bounds());
}

void OvPGradientPreviewController::launchColorPicker() { OvPPreviewSupport::launchColorPicker(*this); }

void OvPGradientPreviewController::setFromClipboard() {
    // Text counts as a gradient when at least one colour can be read from it, the same test that
    // decides whether the action is offered.
    OvPPreviewSupport::setFromClipboard(
        *this, [](const std::string& text) { return !OvPPreviewSupport::gradientColors(text).empty(); });
}

Value OvPGradientPreviewController::previewActionItems() {
    // Captured weakly, so the actions do not keep the page alive; each one locks the pointer and
    // does nothing if the page is gone.
    std::weak_ptr<OvPGradientPreviewController> weak =
        std::static_pointer_cast<OvPGradientPreviewController>(shared_from_this());
    Array actions;
    actions.emplace_back(OvPPreviewSupport::action("Open", UIPreviewActionStyle::Default, [weak] {
        if (auto self = weak.lock()) self->launchColorPicker();
    }));
    actions.emplace_back(OvPPreviewSupport::action("Copy Gradient", UIPreviewActionStyle::Default, [weak] {
        auto self = weak.lock();
        // Nothing to copy for a page that has no gradient string of its own.
        if (self && self->colorString() && !self->colorString()->empty()) {
            UIPasteboard::generalPasteboard()->setString(*self->colorString());
        }
    }));
    auto text = UIPasteboard::generalPasteboard()->string();
    // Judged by what the pasteboard holds while the list is built. Without text on it the parse is
    // skipped and the action is left out.
    if (text && !OvPPreviewSupport::gradientColors(*text).empty()) {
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
