// PreviewEvents: see the header.
#include "tools/ovp/preview/PreviewEvents.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/prefs/pages/PSListController.h"
#include "platform/ui/tables/NSIndexPath.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/host/UIGestureHost.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "platform/ui/navigation/UIPreviewAction.h"
#include "platform/ui/host/UIPreviewHost.h"
#include "platform/ui/controls/UISegmentedControl.h"
#include "platform/ui/controls/UISlider.h"
#include "platform/ui/controls/UISwitch.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/tables/UITableViewCell.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/text/NSAttributedString.h"
#include "tools/ovp/preview/PreviewCellEvents.h"
#include "tools/ovp/preview/PreviewScreen.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

// Gives nothing both for a missing field and for one of another type; 2.0 is a floating-point
// number in JSON terms and is refused, while 2 is accepted. Callers still have to check the range.
std::optional<int64_t> integerField(const json& event, const char* name) {
    auto found = event.find(name);
    if (found == event.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int64_t>();
}

// The numbers appear as the event gave them: section 0 and row 2 read "row 2 of group 0".
std::string rowName(int64_t section, int64_t row) {
    return "row " + std::to_string(row) + " of group " + std::to_string(section);
}

// A marker from replaceText, which does not know the row: the text event swaps it for a message
// that names the row.
constexpr const char* kRefused = "refused";

// Taps into the field, selects and deletes what is there and types the new text, as a person at
// the device would; a row's field is then left (ending the edit stores it), an alert's stays for
// its action. One deletion of the whole text, not one per character: each of those would walk
// the text again.
std::string replaceText(UITextField& field, const std::string& typed, bool endEditing) {
    // The length is checked before the tap, so a text that is too long leaves the field untouched.
    if (typed.size() > PreviewEvents::kMaximumTextBytes) return "the text is too long";
    if (!field.hostTap()) return kRefused;
    if (!field.text().empty()) {
        // Selection ranges count UTF-16 units, so the byte size of the string would reach too far
        // for non-ASCII text.
        field.setSelectedRange({0, NSAttributedString::utf16Length(field.text())});
        field.hostDeleteBackward();
    }
    // An empty new text skips the typing, which leaves the field cleared.
    if (!typed.empty()) field.hostTypeText(typed);
    if (endEditing) field.hostEndEditing();
    return "";
}

}  // namespace

// Returns an empty string when the act was done, otherwise one line saying why not. The order of
// the checks is the rule for who gets the touch: a shown peek first, then an alert, then the
// navigation bar, and only then the rows. Moving a branch up would let a touch reach something
// that is covered.
std::string PreviewEvents::apply(UINavigationController& navigation, const json& event) {
    if (!event.is_object()) return "an event is a JSON object";
    auto typeField = event.find("type");
    if (typeField == event.end() || !typeField->is_string()) return "the event has no \"type\"";
    const std::string type = typeField->get<std::string>();

    // A peek (the preview a firm press shows) takes the next touch: harder, lift, or an action.
    if (UIPreviewHost::currentPreview()) {
        // Every path in this block returns, so no other event gets past a shown peek.
        if (type == "peekPop") return UIPreviewHost::pressHarder() ? "" : "the peek could not open";
        if (type == "peekRelease") return UIPreviewHost::release() ? "" : "no peek is shown";
        if (type == "peekAction") {
            auto index = integerField(event, "index");
            const auto actions = UIPreviewHost::previewActions();
            // The sign is tested before the cast to size_t, which would turn -1 into a huge
            // number. With two actions, 0 and 1 are valid and 2 is refused.
            if (!index || *index < 0 || static_cast<size_t>(*index) >= actions.size()) return "no such preview action";
            return UIPreviewHost::choosePreviewAction(actions[static_cast<size_t>(*index)]) ? ""
                                                                                          : "the preview action was refused";
        }
        return "a preview is shown: press harder, lift or choose one of its actions first";
    }
    // Named here so that these known types get a fitting answer instead of being called unknown
    // further down.
    if (type == "peekPop" || type == "peekRelease" || type == "peekAction") return "no preview is shown";

    auto alert = PreviewScreen::presentedAlert(navigation);
    if (type == "alertText") {
        if (!alert) return "no alert is shown";
        auto index = integerField(event, "index");
        const auto fields = alert->textFields();
        if (!index || *index < 0 || static_cast<size_t>(*index) >= fields.size()) return "no such alert text field";
        auto text = event.find("text");
        if (text == event.end() || !text->is_string()) return "a text event needs a string \"text\"";
        // Passing false keeps the edit open, since choosing an alert action comes next.
        return replaceText(*fields[static_cast<size_t>(*index)], text->get<std::string>(), false);
    }
    if (type == "alert") {
        if (!alert) return "no alert is shown";
        auto index = integerField(event, "index");
        const auto& actions = alert->actions();
        if (!index || *index < 0 || static_cast<size_t>(*index) >= actions.size()) return "no such alert action";
        return alert->hostChooseAction(actions[static_cast<size_t>(*index)]) ? "" : "the alert action is disabled";
    }
    // A modal dialog takes every touch, as on the device.
    if (alert) return "an alert is shown: choose one of its actions first";

    if (type == "back") {
        // With fewer than two controllers on the stack there is no page to go back to.
        if (navigation.viewControllers().size() < 2) return "this is the first page";
        auto top = navigation.topViewController();
        if (top && top->navigationItem()->hidesBackButton()) return "the page hides its back button";
        navigation.popViewControllerAnimated(true);
        return "";
    }
    if (type == "bar") {
        auto top = navigation.topViewController();
        if (!top) return "no page is shown";
        auto index = integerField(event, "index");
        // A missing side means right, and so does any text other than "left".
        const bool left = event.value("side", std::string("right")) == "left";
        const auto& items = left ? top->navigationItem()->leftBarButtonItems() : top->navigationItem()->rightBarButtonItems();
        if (!index || *index < 0 || static_cast<size_t>(*index) >= items.size()) return "no such bar button";
        return items[static_cast<size_t>(*index)]->hostPress() ? "" : "the bar button is disabled";
    }

    static constexpr const char* kRowTypes[] = {"tap", "switch", "slider", "segment", "text", "longPress", "firmPress"};
    // The type is checked before the row is looked up, so a misspelt type is reported as such and
    // not as a missing row. A new row event must be added to kRowTypes or to
    // PreviewCellEvents::handles, or it never reaches its branch.
    if (std::find(std::begin(kRowTypes), std::end(kRowTypes), type) == std::end(kRowTypes) &&
        !PreviewCellEvents::handles(type)) {
        return "unknown event type \"" + type + "\"";
    }
    auto section = integerField(event, "section");
    auto row = integerField(event, "row");
    if (!section || !row) return "the event names no row (\"section\" and \"row\")";
    // The row comes first here and the section second, the reverse of rowName.
    auto indexPath = NSIndexPath::indexPathForRow(*row, *section);
    auto cell = PreviewScreen::cellAt(navigation, indexPath);
    if (!cell) return "there is no " + rowName(*section, *row) + " on the page";
    // Built once for the branches below, which return it when the control or table turns the touch
    // down.
    const std::string refused = "the " + rowName(*section, *row) + " does not take that touch (disabled)";
    if (PreviewCellEvents::handles(type)) return PreviewCellEvents::apply(type, cell, event, rowName(*section, *row));

    if (type == "tap") {
        auto page = PreviewScreen::topPage(navigation);
        // A tap goes to the table and not to the cell, so it takes the table's own path for
        // choosing a row.
        return page->table()->hostTapRow(indexPath) ? "" : refused;
    }
    if (type == "switch") {
        auto toggle = PreviewScreen::controlOf<UISwitch>(cell);
        if (!toggle) return "the " + rowName(*section, *row) + " has no switch";
        return toggle->hostFlip() ? "" : refused;
    }
    if (type == "slider") {
        auto slider = PreviewScreen::controlOf<UISlider>(cell);
        if (!slider) return "the " + rowName(*section, *row) + " has no slider";
        auto value = event.find("value");
        // The type test comes first because reading a non-number as a double throws.
        if (value == event.end() || !value->is_number() || !std::isfinite(value->get<double>())) {
            return "a slider event needs a number \"value\"";
        }
        return slider->hostMoveTo(value->get<float>()) ? "" : refused;
    }
    if (type == "segment") {
        auto segments = PreviewScreen::controlOf<UISegmentedControl>(cell);
        if (!segments) return "the " + rowName(*section, *row) + " has no segments";
        auto index = integerField(event, "index");
        // The segment count is compared as a signed number, so no cast is needed, and an index
        // equal to the count is refused.
        if (!index || *index < 0 || *index >= segments->numberOfSegments()) return "no such segment";
        return segments->hostSelectSegment(*index) ? "" : refused;
    }
    if (type == "text") {
        auto field = PreviewScreen::controlOf<UITextField>(cell);
        if (!field) return "the " + rowName(*section, *row) + " has no text field";
        auto text = event.find("text");
        if (text == event.end() || !text->is_string()) return "a text event needs a string \"text\"";
        // Passing true ends the edit, which is what stores a row's value; an alert's field is left
        // open instead.
        const std::string answer = replaceText(*field, text->get<std::string>(), true);
        return answer == kRefused ? refused : answer;
    }
    if (type == "longPress" || type == "firmPress") {
        const CGRect bounds = cell->bounds();
        // The touch lands in the middle of the cell, in the cell's own coordinates.
        const CGPoint centre{bounds.midX(), bounds.midY()};
        if (type == "longPress") return UIGestureHost::performLongPress(cell, centre, kLongPressSeconds) ? "" : refused;
        // A firm press peeks when the row has a preview registration; otherwise its force
        // reaches the row's gesture recognisers, as on a pressure-sensitive screen.
        if (UIPreviewHost::firmPress(cell, centre)) return "";
        return UIGestureHost::performPress(cell, centre, {0.5, 2.0, 4.0, 6.0}, 6.67) ? "" : refused;
    }
    // Reached only by a type that is listed in kRowTypes but has no branch above.
    return "unknown event type \"" + type + "\"";
}

}  // namespace ovp::preview
