// A settings page as a table of specifiers (see PSListController.h).
#include "platform/prefs/pages/PSListController.h"

#include <algorithm>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/app/UIScreen.h"

namespace ovp {
namespace {

using Specifier = std::shared_ptr<PSSpecifier>;

// editRows uses this to tell a change of rows from a change of sections. Null entries don't count.
bool holdsGroup(const PSSpecifierArray& specifiers) {
    return std::any_of(specifiers.begin(), specifiers.end(),
                       [](const Specifier& specifier) { return specifier && specifier->cellType() == PSGroupCell; });
}

}  // namespace

// Short and long selectors, such as removeSpecifier: and removeSpecifier:animated:, share one
// implementation. The table selectors are wrapped in lambdas because the methods take the table by
// reference, so a null table has to be answered here.
OVP_DEFINE_CLASS(PSListController) {
    using Self = PSListController;
    builder.property("specifiers", OVP_IMPL(specifiers), OVP_IMPL(setSpecifiers))
        .method("loadSpecifiersFromPlistName:target:",
                OVP_IMPL(loadSpecifiersFromPlistName, PSSpecifierArray(const std::string&, const std::shared_ptr<Object>&)))
        .method("addSpecifier:", OVP_IMPL(addSpecifier))
        .method("addSpecifier:animated:", OVP_IMPL(addSpecifier))
        .method("addSpecifiersFromArray:", OVP_IMPL(addSpecifiersFromArray))
        .method("addSpecifiersFromArray:animated:", OVP_IMPL(addSpecifiersFromArray))
        .method("insertSpecifier:atIndex:", OVP_IMPL(insertSpecifier))
        .method("insertSpecifier:atIndex:animated:", OVP_IMPL(insertSpecifier))
        .method("insertSpecifier:afterSpecifier:animated:", OVP_IMPL(insertSpecifierAfterSpecifier))
        .method("insertContiguousSpecifiers:atIndex:animated:", OVP_IMPL(insertContiguousSpecifiers))
        .method("removeSpecifier:", OVP_IMPL(removeSpecifier))
        .method("removeSpecifier:animated:", OVP_IMPL(removeSpecifier))
        .method("removeSpecifierAtIndex:", OVP_IMPL(removeSpecifierAtIndex))
        .method("removeSpecifierAtIndex:animated:", OVP_IMPL(removeSpecifierAtIndex))
        .method("removeSpecifierID:", OVP_IMPL(removeSpecifierID))
        .method("removeSpecifierID:animated:", OVP_IMPL(removeSpecifierID))
        .method("removeLastSpecifier", OVP_IMPL(removeLastSpecifier))
        .method("removeLastSpecifierAnimated:", OVP_IMPL(removeLastSpecifier))
        .method("removeContiguousSpecifiers:", OVP_IMPL(removeContiguousSpecifiers))
        .method("removeContiguousSpecifiers:animated:", OVP_IMPL(removeContiguousSpecifiers))
        .method("replaceContiguousSpecifiers:withSpecifiers:", OVP_IMPL(replaceContiguousSpecifiers))
        .method("replaceContiguousSpecifiers:withSpecifiers:animated:", OVP_IMPL(replaceContiguousSpecifiers))
        .method("specifierForID:", OVP_IMPL(specifierForID))
        .method("indexOfSpecifier:",
                [](Self& self, const Specifier& specifier) {
                    auto index = self.indexOfSpecifier(specifier);
                    // Callers by selector get -1 where the C++ method returns an empty optional.
                    return index ? static_cast<int64_t>(*index) : int64_t{-1};
                })
        .method("containsSpecifier:", OVP_IMPL(containsSpecifier))
        .method("numberOfGroups", OVP_IMPL(numberOfGroups))
        .method("specifiersInGroup:", OVP_IMPL(specifiersInGroup))
        .method("indexPathForSpecifier:", OVP_IMPL(indexPathForSpecifier))
        .method("specifierAtIndexPath:", OVP_IMPL(specifierAtIndexPath))
        .method("reload", OVP_IMPL(reload))
        .method("reloadSpecifiers", OVP_IMPL(reloadSpecifiers))
        .method("reloadSpecifier:", OVP_IMPL(reloadSpecifier))
        .method("reloadSpecifier:animated:", OVP_IMPL(reloadSpecifier))
        .method("reloadSpecifierID:", OVP_IMPL(reloadSpecifierID))
        .method("reloadSpecifierID:animated:", OVP_IMPL(reloadSpecifierID))
        .method("reloadSpecifierAtIndex:", OVP_IMPL(reloadSpecifierAtIndex))
        .method("reloadSpecifierAtIndex:animated:", OVP_IMPL(reloadSpecifierAtIndex))
        .method("beginUpdates", OVP_IMPL(beginUpdates))
        .method("endUpdates", OVP_IMPL(endUpdates))
        .method("cachedCellForSpecifier:", OVP_IMPL(cachedCellForSpecifier))
        .method("controllerForSpecifier:", OVP_IMPL(controllerForSpecifier))
        .method("pushController:animate:", OVP_IMPL(pushController))
        .method("showConfirmationViewForSpecifier:", OVP_IMPL(showConfirmationViewForSpecifier))
        .method("shouldReloadSpecifiersOnResume", OVP_IMPL(shouldReloadSpecifiersOnResume))
        .method("table", OVP_IMPL(table))
        .method("numberOfSectionsInTableView:",
                [](Self& self, const std::shared_ptr<UITableView>& table) {
                    return table ? self.numberOfSectionsInTableView(*table) : int64_t{0};
                })
        .method("tableView:numberOfRowsInSection:",
                [](Self& self, const std::shared_ptr<UITableView>& table, int64_t section) {
                    return table ? self.numberOfRowsInSection(*table, section) : int64_t{0};
                })
        .method("tableView:cellForRowAtIndexPath:",
                [](Self& self, const std::shared_ptr<UITableView>& table, const std::shared_ptr<NSIndexPath>& path) {
                    return table ? self.cellForRowAtIndexPath(*table, path) : nullptr;
                })
        .method("tableView:heightForRowAtIndexPath:",
                [](Self& self, const std::shared_ptr<UITableView>& table, const std::shared_ptr<NSIndexPath>& path) {
                    return table ? self.heightForRowAtIndexPath(*table, path) : CGFloat{0};
                })
        .method("tableView:didSelectRowAtIndexPath:",
                [](Self& self, const std::shared_ptr<UITableView>& table, const std::shared_ptr<NSIndexPath>& path) {
                    if (table) self.didSelectRowAtIndexPath(*table, path);
                });
}

PSListController::~PSListController() = default;

// Hands out a copy of the stored list, so changing the result doesn't change the page. Code in
// this class that needs the live list goes through rows().
PSSpecifierArray PSListController::specifiers() {
    OVP_REPLACEABLE(PSSpecifierArray, "specifiers");
    return specifiers_;
}

void PSListController::setSpecifiers(const PSSpecifierArray& specifiers) {
    specifiers_ = specifiers;
    // Marks the list as supplied. Otherwise the first rows() call would ask specifiers() and could
    // replace what was just set.
    specifiersAsked_ = true;
    invalidate();
    if (table_) table_->reloadData();
}

// Asks specifiers() for the list on first use and returns the stored list from then on. Methods
// here call it, directly or through groups(), before they touch specifiers_, because that member
// may still be unloaded.
const PSSpecifierArray& PSListController::rows() {
    if (!specifiersAsked_) {
        // The flag is set before the call, so a specifiers() that itself adds or looks up rows
        // works on the stored list instead of coming back here without end.
        specifiersAsked_ = true;
        PSSpecifierArray fresh = specifiers();
        // The comparison is by pointer. If specifiers() has already stored its result, nothing is
        // replaced and the cached groups stay valid.
        if (fresh != specifiers_) {
            specifiers_ = std::move(fresh);
            invalidate();
        }
    }
    return specifiers_;
}

PSSpecifierArray PSListController::loadSpecifiersFromPlistName(const std::string& plistName,
                                                               const std::shared_ptr<Object>& target) {
    return loadSpecifiersFromPlistName(plistName, target, bundle());
}

PSSpecifierArray PSListController::loadSpecifiersFromPlistName(const std::string& plistName,
                                                               const std::shared_ptr<Object>& target,
                                                               const std::shared_ptr<Bundle>& bundle) {
    // A missing bundle or a plist that doesn't load gives an empty list, so a caller can't tell
    // either from an empty page.
    if (!bundle) return {};
    std::string title;
    auto loaded = SpecifierPlistLoader::loadSpecifiers(*bundle, plistName, target, &title);
    if (!loaded) return {};
    // The plist's title is used on a page without a parent. A page with a parent is titled by its
    // row in setSpecifier.
    if (!parentController() && !title.empty()) setTitle(title);
    return std::move(*loaded);
}

// Editing rows ---------------------------------------------------------------------------

void PSListController::invalidate() { groupsValid_ = false; }

// Rebuilds the sections and the pointer-to-index map together when the list has changed. For a
// list of row A, header G, rows B and C it makes two groups: start 0, no header, count 1; and
// start 1, with header, count 2. The positions are indexes into the flat list, headers included.
const std::vector<PSListController::Group>& PSListController::groups() {
    // This comes before the validity test because loading the list can invalidate the groups.
    const PSSpecifierArray& list = rows();
    if (groupsValid_) return groups_;
    groups_.clear();
    positions_.clear();
    for (size_t index = 0; index < list.size(); ++index) {
        const Specifier& specifier = list[index];
        if (!specifier) continue;
        // emplace keeps the first index if the same specifier appears twice, so lookups find the
        // earlier place.
        positions_.emplace(specifier.get(), index);
        if (specifier->cellType() == PSGroupCell) {
            groups_.push_back({index, true, 0});
        } else {
            // Rows ahead of the first header form a section of their own, whose start is the first
            // row itself.
            if (groups_.empty()) groups_.push_back({index, false, 0});
            ++groups_.back().count;
        }
    }
    groupsValid_ = true;
    return groups_;
}

// The common path for changes to the list: edit alters specifiers_, and this method keeps the
// cached groups and the table in step with it. The touched rows are those being added or removed;
// they get a row animation when possible, and otherwise the whole table is reloaded.
void PSListController::editRows(const std::function<void()>& edit, const PSSpecifierArray& touched, bool inserting,
                                bool animated) {
    // Loads the list before the edit. If it were loaded afterwards, the result of specifiers()
    // could overwrite the change.
    rows();
    bool rowsOnly = !holdsGroup(touched);
    // Adding or removing a header changes the number of sections and moves rows between them,
    // which row insertions and deletions can't express, so that case reloads even when animation
    // was asked for.
    if (!table_ || !animated || !rowsOnly) {
        edit();
        invalidate();
        if (table_) table_->reloadData();
        return;
    }
    // The table learns the counts before the change, so that it can tell what changed.
    table_->numberOfSections();
    UITableView::IndexPaths paths;
    auto collect = [&] {
        for (const Specifier& specifier : touched) {
            if (auto path = indexPathForSpecifier(specifier)) paths.push_back(path);
        }
    };
    // UITableView takes deletions by their paths before the change and insertions by their paths
    // after it. Removed rows also have no path once the edit is done.
    if (!inserting) collect();
    edit();
    // Must stand between the edit and the second collect, or the new rows would be looked up in
    // the old groups.
    invalidate();
    if (inserting) {
        collect();
        table_->insertRowsAtIndexPaths(paths, UITableViewRowAnimation::Fade);
    } else {
        table_->deleteRowsAtIndexPaths(paths, UITableViewRowAnimation::Fade);
    }
}

void PSListController::addSpecifier(const Specifier& specifier, bool animated) {
    if (specifier) addSpecifiersFromArray({specifier}, animated);
}

void PSListController::addSpecifiersFromArray(const PSSpecifierArray& specifiers, bool animated) {
    // Passing the current length as the index appends.
    insertContiguousSpecifiers(specifiers, rows().size(), animated);
}

void PSListController::insertSpecifier(const Specifier& specifier, size_t index, bool animated) {
    if (specifier) insertContiguousSpecifiers({specifier}, index, animated);
}

void PSListController::insertSpecifierAfterSpecifier(const Specifier& specifier, const Specifier& after,
                                                     bool animated) {
    auto index = indexOfSpecifier(after);
    // If the row to follow is not on the page, the new one goes to the end.
    insertSpecifier(specifier, index ? *index + 1 : rows().size(), animated);
}

// Null entries are dropped first, and if none remain the table isn't touched. The other ways to
// add a row end up here.
void PSListController::insertContiguousSpecifiers(const PSSpecifierArray& specifiers, size_t index, bool animated) {
    PSSpecifierArray added;
    for (const Specifier& specifier : specifiers) {
        if (specifier) added.push_back(specifier);
    }
    if (added.empty()) return;
    // An index past the end appends: 9 in a list of four becomes 4. The rows() call also makes
    // sure the list is loaded before the edit takes an iterator into it.
    size_t at = std::min(index, rows().size());
    editRows([&] { specifiers_.insert(specifiers_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end()); },
             added, true, animated);
}

// A row that isn't on the page is ignored, which also covers the null that removeSpecifierID
// passes for an unknown identifier.
void PSListController::removeSpecifier(const Specifier& specifier, bool animated) {
    auto index = indexOfSpecifier(specifier);
    if (index) removeSpecifierAtIndex(*index, animated);
}

void PSListController::removeSpecifierAtIndex(size_t index, bool animated) {
    if (index >= rows().size()) return;
    // The pointer is copied out first, so the row outlives its erasure and editRows can look up
    // its path beforehand.
    Specifier removed = specifiers_[index];
    editRows([&] { specifiers_.erase(specifiers_.begin() + static_cast<std::ptrdiff_t>(index)); }, {removed}, false,
             animated);
}

void PSListController::removeSpecifierID(const std::string& identifier, bool animated) {
    removeSpecifier(specifierForID(identifier), animated);
}

void PSListController::removeLastSpecifier(bool animated) {
    // The emptiness test keeps size() - 1 from wrapping around.
    if (!rows().empty()) removeSpecifierAtIndex(specifiers_.size() - 1, animated);
}

// Removes a run of rows in one edit, so the table gets a single update. Rows that don't stand
// together in the given order are taken out one at a time.
void PSListController::removeContiguousSpecifiers(const PSSpecifierArray& specifiers, bool animated) {
    if (specifiers.empty()) return;
    auto first = indexOfSpecifier(specifiers.front());
    // The length is tested before the comparison so that std::equal can't read past the end: three
    // rows starting at index 4 of a six-row list would need index 6.
    bool contiguous = first && *first + specifiers.size() <= specifiers_.size() &&
                      std::equal(specifiers.begin(), specifiers.end(),
                                 specifiers_.begin() + static_cast<std::ptrdiff_t>(*first));
    if (!contiguous) {
        // Indexes shift with each removal, so every row is looked up afresh. Rows not on the page
        // are skipped.
        for (const Specifier& specifier : specifiers) removeSpecifier(specifier, animated);
        return;
    }
    size_t start = *first;
    editRows(
        [&] {
            auto begin = specifiers_.begin() + static_cast<std::ptrdiff_t>(start);
            specifiers_.erase(begin, begin + static_cast<std::ptrdiff_t>(specifiers.size()));
        },
        specifiers, false, animated);
}

// Works as a removal followed by an insertion at the same place. Replacing B and C by X in A, B,
// C, D remembers index 1, leaves A, D and ends with A, X, D.
void PSListController::replaceContiguousSpecifiers(const PSSpecifierArray& old, const PSSpecifierArray& replacement,
                                                   bool animated) {
    // The place is noted before the removal, after which the old rows can't be found. With no old
    // rows, or a first one that isn't on the page, the replacement is appended.
    auto first = old.empty() ? std::optional<size_t>() : indexOfSpecifier(old.front());
    size_t at = first ? *first : rows().size();
    removeContiguousSpecifiers(old, animated);
    // The clamp is needed because the remembered index may lie beyond the shortened list, as when
    // the old rows stood at its end.
    insertContiguousSpecifiers(replacement, std::min(at, specifiers_.size()), animated);
}

// Finding rows ---------------------------------------------------------------------------

std::shared_ptr<PSSpecifier> PSListController::specifierForID(const std::string& identifier) {
    // A linear search that returns the first match when identifiers repeat.
    for (const Specifier& specifier : rows()) {
        if (specifier && specifier->identifier() == identifier) return specifier;
    }
    return nullptr;
}

// Looks the row up by object identity, not by identifier, so another specifier with the same
// identifier isn't found.
std::optional<size_t> PSListController::indexOfSpecifier(const Specifier& specifier) {
    if (!specifier) return std::nullopt;
    // Called for its effect: it loads the list and refreshes positions_ if either is out of date.
    groups();
    auto found = positions_.find(specifier.get());
    if (found == positions_.end()) return std::nullopt;
    return found->second;
}

bool PSListController::containsSpecifier(const Specifier& specifier) { return indexOfSpecifier(specifier).has_value(); }

int64_t PSListController::numberOfGroups() { return static_cast<int64_t>(groups().size()); }

// The result starts with the header when the group has one. An unknown group number gives an empty
// list.
PSSpecifierArray PSListController::specifiersInGroup(int64_t group) {
    const auto& all = groups();
    if (group < 0 || static_cast<size_t>(group) >= all.size()) return {};
    const Group& found = all[static_cast<size_t>(group)];
    // count leaves out the header, so it is added back: start 1 with a header and two rows ends at
    // 4, giving entries 1 to 3.
    size_t end = found.start + found.count + (found.hasHeader ? 1 : 0);
    return PSSpecifierArray(specifiers_.begin() + static_cast<std::ptrdiff_t>(found.start),
                            specifiers_.begin() + static_cast<std::ptrdiff_t>(end));
}

// Finds the last group that starts at or before the row's index. A header belongs to the group it
// opens.
std::optional<int64_t> PSListController::groupOfSpecifier(const Specifier& specifier) {
    auto index = indexOfSpecifier(specifier);
    if (!index) return std::nullopt;
    const auto& all = groups();
    // Starts are in ascending order, so a binary search works. With starts 0, 3 and 7, index 5
    // stops at the third group, and one step back gives group 1.
    auto after = std::upper_bound(all.begin(), all.end(), *index,
                                  [](size_t position, const Group& group) { return position < group.start; });
    if (after == all.begin()) return std::nullopt;
    return static_cast<int64_t>(std::distance(all.begin(), after) - 1);
}

std::shared_ptr<NSIndexPath> PSListController::indexPathForSpecifier(const Specifier& specifier) {
    auto index = indexOfSpecifier(specifier);
    auto group = groupOfSpecifier(specifier);
    // A header has a place in the list but no row in the table, so it has no path.
    if (!index || !group || specifier->cellType() == PSGroupCell) return nullptr;
    // groupOfSpecifier has just brought groups_ up to date, so the member can be read directly.
    const Group& found = groups_[static_cast<size_t>(*group)];
    // With a header at 3, the row at index 5 becomes row 1 of its section; without the header, a
    // group starting at 3 would make it row 2.
    size_t row = *index - found.start - (found.hasHeader ? 1 : 0);
    return NSIndexPath::indexPathForRow(static_cast<int64_t>(row), *group);
}

// The reverse of indexPathForSpecifier: turns a section and row into a position in the flat list,
// or nothing when either number is out of range.
std::optional<size_t> PSListController::indexForIndexPath(const std::shared_ptr<NSIndexPath>& indexPath) {
    if (!indexPath) return std::nullopt;
    const auto& all = groups();
    int64_t section = indexPath->section();
    int64_t row = indexPath->row();
    // The signs are tested before the casts, since a negative number cast to size_t would become a
    // huge one.
    if (section < 0 || static_cast<size_t>(section) >= all.size() || row < 0) return std::nullopt;
    const Group& group = all[static_cast<size_t>(section)];
    if (static_cast<size_t>(row) >= group.count) return std::nullopt;
    // Row 1 of a group with its header at 3 is index 5.
    return group.start + (group.hasHeader ? 1 : 0) + static_cast<size_t>(row);
}

std::shared_ptr<PSSpecifier> PSListController::specifierAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath) {
    auto index = indexForIndexPath(indexPath);
    return index ? specifiers_[*index] : nullptr;
}

std::shared_ptr<PSSpecifier> PSListController::groupSpecifier(int64_t section) {
    const auto& all = groups();
    if (section < 0 || static_cast<size_t>(section) >= all.size()) return nullptr;
    const Group& group = all[static_cast<size_t>(section)];
    // For a headerless group the entry at start is an ordinary row, so it must not be returned as
    // the header.
    return group.hasHeader ? specifiers_[group.start] : nullptr;
}

// Redrawing ------------------------------------------------------------------------------

void PSListController::reload() {
    // Redraws from the current list and does not ask specifiers() again.
    if (table_) table_->reloadData();
}

// Reads the rows' values again; once the list has been loaded, the set of rows stays as it is.
// Cells already made are refreshed in place, and rows without a cell get their values when one is
// created.
void PSListController::reloadSpecifiers() {
    for (const Specifier& specifier : rows()) {
        if (auto cell = cachedCellForSpecifier(specifier)) cell->refreshCellContentsWithSpecifier(specifier);
    }
    reload();
}

void PSListController::reloadSpecifier(const Specifier& specifier, bool animated) {
    // A specifier that isn't on this page is ignored, even if it holds a cell.
    if (!specifier || !containsSpecifier(specifier)) return;
    if (auto cell = cachedCellForSpecifier(specifier)) cell->refreshCellContentsWithSpecifier(specifier);
    auto path = indexPathForSpecifier(specifier);
    // A group header has no path, so no table row is reloaded for it.
    if (table_ && path) {
        table_->reloadRowsAtIndexPaths({path}, animated ? UITableViewRowAnimation::Fade : UITableViewRowAnimation::None);
    }
}

void PSListController::reloadSpecifierID(const std::string& identifier, bool animated) {
    reloadSpecifier(specifierForID(identifier), animated);
}

void PSListController::reloadSpecifierAtIndex(size_t index, bool animated) {
    // rows() loads the list before specifiers_ is indexed, and an index out of range is ignored.
    if (index < rows().size()) reloadSpecifier(specifiers_[index], animated);
}

void PSListController::beginUpdates() {
    if (table_) table_->beginUpdates();
}

void PSListController::endUpdates() {
    if (table_) table_->endUpdates();
}

// Cells and pages ------------------------------------------------------------------------

std::shared_ptr<PSTableCell> PSListController::cachedCellForSpecifier(const Specifier& specifier) {
    // The cell lives in the row's own properties, which ties it to that one row instead of a
    // shared reuse pool.
    return specifier ? specifier->propertyForKey(PSTableCellKey).objectAs<PSTableCell>() : nullptr;
}

// Turns the icon name into an image and stores it on the row, where the cell's refresh looks for
// it. A row that already has an image keeps it.
void PSListController::loadIcon(PSSpecifier& specifier) {
    const Value& icon = specifier.propertyForKey(PSBundleIconPathKey);
    if (!icon.isString() || icon.asString()->empty() || !specifier.propertyForKey(PSIconImageKey).isNull()) return;
    std::shared_ptr<UIImage> image;
    const std::string& name = *icon.asString();
    if (name.front() == '/') {
        // An absolute name is a device path and is mapped to a host file first; other names are
        // looked up in the page's bundle.
        if (auto path = DeviceRoot::hostPath(name)) image = UIImage::imageWithContentsOfFile(path->string());
    } else if (auto own = bundle()) {
        image = UIImage::imageNamed(name, own.get());
    }
    // A failed load stores nothing, so the row goes without an icon and the next cell made for it
    // tries again.
    if (image) specifier.setProperty(Value(std::shared_ptr<Object>(image)), PSIconImageKey);
}

std::shared_ptr<PSTableCell> PSListController::makeCellForSpecifier(const Specifier& specifier) {
    // Has to come before initWithStyle, whose refresh copies the icon from the row into the cell.
    loadIcon(*specifier);
    Class* cellClass = PSTableCell::cellClassForSpecifier(*specifier);
    std::shared_ptr<PSTableCell> cell = cellClass->createInstanceAs<PSTableCell>();
    // If the class can't produce an instance, the row still gets a plain cell.
    if (!cell) cell = std::make_shared<PSTableCell>();
    cell->initWithStyle(PSTableCell::cellStyleForType(specifier->cellType()),
                        PSTableCell::reuseIdentifierForSpecifier(*specifier), specifier);
    return cell;
}

// Creates the page a row opens and links it to this one. The result is null when the row names no
// class, names one that isn't a view controller, or the class can't be instantiated;
// handleTapOnSpecifier then opens nothing.
std::shared_ptr<UIViewController> PSListController::controllerForSpecifier(const Specifier& specifier) {
    OVP_REPLACEABLE(std::shared_ptr<UIViewController>, "controllerForSpecifier:", specifier);
    if (!specifier) return nullptr;
    Class* detail = specifier->detailControllerClass();
    if (!detail || !detail->isSubclassOfClass(Class::of<UIViewController>())) return nullptr;
    auto controller = detail->createInstanceAs<UIViewController>();
    if (!controller) return nullptr;
    controller->init();
    if (auto page = std::dynamic_pointer_cast<PSViewController>(controller)) {
        auto self = std::static_pointer_cast<PSListController>(shared_from_this());
        // The root is handed down unchanged from page to page; a page without a root makes itself
        // the root of those it opens.
        page->setRootController(rootController() ? rootController() : self);
        page->setParentController(self);
        // A page that already has a bundle after init keeps it; otherwise it shares this page's.
        if (!page->bundle()) page->setBundle(bundle());
        // Comes after setParentController because setSpecifier takes the row's name as the title
        // only when a parent is set.
        page->setSpecifier(specifier);
    }
    return controller;
}

void PSListController::pushController(const std::shared_ptr<UIViewController>& controller, bool animate) {
    OVP_REPLACEABLE(void, "pushController:animate:", controller, animate);
    if (!controller) return;
    if (auto page = std::dynamic_pointer_cast<PSViewController>(controller)) {
        auto self = std::static_pointer_cast<PSListController>(shared_from_this());
        // Only missing links are filled in, so a page prepared by controllerForSpecifier, or by a
        // caller with other parents, keeps what it has.
        if (!page->parentController()) page->setParentController(self);
        if (!page->rootController()) page->setRootController(rootController() ? rootController() : self);
    }
    // Outside a navigation controller the page is linked but not shown.
    if (auto navigation = navigationController()) navigation->pushViewController(controller, animate);
}

// Shows an action sheet in place of running the button's action at once. The action runs from the
// OK handler, and the cancel handler may send a selector of its own.
void PSListController::showConfirmationViewForSpecifier(const Specifier& specifier) {
    if (!specifier) return;
    const Value& confirmation = specifier->propertyForKey(PSConfirmationKey);
    // Title and prompt have no fallback and are left out when absent, while the two buttons need
    // text and use "OK" and "Cancel".
    auto text = [&](const char* key, const char* fallback) -> std::optional<std::string> {
        const Value& value = confirmation[key];
        if (value.isString()) return *value.asString();
        if (fallback) return std::string(fallback);
        return std::nullopt;
    };
    // The flag counts whether it stands in the confirmation dictionary or on the row itself.
    bool destructive = confirmation[PSConfirmationDestructiveKey].boolValue() ||
                       specifier->propertyForKey(PSConfirmationDestructiveKey).boolValue();
    auto alert = UIAlertController::alertControllerWithTitle(text(PSConfirmationTitleKey, nullptr),
                                                             text(PSConfirmationPromptKey, nullptr),
                                                             UIAlertControllerStyle::ActionSheet);
    // The handlers hold the specifier by shared pointer, so the row stays alive while the sheet is
    // open, even if it is removed from the page.
    alert->addAction(UIAlertAction::actionWithTitle(
        text(PSConfirmationOKKey, "OK"), destructive ? UIAlertActionStyle::Destructive : UIAlertActionStyle::Default,
        [specifier](const std::shared_ptr<UIAlertAction>&) { specifier->performButtonAction(); }));
    alert->addAction(UIAlertAction::actionWithTitle(
        text(PSConfirmationCancelKey, "Cancel"), UIAlertActionStyle::Cancel,
        [specifier](const std::shared_ptr<UIAlertAction>&) {
            const Value& cancel = specifier->propertyForKey(PSCancelKey);
            auto target = specifier->target();
            // Cancelling does nothing more unless the row names a selector and its target, looked
            // up at the time of the tap, responds to it.
            if (cancel.isString() && target && target->respondsToSelector(*cancel.asString())) {
                target->performSelector(*cancel.asString(), specifier);
            }
        }));
    presentViewController(alert, true);
}

// Links open a page and buttons act; a tap on other types of row has no effect here.
void PSListController::handleTapOnSpecifier(const Specifier& specifier) {
    if (!specifier) return;
    switch (specifier->cellType()) {
        case PSLinkCell:
        case PSLinkListCell:
            if (auto controller = controllerForSpecifier(specifier)) pushController(controller, true);
            break;
        case PSButtonCell:
            // The action is held back only by a dictionary. Any other value under this key lets
            // the button act at once.
            if (specifier->propertyForKey(PSConfirmationKey).isDictionary()) {
                showConfirmationViewForSpecifier(specifier);
            } else {
                specifier->performButtonAction();
            }
            break;
        default:
            break;
    }
}

void PSListController::setSpecifier(const Specifier& specifier) {
    PSViewController::setSpecifier(specifier);
    // A pushed page is titled by the row that opened it.
    if (specifier && parentController()) setTitle(specifier->name());
}

// The page is both data source and delegate of its table. Before this runs table_ is null, and
// changes to the rows affect just the list; the table reads the result when it asks for its
// sections.
void PSListController::loadView() {
    auto table = std::make_shared<UITableView>();
    table->initWithFrame(UIScreen::mainScreen()->bounds(), UITableViewStyle::Grouped);
    auto self = std::static_pointer_cast<PSListController>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    table_ = table;
    setView(table);
}

// The table's data source and delegate ----------------------------------------------------

int64_t PSListController::numberOfSectionsInTableView(UITableView&) { return numberOfGroups(); }

int64_t PSListController::numberOfRowsInSection(UITableView&, int64_t section) {
    const auto& all = groups();
    if (section < 0 || static_cast<size_t>(section) >= all.size()) return 0;
    // The header is not part of the count, which matches the row numbers made by
    // indexPathForSpecifier.
    return static_cast<int64_t>(all[static_cast<size_t>(section)].count);
}

std::shared_ptr<UITableViewCell> PSListController::cellForRowAtIndexPath(UITableView&,
                                                                         const std::shared_ptr<NSIndexPath>& indexPath) {
    Specifier specifier = specifierAtIndexPath(indexPath);
    // A path with no row behind it still gets an empty cell, so the table always receives one.
    if (!specifier) {
        auto blank = std::make_shared<UITableViewCell>();
        blank->initWithStyle(UITableViewCellStyle::Default, std::nullopt);
        return blank;
    }
    auto cell = cachedCellForSpecifier(specifier);
    if (cell) {
        // A kept cell may show an old value, so it is read from the row again whenever the table
        // asks for it.
        cell->refreshCellContentsWithSpecifier(specifier);
    } else {
        cell = makeCellForSpecifier(specifier);
        // The row now owns its cell. The cell holds the row weakly, so the two don't keep each
        // other alive.
        specifier->setProperty(Value(std::shared_ptr<Object>(cell)), PSTableCellKey);
    }
    return cell;
}

std::optional<std::string> PSListController::titleForHeaderInSection(UITableView&, int64_t section) {
    auto group = groupSpecifier(section);
    // An unnamed group shows no title, as does a section without a header.
    if (!group || group->name().empty()) return std::nullopt;
    return group->name();
}

// The footer text is stored on the header's specifier, so rows ahead of the first header can't
// have one.
std::optional<std::string> PSListController::titleForFooterInSection(UITableView&, int64_t section) {
    auto group = groupSpecifier(section);
    if (!group) return std::nullopt;
    const Value& footer = group->propertyForKey(PSFooterTextGroupKey);
    if (!footer.isString()) return std::nullopt;
    return *footer.asString();
}

// Rows are fixed by default; PSEditableListController overrides this and the editing style
// together.
bool PSListController::canEditRowAtIndexPath(UITableView&, const std::shared_ptr<NSIndexPath>&) { return false; }

UITableViewCellEditingStyle PSListController::editingStyleForRowAtIndexPath(UITableView&,
                                                                            const std::shared_ptr<NSIndexPath>&) {
    return UITableViewCellEditingStyle::None;
}

// Tries three sources in order: the height set on the row, the height its cell asks for, then the
// table's row height.
CGFloat PSListController::heightForRowAtIndexPath(UITableView& tableView,
                                                  const std::shared_ptr<NSIndexPath>& indexPath) {
    Specifier specifier = specifierAtIndexPath(indexPath);
    if (specifier) {
        const Value& height = specifier->propertyForKey(PSTableCellHeightKey);
        // Zero is accepted as a real height, while a negative number falls through to the next
        // source.
        if (!height.isNull() && height.doubleValue() >= 0) return height.doubleValue();
        // A cell that knows its own height (a picture row as tall as its picture) says it.
        if (auto cell = cachedCellForSpecifier(specifier); cell && cell->respondsToSelector("preferredHeightForWidth:")) {
            const double preferred =
                cell->performSelector("preferredHeightForWidth:", tableView.bounds().size.width).doubleValue();
            // Zero or less from the cell means it has no preference. Only a cell that already
            // exists is asked; none is built here just to be measured.
            if (preferred > 0) return preferred;
        }
    }
    return tableView.rowHeight();
}

// Returns the group's custom header or footer view, creating it on first use. The key names where
// the view is kept, and the class key names the class to make it from.
std::shared_ptr<UIView> PSListController::groupView(const Specifier& group, const char* key, const char* classKey) {
    if (!group) return nullptr;
    if (auto view = group->propertyForKey(key).objectAs<UIView>()) return view;
    const Value& name = group->propertyForKey(classKey);
    Class* viewClass = name.isString() ? Class::named(*name.asString()) : nullptr;
    // An unknown class, or one that isn't a view, leaves the section without a custom view.
    if (!viewClass || !viewClass->isSubclassOfClass(Class::of<UIView>())) return nullptr;
    auto view = viewClass->createInstanceAs<UIView>();
    if (!view) return nullptr;
    // A view that accepts the group's specifier is set up from it; any other starts with an empty
    // frame.
    if (view->respondsToSelector("initWithSpecifier:")) {
        view->performSelector("initWithSpecifier:", group);
    } else {
        view->initWithFrame({});
    }
    // Stored on the group so that the height and view requests for a section work with the same
    // instance.
    group->setProperty(Value(std::shared_ptr<Object>(view)), key);
    return view;
}

std::shared_ptr<UIView> PSListController::viewForHeaderInSection(UITableView&, int64_t section) {
    return groupView(groupSpecifier(section), PSHeaderViewKey, PSHeaderCellClassGroupKey);
}

std::shared_ptr<UIView> PSListController::viewForFooterInSection(UITableView&, int64_t section) {
    return groupView(groupSpecifier(section), PSFooterViewKey, PSFooterCellClassGroupKey);
}

// Asking for the height creates the view if needed, because its preferred height depends on the
// instance. Sections without such a view use the delegate's default.
CGFloat PSListController::heightForHeaderInSection(UITableView& tableView, int64_t section) {
    auto view = viewForHeaderInSection(tableView, section);
    if (view && view->respondsToSelector("preferredHeightForWidth:")) {
        return view->performSelector("preferredHeightForWidth:", tableView.bounds().size.width).doubleValue();
    }
    return UITableViewDelegate::heightForHeaderInSection(tableView, section);
}

CGFloat PSListController::heightForFooterInSection(UITableView& tableView, int64_t section) {
    // Goes through the footer's own keys, so a group can have a custom header and footer side by
    // side.
    auto view = viewForFooterInSection(tableView, section);
    if (view && view->respondsToSelector("preferredHeightForWidth:")) {
        return view->performSelector("preferredHeightForWidth:", tableView.bounds().size.width).doubleValue();
    }
    return UITableViewDelegate::heightForFooterInSection(tableView, section);
}

void PSListController::didSelectRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
    // The highlight is cleared before the tap is handled, since handling it may push another page
    // over this one.
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A path without a row gives null, which the handler ignores.
    handleTapOnSpecifier(specifierAtIndexPath(indexPath));
}

}  // namespace ovp
