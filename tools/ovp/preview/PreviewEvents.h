// PreviewEvents: a user's act from the preview page, applied to the toolkit's models through
// the host operations a finger on a device would use (UITableView::hostTapRow, UISwitch::hostFlip,
// UISlider::hostMoveTo, UITextField typing, UIAlertController::hostChooseAction, ...).
//
// An event is a JSON object with a "type" ("tap", "switch", "slider", "segment", "text",
// "alert", "alertText", "back", "bar", "longPress", "firmPress", and for the peek a firm press shows
// "peekPop", "peekRelease", "peekAction"; the library's cells add "accessoryKey", "datePicked" and
// "dateDone", see PreviewCellEvents) and the fields that type needs: "section" and "row"
// for a row, "value" for a slider, "index" for a segment, alert, preview action or bar item,
// "side" ("left"/"right") for a bar item, "text" for a text row or an alert's text field.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ovp {
class UINavigationController;
}

namespace ovp::preview {

class PreviewEvents {
public:
    // Seconds a long press holds the finger down (longer than the platform's 0.5).
    static constexpr double kLongPressSeconds = 0.6;
    // Longest text typed in one event.
    static constexpr size_t kMaximumTextBytes = 64 * 1024;

    // "" when the act was done; otherwise one line saying why not.
    static std::string apply(UINavigationController& navigation, const nlohmann::json& event);
};

}  // namespace ovp::preview
