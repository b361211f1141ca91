// PreviewColorCells: see the header. Hand-written: the colour component is not a Debian package.
#include "tools/ovp/preview/PreviewColorCells.h"

#include "platform/prefs/cells/PSTableCell.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UILabel.h"
#include "src/previews/OvPPreviewSupport.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {

// A colour row: the row's target once shown, forwarding reads and writes to the page.
class PreviewColorDisplayCell : public PSTableCell {
    OVP_CLASS(PreviewColorDisplayCell, PSTableCell)
public:
    static constexpr CGFloat kSwatchSize = 24;

    // Puts this cell between the row and its page. The order matters: the page is remembered
    // before the specifier's target is replaced, and the swatch is painted last, once the base
    // class has refreshed the cell for the new row.
    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override {
        if (specifier) {
            // The page that answered for the row before (a reused cell hands on its own page).
            auto target = specifier->target();
            // When the target is already a cell of this kind, its page is taken instead, so cells
            // never chain to one another. If that page is gone the lock gives null, and the next
            // line leaves page_ as it was.
            if (auto cell = std::dynamic_pointer_cast<PreviewColorDisplayCell>(target)) target = cell->page_.lock();
            if (target && target.get() != this) page_ = target;
            specifier->setTarget(shared_from_this());
        }
        PSTableCell::refreshCellContentsWithSpecifier(specifier);
        auto swatch = accessoryView();
        // The swatch is made once per cell. A reused cell keeps its view and only has it repainted
        // below. The corner radius is a quarter of the side, 24 / 4 = 6.
        if (!swatch) {
            swatch = UIView::make<UIView>(CGRect{{0, 0}, {kSwatchSize, kSwatchSize}});
            swatch->layer()->setCornerRadius(kSwatchSize / 4);
            swatch->layer()->setBorderWidth(1);
            swatch->layer()->setBorderColor(UIColor::lightGrayColor());
            setAccessoryView(swatch);
        }
        const auto colors = shownColors();
        // Setting null for an empty list matters on reuse, because the colour of the row shown
        // before would otherwise stay.
        swatch->setBackgroundColor(colors.empty() ? nullptr : colors.front());
    }

    // The page is held weakly, so it may be gone by the time the row is read. Then, or if the page
    // lacks the selector, the answer is an empty Value; a write in the same state is dropped
    // silently.
    Value readPreferenceValue(const Value& row) {
        auto page = page_.lock();
        return page && page->respondsToSelector("readPreferenceValue:") ? page->performSelector("readPreferenceValue:", row)
                                                                        : Value();
    }
    void setPreferenceValue(const Value& value, const Value& row) {
        auto page = page_.lock();
        if (page && page->respondsToSelector("setPreferenceValue:specifier:")) {
            page->performSelector("setPreferenceValue:specifier:", value, row);
        }
    }

protected:
    std::string valueText() const { return value().isString() ? *value().asString() : std::string(); }
    virtual std::vector<std::shared_ptr<UIColor>> shownColors() const {
        const std::string text = valueText();
        // The text is validated before it is parsed, so an unset row or malformed text gives no
        // colour at all.
        if (text.empty() || !UIColorOvPreferences::ovp_isValidHexString(text)) return {};
        return {UIColorOvPreferences::ovp_colorFromHexString(text)};
    }

private:
    WeakRef<Object> page_;
};

// These are the selectors the cell itself performs on the page, so code that sends them to the
// row's target works the same whether it finds the cell or the page.
OVP_DEFINE_CLASS(PreviewColorDisplayCell) {
    builder.method("readPreferenceValue:", OVP_IMPL(readPreferenceValue))
        .method("setPreferenceValue:specifier:", OVP_IMPL(setPreferenceValue));
}

class OvColorDisplayCell : public PreviewColorDisplayCell {
    OVP_CLASS(OvColorDisplayCell, PreviewColorDisplayCell)
public:
    Value previewColor() const {
        const auto colors = shownColors();
        return colors.empty() ? Value() : Value(std::static_pointer_cast<Object>(colors.front()));
    }
};

OVP_DEFINE_CLASS(OvColorDisplayCell) { builder.method("previewColor", OVP_IMPL(previewColor)); }

class OvGradientDisplayCell : public PreviewColorDisplayCell {
    OVP_CLASS(OvGradientDisplayCell, PreviewColorDisplayCell)
public:
    // Unlike previewColor, which gives an empty Value when there is no colour, this gives an empty
    // array.
    Value previewColors() const {
        Array list;
        for (const auto& color : shownColors()) list.emplace_back(std::static_pointer_cast<Object>(color));
        return Value(std::move(list));
    }

protected:
    // The inherited refresh paints only the front colour, so a row whose text yields red and blue
    // has a red swatch, while previewColors lists both.
    std::vector<std::shared_ptr<UIColor>> shownColors() const override {
        return OvPPreviewSupport::gradientColors(valueText());
    }
};

OVP_DEFINE_CLASS(OvGradientDisplayCell) { builder.method("previewColors", OVP_IMPL(previewColors)); }

namespace preview {

void PreviewColorCells::install() {
    Class::of<OvColorDisplayCell>();
    Class::of<OvGradientDisplayCell>();
}

}  // namespace preview
}  // namespace ovp
