// PreviewHeaderViews: section header views that are more than a title, as the screen JSON
// draws them and as they take a tap: a header holding a button (a foldable section's, such as
// the changelog's) shows the button's title with its mark, font size and shade, and the
// "header" event {section} taps that button, as a finger on the header would.
//
// Main thread only.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "tools/ovp/preview/PreviewEvents.h"

namespace ovp {
class UITableView;
}  // namespace ovp

namespace ovp::preview {

class PreviewHeaderViews {
public:
    // {"text", "fontSize", "bold", "color", "background", "tappable"} of the section's header
    // view; null when the section has none or it shows nothing of its own. The table scrolls
    // to the header when it is not in view (the caller puts it back).
    static nlohmann::json describe(UITableView& table, int64_t section);
    // Taps the button of the section's header view.
    static EventResult tap(UITableView& table, const nlohmann::json& event);
};

}  // namespace ovp::preview
