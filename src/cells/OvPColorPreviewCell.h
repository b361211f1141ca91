// OvPColorPreviewCell: a row whose title is a colour string: instead of the text it shows the
// colour as a rounded swatch (the accessory view, tag 199, grey 2-point border).
// isLightColor: tells light colours (perceived brightness at least 128 of 255, alpha over
// 0.5) from dark ones.
// Threads: the main thread.
#pragma once

#include <memory>

#include "platform/prefs/cells/PSTableCell.h"

namespace ovp {

class UIColor;

class OvPColorPreviewCell : public PSTableCell {
    OVP_CLASS(OvPColorPreviewCell, PSTableCell)
public:
    static constexpr int64_t kSwatchTag = 199;

    OvPColorPreviewCell() = default;

    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    using PSTableCell::initWithStyle;
    std::shared_ptr<UIView> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    void setColorPreview();
    // Recolours the swatch from the title text.
    void refreshCellWithContentsOfSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    static bool isLightColor(const std::shared_ptr<UIColor>& color);

    // The swatch's colour (from the title).
    std::shared_ptr<UIColor> swatchColor() const;

private:
    void colourSwatch();
};

}  // namespace ovp
