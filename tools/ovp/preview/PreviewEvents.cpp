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
#include "tools/ovp/preview/PreviewPresented.h"
#include "platform/ui/text/NSAttributedString.h"
#include "tools/ovp/preview/PreviewCellEvents.h"
#include "tools/ovp/preview/PreviewHeaderViews.h"
#include "tools/ovp/preview/PreviewImagePage.h"
#include "tools/ovp/preview/PreviewDeletion.h"
#include "tools/ovp/preview/PreviewScreen.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

// Gives nothing for a missing field or any value not stored as an integer: 2 is accepted, 2.0 and
// "2" are not. The sign is left for the caller to check.
std::optional<int64_t> integerField(const json& event, const char* name) {
    auto found = event.find(name);
    if (found == event.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int64_t>();
}

// The event's "index" when it names one of `count` things.
std::optional<size_t> indexField(const json& event, size_t count) {
    auto index = integerField(event, "index");
    // The negative test must come before the cast, which would turn -1 into a huge number. With a
    // count of 3, the indexes 0 to 2 pass; with a count of 0 none does.
    if (!index || *index < 0 || static_cast<uint64_t>(*index) >= count) return std::nullopt;
    return static_cast<size_t>(*index);
}

EventResult refuse(std::string why) { return EventResult::refused(std::move(why)); }
EventResult doneOr(bool succeeded, std::string whyNot) { return EventResult::doneIf(succeeded, std::move(whyNot)); }

std::string rowName(int64_t section, int64_t row) {
    return "row " + std::to_string(row) + " of group " + std::to_string(section);
}

// Taps into the field, selects and deletes what is there and types the new text, as a person at
// the device would; a row's field is then left (ending the edit stores it), an alert's stays for
// its action. One deletion of the whole text, not one per character: each of those would walk
// the text again.
EventResult replaceText(UITextField& field, const std::string& typed, bool endEditing, const std::string& refused) {
    // The length is checked before the tap, so a text that is too long leaves the field untouched
    // and unfocused. The limit counts bytes, not characters.
    if (typed.size() > PreviewEvents::kMaximumTextBytes) return refuse("the text is too long");
    if (!field.hostTap()) return refuse(refused);
    if (!field.text().empty()) {
        // The selection is measured in UTF-16 units, not in the bytes of the string: "é" is two
        // bytes in UTF-8 but one unit, so size() would reach past the end of the text.
        field.setSelectedRange({0, NSAttributedString::utf16Length(field.text())});
        field.hostDeleteBackward();
    }
    // Typing an empty text is valid and simply leaves the field cleared.
    if (!typed.empty()) field.hostTypeText(typed);
    if (endEditing) field.hostEndEditing();
    return EventResult::done();
}

}  // namespace

// Works from the topmost layer down: a peek, then whatever is presented, then an alert, then the
// page's bars and header, and last its rows. Each layer either answers the event, refuses it or
// lets it fall through, so a new event type has to be placed at the layer that may receive it.
EventResult PreviewEvents::apply(UINavigationController& navigation, const json& event) {
    // The field lookups below rely on this, since value() throws on JSON that is not an object.
    if (!event.is_object()) return refuse("an event is a JSON object");
    auto typeField = event.find("type");
    if (typeField == event.end() || !typeField->is_string()) return refuse("the event has no \"type\"");
    const std::string type = typeField->get<std::string>();

    // A peek (the preview a firm press shows) takes the next touch: harder, lift, or an action.
    if (UIPreviewHost::currentPreview()) {
        if (type == "peekPop") return doneOr(UIPreviewHost::pressHarder(), "the peek could not open");
        if (type == "peekRelease") return doneOr(UIPreviewHost::release(), "no peek is shown");
        if (type == "peekAction") {
            const auto actions = UIPreviewHost::previewActions();
            auto index = indexField(event, actions.size());
            if (!index) return refuse("no such preview action");
            return doneOr(UIPreviewHost::choosePreviewAction(actions[*index]), "the preview action was refused");
        }
        // Every path through this block returns, so the code below may take it that no peek is
        // shown.
        return refuse("a preview is shown: press harder, lift or choose one of its actions first");
    }
    // Refused here with a fitting reason; otherwise these types would run on to the row checks and
    // be called unknown.
    if (type == "peekPop" || type == "peekRelease" || type == "peekAction") return refuse("no preview is shown");

    // Whatever is presented takes the touches; a presented page leaves its rows to the code below.
    auto presented = PreviewPresented::top(navigation);
    if (presented) {
        // An empty result means that the presented thing does not claim this event, which then
        // carries on below.
        if (auto result = PreviewPresented::apply(presented, event)) return *result;
    } else if (type == "done" || type == "share" || type == "pick" || type == "mail") {
        return refuse("nothing is presented");
    }

    auto alert = PreviewScreen::presentedAlert(navigation);
    // The two alert events are handled before the general refusal below, because they are the only
    // ones that may pass while an alert is up. Both pick their target by index, in the order the
    // alert lists its fields or actions.
    if (type == "alertText") {
        if (!alert) return refuse("no alert is shown");
        const auto fields = alert->textFields();
        auto index = indexField(event, fields.size());
        if (!index) return refuse("no such alert text field");
        auto text = event.find("text");
        if (text == event.end() || !text->is_string()) return refuse("a text event needs a string \"text\"");
        return replaceText(*fields[*index], text->get<std::string>(), false,
                           "the alert text field does not take text");
    }
    if (type == "alert") {
        if (!alert) return refuse("no alert is shown");
        const auto& actions = alert->actions();
        auto index = indexField(event, actions.size());
        if (!index) return refuse("no such alert action");
        return doneOr(alert->hostChooseAction(actions[*index]), "the alert action is disabled");
    }
    // A modal dialog takes every touch, as on the device.
    if (alert) return refuse("an alert is shown: choose one of its actions first");
    // Placed after the alert check, so an alert blocks the image page's events too.
    if (PreviewImagePage::handles(type)) return PreviewImagePage::apply(navigation, event);

    // The stack the shown page is in: a presented one, or the app's.
    auto presentedStack = std::dynamic_pointer_cast<UINavigationController>(presented);
    UINavigationController& stack = presentedStack ? *presentedStack : navigation;
    if (type == "back") {
        // The root page has nothing under it to return to, so a pop needs at least two pages on
        // the stack.
        if (stack.viewControllers().size() < 2) return refuse("this is the first page");
        auto top = stack.topViewController();
        if (top && top->navigationItem()->hidesBackButton()) return refuse("the page hides its back button");
        stack.popViewControllerAnimated(true);
        return EventResult::done();
    }
    if (type == "bar") {
        // A page presented without a navigation controller of its own supplies its bar items
        // itself; in the other cases they come from the top page of the chosen stack.
        auto top = presented && !presentedStack ? presented : stack.topViewController();
        if (!top) return refuse("no page is shown");
        // A missing side means the right, and so does any string other than "left".
        const bool left = event.value("side", std::string("right")) == "left";
        auto item = top->navigationItem();
        const auto& items = left ? item->leftBarButtonItems() : item->rightBarButtonItems();
        auto index = indexField(event, items.size());
        if (!index) return refuse("no such bar button");
        return doneOr(items[*index]->hostPress(), "the bar button is disabled");
    }

    if (type == "header") {
        // Handled ahead of the row code, which insists on a "row" field and a cell; a header event
        // names only its section.
        auto table = PreviewScreen::activeTable(navigation);
        return table ? PreviewHeaderViews::tap(*table, event) : refuse("the page has no table");
    }

    // Checked before the row is looked up, so a misspelt type is reported as such and not as a
    // missing row. A new row type needs an entry here as well as a branch below.
    static constexpr const char* kRowTypes[] = {"tap", "switch", "slider", "segment", "text", "longPress", "firmPress", "delete"};
    if (std::find(std::begin(kRowTypes), std::end(kRowTypes), type) == std::end(kRowTypes) &&
        !PreviewCellEvents::handles(type)) {
        return refuse("unknown event type \"" + type + "\"");
    }
    auto section = integerField(event, "section");
    auto row = integerField(event, "row");
    if (!section || !row) return refuse("the event names no row (\"section\" and \"row\")");
    // The row comes first in this call, although the event and the messages speak of section and
    // row in the other order. Neither number is range-checked here; a path without a cell is
    // refused just below.
    auto indexPath = NSIndexPath::indexPathForRow(*row, *section);
    auto cell = PreviewScreen::cellAt(navigation, indexPath);
    if (!cell) return refuse("there is no " + rowName(*section, *row) + " on the page");
    // Shared by the branches below for a control or row that turns the touch down, for example
    // "the row 2 of group 0 does not take that touch (disabled)".
    const std::string refused = "the " + rowName(*section, *row) + " does not take that touch (disabled)";
    if (PreviewCellEvents::handles(type)) {
        // This handler reports by text: an empty string is success, anything else is the reason
        // for refusal.
        std::string why = PreviewCellEvents::apply(type, cell, event, rowName(*section, *row));
        return why.empty() ? EventResult::done() : EventResult::refused(std::move(why));
    }

    if (type == "tap") {
        return doneOr(PreviewScreen::activeTable(navigation)->hostTapRow(indexPath), refused);
    }
    if (type == "delete") {
        return PreviewDeletion::apply(*PreviewScreen::activeTable(navigation), indexPath, rowName(*section, *row));
    }
    if (type == "switch") {
        auto toggle = PreviewScreen::controlOf<UISwitch>(cell);
        if (!toggle) return refuse("the " + rowName(*section, *row) + " has no switch");
        return doneOr(toggle->hostFlip(), refused);
    }
    if (type == "slider") {
        auto slider = PreviewScreen::controlOf<UISlider>(cell);
        if (!slider) return refuse("the " + rowName(*section, *row) + " has no slider");
        auto value = event.find("value");
        // Whole numbers and fractions both count as numbers here, so 1 and 0.5 are accepted, while
        // "0.5" as a string is refused. The slider's own range is not checked at this point.
        if (value == event.end() || !value->is_number() || !std::isfinite(value->get<double>())) {
            return refuse("a slider event needs a number \"value\"");
        }
        return doneOr(slider->hostMoveTo(value->get<float>()), refused);
    }
    if (type == "segment") {
        auto segments = PreviewScreen::controlOf<UISegmentedControl>(cell);
        if (!segments) return refuse("the " + rowName(*section, *row) + " has no segments");
        auto index = integerField(event, "index");
        // With three segments, 0 to 2 are accepted and 3 is refused before the control is touched.
        if (!index || *index < 0 || *index >= segments->numberOfSegments()) return refuse("no such segment");
        return doneOr(segments->hostSelectSegment(*index), refused);
    }
    if (type == "text") {
        auto field = PreviewScreen::controlOf<UITextField>(cell);
        if (!field) return refuse("the " + rowName(*section, *row) + " has no text field");
        auto text = event.find("text");
        if (text == event.end() || !text->is_string()) return refuse("a text event needs a string \"text\"");
        return replaceText(*field, text->get<std::string>(), true, refused);
    }
    if (type == "longPress" || type == "firmPress") {
        // The finger lands in the middle of the cell, in the cell's own coordinates: bounds of 320
        // by 44 starting at zero give the point (160, 22).
        const CGRect bounds = cell->bounds();
        const CGPoint centre{bounds.midX(), bounds.midY()};
        if (type == "longPress") {
            return doneOr(UIGestureHost::performLongPress(cell, centre, kLongPressSeconds), refused);
        }
        // A firm press peeks when the row has a preview registration; otherwise its force
        // reaches the row's gesture recognisers, as on a pressure-sensitive screen.
        if (UIPreviewHost::firmPress(cell, centre)) return EventResult::done();
        return doneOr(UIGestureHost::performPress(cell, centre, {0.5, 2.0, 4.0, 6.0}, 6.67), refused);
    }
    // Each type in kRowTypes returns in a branch above, so this is reached only when a type is
    // added to that list without a branch of its own.
    return refuse("unknown event type \"" + type + "\"");
}

}  // namespace ovp::preview
