// OvListColorsController: the list-of-choices page for choices that are colours. Each item's
// title is a colour string, and its cell carries a swatch of that colour as its accessory view:
// a rounded, grey-bordered 58 x 29 view tagged 199, made once per cell, so that a cell the
// table reuses keeps its one swatch and only takes the new colour. A title that is not a colour
// string shows the colour reader's opaque red. Tint, preview actions and the rest are those of
// OvListItemsController.
//
// Thread: main only.
#pragma once

#include <memory>

#include "platform/ui/drawing/UIColor.h"
#include "src/pages/OvListItemsController.h"

namespace ovp {

class OvListColorsController : public OvListItemsController {
    OVP_CLASS(OvListColorsController, OvListItemsController)
public:
    static constexpr int64_t kSwatchTag = 199;
    static constexpr double kSwatchWidth = 58;
    static constexpr double kSwatchHeight = 29;
    static constexpr double kSwatchBorderWidth = 2;

    OvListColorsController() = default;

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override;

    // isLightColor: the weighted brightness ((r*255)*299 + (g*255)*587 + (b*255)*114) / 1000
    // is at least 128 and the alpha is above 0.5 (components 0 for a colour without RGB form).
    static bool isLightColor(const std::shared_ptr<UIColor>& color);
};

}  // namespace ovp
