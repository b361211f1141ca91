// PreviewListPages: what the library's list item pages add to a row beyond the platform's
// parts, for the row's `draws` in `ovp page --json` and the web preview: the colour choice list's
// swatch (the cell's accessory view tagged 199: its colour, size, corner radius and border), so
// that each colour row shows its one swatch at the row's end.
//
// Main thread only.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace ovp {
class PSListController;
class UITableViewCell;
}  // namespace ovp

namespace ovp::preview {

class PreviewListPages {
public:
    // {"kind": "choiceSwatch", "color", "alpha", "light", "width", "height", "radius",
    //  "borderWidth", "borderColor"}; null for a row that carries no swatch.
    static nlohmann::ordered_json draws(PSListController& page, const std::shared_ptr<UITableViewCell>& cell);
};

}  // namespace ovp::preview
