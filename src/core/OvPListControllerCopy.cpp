// OvPListController(Copy): the "Copy To" sheet and the copy itself (see the header).
#include "src/core/OvPListControllerCopy.h"

#include <algorithm>
#include <vector>

#include "platform/prefs/cells/PSTableCell.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/gestures/UIGestureRecognizer.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/navigation/UIPopoverPresentationController.h"
#include "platform/ui/views/UIView.h"
#include "src/core/OvPCopyKeyConverter.h"

namespace ovp {
namespace {

// Copies row values onto keys with another number, starting from a bar button or a long press.
// Both routes meet in copyAlertForSpecifier, whose sheet has one action for each destination;
// choosing one goes through chooseDestination to copyToDestination, which does the writing. A null
// row travels the whole way and means every row of the page. The selectors are attached by a
// static initializer, so other code can reach these functions by name alone.
[[maybe_unused]] const bool kRegistered = [] {
    using C = OvPListControllerCopy;
    category<OvPListController>()
        .method("copyToPressed:",
                [](OvPListController& page, const Value& sender) {
                    C::copyToPressed(page, sender.objectAs<UIBarButtonItem>());
                })
        .method("longPressed:",
                [](OvPListController& page, const Value& gesture) { C::longPressed(page, gesture.objectAs<Object>()); })
        .method("copyAlertForSpecifier:", [](OvPListController& page, const Value& row) {
            C::copyAlertForSpecifier(page, row.objectAs<PSSpecifier>());
        });
    return true;
}();

// Returns a copy, so callers can walk the destinations without holding on to the specifier's
// value. A missing specifier and a property that is not a dictionary both give nothing.
std::optional<Dictionary> destinationsOf(OvPListController& page) {
    auto own = page.specifier();
    if (!own) return std::nullopt;
    const Value destinations = own->propertyForKey(OvPListControllerCopy::kDestinationsKey);
    if (const Dictionary* dictionary = destinations.asDictionary()) return *dictionary;
    return std::nullopt;
}

// Destinations arrive as text or as numbers; both name the number that replaces the digits.
std::string destinationText(const Value& destination) { return destination.stringValue(); }

}  // namespace

// Passes no row, which widens the copy to the whole page, and no view, since the button is the
// anchor.
void OvPListControllerCopy::copyToPressed(OvPListController& page, const std::shared_ptr<UIBarButtonItem>& sender) {
    copyAlertForSpecifier(page, nullptr, sender, nullptr);
}

// The gesture arrives as a plain object from the runtime call, so anything that is not a
// recognizer, null included, is dropped by the cast.
void OvPListControllerCopy::longPressed(OvPListController& page, const std::shared_ptr<Object>& gesture) {
    auto recognizer = std::dynamic_pointer_cast<UIGestureRecognizer>(gesture);
    if (!recognizer) return;
    // A press reports began, changed and ended; the sheet opens once, when it begins.
    if (recognizer->state() != UIGestureRecognizerState::Began) return;
    // The row is read from the cell at the moment of the press, so a reused cell offers the row it
    // shows now and not the one it had when the gesture was attached.
    auto cell = std::dynamic_pointer_cast<PSTableCell>(recognizer->view());
    if (!cell || !cell->specifier()) return;
    copyAlertForSpecifier(page, cell->specifier(), nullptr, cell);
}

void OvPListControllerCopy::copyAlertForSpecifier(OvPListController& page, const std::shared_ptr<PSSpecifier>& row,
                                                  const std::shared_ptr<UIBarButtonItem>& barButton,
                                                  const std::shared_ptr<UIView>& sourceView) {
    auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, "Copy To",
                                                             UIAlertControllerStyle::ActionSheet);
    const std::optional<Dictionary> destinations = destinationsOf(page);
    // Without destinations the sheet built above is discarded and nothing is presented.
    if (!destinations) return;
    // The page presents the sheet and the sheet holds these handlers, so a strong page here could
    // keep both alive.
    std::weak_ptr<OvPListController> weakPage =
        std::static_pointer_cast<OvPListController>(page.shared_from_this());
    for (const auto& [title, destination] : *destinations) {
        std::string number = destinationText(destination);
        // The handler owns the row and the number, so both are still there when the user finally
        // chooses. Null stays null and keeps its meaning.
        sheet->addAction(UIAlertAction::actionWithTitle(
            title, UIAlertActionStyle::Default, [weakPage, row, number](const std::shared_ptr<UIAlertAction>&) {
                if (auto target = weakPage.lock()) chooseDestination(*target, row, number);
            }));
    }
    sheet->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel));
    // Large screens show a sheet as a popover, which must point at something.
    auto popover = sheet->popoverPresentationController();
    if (barButton) {
        popover->setBarButtonItem(barButton);
    } else {
        auto anchor = sourceView ? sourceView : page.view();
        popover->setSourceView(anchor);
        if (anchor) popover->setSourceRect(anchor->bounds());
    }
    page.presentViewController(sheet, true);
}

// With destinations "1", "2" and "-1", choosing "-1" copies to 1 and then to 2. Each is a complete
// copy, with its own file read and its own save.
void OvPListControllerCopy::chooseDestination(OvPListController& page, const std::shared_ptr<PSSpecifier>& row,
                                              const std::string& destination) {
    if (destination != kEveryOtherDestination) return copyToDestination(page, row, destination);
    const std::optional<Dictionary> destinations = destinationsOf(page);
    if (!destinations) return;
    std::vector<std::string> others;
    for (const auto& [title, value] : *destinations) {
        std::string number = destinationText(value);
        // The marker itself is left out, or the loop below would try to copy onto a number "-1".
        if (number != kEveryOtherDestination) others.push_back(std::move(number));
    }
    for (const auto& number : others) copyToDestination(page, row, number);
}

// Rows are gathered, the file is read, converted keys are set in turn, and only then come the save
// and the notifications. Values are always read under the source row's own key, so the rows
// themselves keep their settings.
void OvPListControllerCopy::copyToDestination(OvPListController& page, const std::shared_ptr<PSSpecifier>& row,
                                              const std::string& destination) {
    PSSpecifierArray rows;
    if (row) {
        rows.push_back(row);
    } else {
        rows = page.specifiers();
    }
    // Read the file first, as a row write does: what the tweak wrote meanwhile stays.
    page.reloadSettings();
    // Keeps first-seen order without repeats: three rows that share one notification name leave a
    // single entry. Values that are not text are ignored.
    std::vector<std::string> names;
    auto addName = [&](const Value& name) {
        if (!name.isString()) return;
        if (std::find(names.begin(), names.end(), *name.asString()) == names.end()) names.push_back(*name.asString());
    };
    for (const auto& source : rows) {
        if (!source) continue;
        const Value key = source->propertyForKey(PSKeyNameKey);
        if (!key.isString()) continue;
        auto converted = OvPCopyKeyConverter::keyForKey(*key.asString(), destination);
        // A key the converter cannot map is skipped before its notification is looked at, so a row
        // that copies nothing announces nothing.
        if (!converted) continue;
        Value value = page.settings().get(*key.asString());
        // A row the user never changed has no stored value, so its default is copied instead.
        if (value.isNull()) value = page.defaultValueForSpecifier(source);
        // An absent value removes the destination key.
        page.setPreferenceValue(value, *converted, false);
        // The property may hold one name or an array of names, and both end up in the same list.
        const Value notification = source->propertyForKey("PostNotification");
        if (const Array* list = notification.asArray()) {
            for (const Value& name : *list) addName(name);
        } else {
            addName(notification);
        }
    }
    page.save();
    // Queued after the save, so that a listener that rereads the file on the notification finds
    // the copied values.
    for (const auto& name : names) page.queueNotificationIfNecessary(name);
}

}  // namespace ovp
