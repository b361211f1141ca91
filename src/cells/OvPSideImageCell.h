// OvPSideImageCell: an ordinary row (title on the left) with the row's picture at its right
// edge, as tall as the row's `height` and as wide as the picture's proportions make it. The
// picture comes from the same sources and in the same kinds as OvPImageCell's; a tap always
// picks a new picture.
//
// Thread: main queue only.
#pragma once

#include "src/cells/OvPImageCell.h"

namespace ovp {

class OvPSideImageCell : public OvPImageCell {
    OVP_CLASS(OvPSideImageCell, OvPImageCell)
public:
    OvPSideImageCell() = default;

    using OvPImageCell::initWithStyle;
    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    void layoutSubviews() override;
    // Sizes the side picture: the row's height, the picture's aspect ratio.
    void applyAccessoryBounds();
};

}  // namespace ovp
