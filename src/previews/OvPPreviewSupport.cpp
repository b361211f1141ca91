// What the preview pages share (see the header).
#include "src/previews/OvPPreviewSupport.h"

#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIPasteboard.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {

// Serves the preview pages by reaching the list page around them: parentList casts the parent
// controller, and a page whose parent is no PSListController gets nullptr. Row values are read
// from and written to that parent by selector, so a parent without a selector that is tested for
// is passed over. Steps that touch the row afterwards go through onNextTurn, which finds page and
// parent afresh when they run. Gradient text is turned into colours and back without a page.
std::shared_ptr<PSListController> OvPPreviewSupport::parentList(const PSViewController& page) {
    return std::dynamic_pointer_cast<PSListController>(page.parentController());
}

// A stored value wins over the default, and the default is asked for only when the row has no key,
// the settings are no dictionary or the entry is missing. A stored array or dictionary gives
// nullopt, without falling back to the default.
std::optional<std::string> OvPPreviewSupport::valueText(const PSViewController& page) {
    auto parent = parentList(page);
    auto row = page.specifier();
    if (!parent || !row) return std::nullopt;
    Value value;
    const Value key = row->propertyForKey(PSKeyNameKey);
    const Value settings = parent->respondsToSelector("settings") ? parent->performSelector("settings") : Value();
    if (key.isString() && settings.isDictionary()) value = settings.asDictionary()->get(*key.asString());
    if (value.isNull() && parent->respondsToSelector("defaultValueForSpecifier:")) {
        value = parent->performSelector("defaultValueForSpecifier:", Value(row));
    }
    if (value.isString()) return *value.asString();
    if (value.isInteger() || value.isReal() || value.isBoolean()) return value.stringValue();
    return std::nullopt;
}

void OvPPreviewSupport::onNextTurn(const PSViewController& page, std::function<void(PSViewController&)> step) {
    // The queued step holds the page weakly, so waiting for the next turn does not keep a closed
    // preview alive. shared_from_this needs a page already owned by a shared_ptr, so this cannot
    // be called from a constructor.
    std::weak_ptr<PSViewController> weak = std::static_pointer_cast<PSViewController>(
        std::const_pointer_cast<Object>(page.shared_from_this()));
    RunLoop::main().performOnNextTurn([weak, step = std::move(step)] {
        if (auto self = weak.lock()) step(*self);
    });
}

void OvPPreviewSupport::resetRowLater(const PSViewController& page) {
    onNextTurn(page, [](PSViewController& self) {
        // The parent is looked up when the step runs, so a page that has left its list by then
        // resets nothing.
        if (auto parent = parentList(self)) parent->performSelector("resetSpecifier:", Value(self.specifier()));
    });
}

void OvPPreviewSupport::launchColorPicker(PSViewController& page) {
    auto row = page.specifier();
    auto target = row ? row->target() : nullptr;
    if (target && target->respondsToSelector("openColorPickerView")) {
        target->performSelector("openColorPickerView");
        // Returning here keeps the page from being pushed as well once the target has opened its
        // editor.
        return;
    }
    if (auto parent = parentList(page)) {
        parent->pushController(std::static_pointer_cast<UIViewController>(page.shared_from_this()), true);
    }
}

void OvPPreviewSupport::setFromClipboard(PSViewController& page,
                                         const std::function<bool(const std::string&)>& usable) {
    auto parent = parentList(page);
    auto row = page.specifier();
    auto text = UIPasteboard::generalPasteboard()->string();
    // An empty `usable` accepts any text. Missing or refused text leaves the row as it is and
    // queues no reload.
    if (!text || (usable && !usable(*text))) return;
    if (parent && row && text && parent->respondsToSelector("setPreferenceValue:specifier:")) {
        parent->setPreferenceValue(Value(*text), row);
    }
    // The reload is queued after the setter has run, so the row is redrawn from the new value.
    onNextTurn(page, [](PSViewController& self) {
        if (auto list = parentList(self)) list->reloadSpecifier(self.specifier());
    });
}

std::vector<std::shared_ptr<UIColor>> OvPPreviewSupport::gradientColors(const std::string& text) {
    std::vector<std::shared_ptr<UIColor>> colors;
    if (Class* color = Class::named("UIColor"); color && color->respondsToSelector("ovp_gradientStringCGColors:")) {
        const Value read = color->performSelector("ovp_gradientStringCGColors:", Value(text));
        if (const Array* list = read.asArray()) {
            for (const Value& item : *list) {
                if (auto one = item.objectAs<UIColor>()) colors.push_back(one);
            }
        }
        // The component's answer is final: an empty result is returned as it is, and the piecewise
        // reading below is not tried.
        return colors;
    }
    size_t start = 0;
    // With `<=`, text ending in a comma gets one more round with an empty piece: for "A," the
    // comma is at 1, start becomes 2, which equals the size, and the validity check decides on "".
    // With `<` the trailing comma would pass unnoticed.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // One bad piece discards the colours read so far, so callers get the whole gradient or
        // nothing.
        if (!UIColorOvPreferences::ovp_isValidHexString(piece)) return {};
        colors.push_back(UIColorOvPreferences::ovp_colorFromHexString(piece));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return colors;
}

std::string OvPPreviewSupport::gradientString(const std::vector<std::shared_ptr<UIColor>>& colors) {
    std::string text;
    for (const auto& color : colors) {
        if (!text.empty()) text += ",";
        text += UIColorOvPreferences::ovp_hexStringFromColor(color, true);
    }
    return text;
}

std::shared_ptr<UIPreviewAction> OvPPreviewSupport::action(std::string title, UIPreviewActionStyle style,
                                                           std::function<void()> run) {
    // The handler owns `run` and all it captures, so a callback that must not keep its page alive
    // has to capture it weakly.
    return UIPreviewAction::actionWithTitle(std::move(title), style,
                                            [run = std::move(run)](const auto&, const auto&) { run(); });
}

}  // namespace ovp
