// What the library's list item pages add to their rows (see PreviewListPages.h).
#include "tools/ovp/preview/PreviewListPages.h"

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/tables/UITableViewCell.h"
#include "platform/ui/views/CALayer.h"
#include "src/pages/OvListColorsController.h"
#include "tools/ovp/preview/PreviewCells.h"

namespace ovp::preview {

// Reports the colour swatch that a row of the colour choice list carries, as one JSON object. A
// row qualifies when its page is an OvListColorsController and its cell's accessory view has the
// swatch's tag; a null cell, another page or another accessory gives null, so the caller can tell
// "no swatch" from a swatch with empty values.
nlohmann::ordered_json PreviewListPages::draws(PSListController& page, const std::shared_ptr<UITableViewCell>& cell) {
    if (!dynamic_cast<OvListColorsController*>(&page) || !cell) return nullptr;
    auto swatch = cell->accessoryView();
    if (!swatch || swatch->tag() != OvListColorsController::kSwatchTag) return nullptr;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["kind"] = "choiceSwatch";
    auto color = swatch->backgroundColor();
    out["color"] = PreviewCells::hex(color);
    // Without a background colour the alpha is written as 0.0, so the field stays a number.
    out["alpha"] = color ? color->alpha() : 0.0;
    out["light"] = OvListColorsController::isLightColor(color);
    out["width"] = swatch->frame().width();
    out["height"] = swatch->frame().height();
    auto layer = swatch->layer();
    out["radius"] = layer ? layer->cornerRadius() : 0.0;
    out["borderWidth"] = layer ? layer->borderWidth() : 0.0;
    out["borderColor"] = PreviewCells::hex(layer ? layer->borderColor() : nullptr);
    return out;
}

}  // namespace ovp::preview
