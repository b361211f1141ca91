// The page of choices of a link-list row (see PSListItemsController.h).
#include "platform/prefs/pages/PSListItemsController.h"

#include "platform/prefs/specifiers/PSKeys.h"

namespace ovp {

// Builds a page of choices from the row held by specifier() and writes the picked value back to
// that row. specifiers() hands out the loaded list or builds a new one; itemsFromDataSource
// refreshes the row's lists and then continues through itemsFromParent. The selection is not
// stored on the page: checkedIndex asks the row's getter when a cell is made, so listItemSelected
// has to store the value before it reloads.
OVP_DEFINE_CLASS(PSListItemsController) {
    builder.method("itemsFromParent", OVP_IMPL(itemsFromParent))
        .method("itemsFromDataSource", OVP_IMPL(itemsFromDataSource))
        .method("listItemSelected:", OVP_IMPL(listItemSelected))
        .property("textColor", OVP_IMPL(textColor), OVP_IMPL(setTextColor));
}

PSSpecifierArray PSListItemsController::specifiers() {
    OVP_REPLACEABLE(PSSpecifierArray, "specifiers");
    if (!loadedSpecifiers().empty()) return loadedSpecifiers();
    auto row = specifier();
    if (!row) return {};
    // The values selector alone decides: a row that names just a titles selector is built from the
    // lists it already holds.
    return row->propertyForKey(PSValuesDataSourceKey).isString() ? itemsFromDataSource() : itemsFromParent();
}

PSSpecifierArray PSListItemsController::itemsFromParent() {
    auto row = specifier();
    if (!row) return {};
    auto self = std::static_pointer_cast<PSListItemsController>(shared_from_this());
    PSSpecifierArray items;
    auto group = PSSpecifier::emptyGroupSpecifier();
    const Value& message = row->propertyForKey(PSStaticTextMessageKey);
    if (message.isString()) group->setProperty(message, PSFooterTextGroupKey);
    items.push_back(group);
    const Array& values = row->values();
    const Array& titles = row->titles();
    for (size_t index = 0; index < values.size(); ++index) {
        // Titles may be fewer than values: with values 1, 2, 3 and two titles, the third item is
        // titled by the text of its value.
        std::string title = index < titles.size() ? titles[index].stringValue() : values[index].stringValue();
        // The empty setter and getter keep the item from storing anything itself; the choice goes
        // through the row in listItemSelected.
        auto item = PSSpecifier::preferenceSpecifierNamed(title, self, "", "", nullptr, PSListItemCell, nullptr);
        item->setProperty(values[index], PSValueKey);
        items.push_back(item);
    }
    return items;
}

PSSpecifierArray PSListItemsController::itemsFromDataSource() {
    // The answer is not needed: when the load gives no array, the row keeps its earlier lists and
    // the items come from those.
    if (auto row = specifier()) row->loadValuesAndTitlesFromDataSource();
    return itemsFromParent();
}

Value PSListItemsController::currentValue() {
    auto row = specifier();
    return row ? row->performGetter() : Value();
}

std::optional<size_t> PSListItemsController::checkedIndex() {
    auto row = specifier();
    if (!row) return std::nullopt;
    // Equal values resolve to the first: for values 1, 2, 2 and current value 2 this gives 1, so
    // the third item stays unchecked.
    return row->indexOfValue(currentValue());
}

std::shared_ptr<UITableViewCell> PSListItemsController::cellForRowAtIndexPath(
    UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
    auto cell = PSListController::cellForRowAtIndexPath(tableView, indexPath);
    auto item = specifierAtIndexPath(indexPath);
    if (auto listCell = std::dynamic_pointer_cast<PSTableCell>(cell); listCell && item && item->cellType() == PSListItemCell) {
        // Items stand in the order of the row's values, so the position tells two equal values apart.
        auto checked = checkedIndex();
        listCell->setChecked(checked && indexPath->section() == 0 && static_cast<size_t>(indexPath->row()) == *checked);
    }
    return cell;
}

void PSListItemsController::listItemSelected(const std::shared_ptr<NSIndexPath>& indexPath) {
    auto item = specifierAtIndexPath(indexPath);
    auto row = specifier();
    if (!item || !row) return;
    // The setter runs before the reload because the new checkmark is worked out from the getter.
    row->performSetterWithValue(item->propertyForKey(PSValueKey));
    reload();
    if (auto parent = std::dynamic_pointer_cast<PSListController>(parentController())) parent->reloadSpecifier(row);
}

void PSListItemsController::handleTapOnSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier || specifier->cellType() != PSListItemCell) return PSListController::handleTapOnSpecifier(specifier);
    if (auto path = indexPathForSpecifier(specifier)) listItemSelected(path);
}

}  // namespace ovp
