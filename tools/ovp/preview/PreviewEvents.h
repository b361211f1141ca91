// PreviewEvents: a user's act from the preview page, applied to the toolkit's models through
// the host operations a finger on a device would use (UITableView::hostTapRow, UISwitch::hostFlip,
// UISlider::hostMoveTo, UITextField typing, UIAlertController::hostChooseAction, ...).
//
// An event is a JSON object with a "type" ("tap", "switch", "slider", "segment", "text",
// "alert", "alertText", "back", "bar", "longPress", "firmPress", "delete" (a swipe-to-delete
// confirmed, PreviewDeletion), and for the peek a firm press shows
// "peekPop", "peekRelease", "peekAction"; the library's cells add "accessoryKey", "datePicked" and
// "dateDone", see PreviewCellEvents; "header" taps a foldable section's header, PreviewHeaderViews)
// and the fields that type needs: "section" and "row"
// for a row ("section" alone for a header), "value" for a slider, "index" for a segment, alert, preview action or bar item,
// "side" ("left"/"right") for a bar item, "text" for a text row or an alert's text field. What is
// presented over the page takes its own events ("share", "pick", "mail", "done"; PreviewPresented).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ovp {
class UINavigationController;
}

namespace ovp::preview {

// What became of an event: done, or refused with one line saying why.
class EventResult {
public:
    static EventResult done() { return EventResult(); }
    static EventResult refused(std::string why) { return EventResult(std::move(why)); }
    // Done when `succeeded`, else refused for the reason.
    static EventResult doneIf(bool succeeded, std::string whyNot) {
        return succeeded ? done() : refused(std::move(whyNot));
    }

    bool ok() const { return !refused_; }
    explicit operator bool() const { return ok(); }
    // Empty when done.
    const std::string& reason() const { return reason_; }

private:
    EventResult() = default;
    explicit EventResult(std::string why) : refused_(true), reason_(std::move(why)) {}
    bool refused_ = false;
    std::string reason_;
};

class PreviewEvents {
public:
    // Seconds a long press holds the finger down (longer than the platform's 0.5).
    static constexpr double kLongPressSeconds = 0.6;
    // Longest text typed in one event.
    static constexpr size_t kMaximumTextBytes = 64 * 1024;

    static EventResult apply(UINavigationController& navigation, const nlohmann::json& event);
};

}  // namespace ovp::preview
