// UITableView: counts and heights from the data source and delegate, the live cells of the
// rows in view, reuse queues, batch updates with their records, selection and the host taps.
#include "platform/ui/tables/UITableView.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "platform/ui/views/CALayer.h"
#include "platform/ui/text/TextMeasurement.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/tables/UITableViewHeaderFooterView.h"

namespace ovp {

namespace {

// Bounds on what a data source may claim, so a faulty one cannot make layout run away.
constexpr int64_t kMaximumSections = 100000;
constexpr int64_t kMaximumRowsPerSection = 1000000;
// Queued cells kept per identifier; more are dropped.
constexpr size_t kMaximumQueuedCells = 64;
// Updates remembered; older ones are dropped.
constexpr size_t kMaximumUpdateHistory = 1000;

// The heights automatic headers resolve to, by table style. The plain titled value is also the
// least height of an automatic footer with a title, in every style, and the untitled spacing
// serves grouped footers as well as headers.
constexpr CGFloat kTitledHeaderPlain = 28;
constexpr CGFloat kTitledHeaderGrouped = 38;
constexpr CGFloat kUntitledGroupedSpacing = 18;

// NaN, infinities, zero and negative heights all become 0, so the running y in computeLayout can
// only grow or stay. The automatic marker has to be resolved before this call, because afterwards
// it can no longer be told from a real height.
CGFloat sanitizeHeight(CGFloat height) { return std::isfinite(height) && height > 0 ? height : 0; }

}  // namespace

// The delegate defaults hand back the table's own setting, so a delegate that leaves a height
// method alone gives the same layout as no delegate at all. The value may still be the automatic
// marker, which computeLayout resolves.
CGFloat UITableViewDelegate::heightForRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>&) {
    return tableView.rowHeight();
}

// computeLayout works from heightForRowAtIndexPath for each row and does not ask for this
// estimate.
CGFloat UITableViewDelegate::estimatedHeightForRowAtIndexPath(UITableView& tableView,
                                                              const std::shared_ptr<NSIndexPath>&) {
    return tableView.estimatedRowHeight();
}

CGFloat UITableViewDelegate::heightForHeaderInSection(UITableView& tableView, int64_t) {
    return tableView.sectionHeaderHeight();
}

CGFloat UITableViewDelegate::heightForFooterInSection(UITableView& tableView, int64_t) {
    return tableView.sectionFooterHeight();
}

OVP_DEFINE_CLASS(UITableView) {
    // The signature passed as a second argument to OVP_IMPL picks one overload where the C++ name
    // has several, as with initWithFrame and dequeueReusableCellWithIdentifier.
    builder.method("initWithFrame:style:", OVP_IMPL(initWithFrame, std::shared_ptr<UIView>(const CGRect&, UITableViewStyle)))
        .method("style", OVP_IMPL(style))
        .property("rowHeight", OVP_IMPL(rowHeight), OVP_IMPL(setRowHeight))
        .property("estimatedRowHeight", OVP_IMPL(estimatedRowHeight), OVP_IMPL(setEstimatedRowHeight))
        .property("sectionHeaderHeight", OVP_IMPL(sectionHeaderHeight), OVP_IMPL(setSectionHeaderHeight))
        .property("sectionFooterHeight", OVP_IMPL(sectionFooterHeight), OVP_IMPL(setSectionFooterHeight))
        .property("separatorStyle", OVP_IMPL(separatorStyle), OVP_IMPL(setSeparatorStyle))
        .property("separatorColor", OVP_IMPL(separatorColor), OVP_IMPL(setSeparatorColor))
        .property("separatorInset", OVP_IMPL(separatorInset), OVP_IMPL(setSeparatorInset))
        .property("tableHeaderView", OVP_IMPL(tableHeaderView), OVP_IMPL(setTableHeaderView))
        .property("tableFooterView", OVP_IMPL(tableFooterView), OVP_IMPL(setTableFooterView))
        .method("isEditing", OVP_IMPL(isEditing))
        .method("setEditing:animated:", OVP_IMPL(setEditing))
        .method("numberOfSections", OVP_IMPL(numberOfSections))
        .method("numberOfRowsInSection:", OVP_IMPL(numberOfRowsInSection))
        .method("reloadData", OVP_IMPL(reloadData))
        .method("reloadRowsAtIndexPaths:withRowAnimation:", OVP_IMPL(reloadRowsAtIndexPaths))
        .method("insertRowsAtIndexPaths:withRowAnimation:", OVP_IMPL(insertRowsAtIndexPaths))
        .method("deleteRowsAtIndexPaths:withRowAnimation:", OVP_IMPL(deleteRowsAtIndexPaths))
        .method("beginUpdates", OVP_IMPL(beginUpdates))
        .method("endUpdates", OVP_IMPL(endUpdates))
        .method("registerClass:forCellReuseIdentifier:", OVP_IMPL(registerClassForCellReuseIdentifier))
        .method("registerClass:forHeaderFooterViewReuseIdentifier:",
                OVP_IMPL(registerClassForHeaderFooterViewReuseIdentifier))
        .method("dequeueReusableCellWithIdentifier:",
                OVP_IMPL(dequeueReusableCellWithIdentifier, std::shared_ptr<UITableViewCell>(const std::string&)))
        .method("dequeueReusableCellWithIdentifier:forIndexPath:",
                OVP_IMPL(dequeueReusableCellWithIdentifier,
                         std::shared_ptr<UITableViewCell>(const std::string&, const std::shared_ptr<NSIndexPath>&)))
        .method("dequeueReusableHeaderFooterViewWithIdentifier:", OVP_IMPL(dequeueReusableHeaderFooterViewWithIdentifier))
        .method("cellForRowAtIndexPath:", OVP_IMPL(cellForRowAtIndexPath))
        .method("indexPathForCell:",
                [](const UITableView& self, const std::shared_ptr<UITableViewCell>& cell) {
                    // The C++ method takes a raw pointer, so the shared one is unwrapped here. A
                    // null cell gives nullptr, since requestCell stores no null cells.
                    return self.indexPathForCell(cell.get());
                })
        .method("visibleCells", OVP_IMPL(visibleCells))
        .method("indexPathsForVisibleRows", OVP_IMPL(indexPathsForVisibleRows))
        .method("rectForRowAtIndexPath:", OVP_IMPL(rectForRowAtIndexPath))
        .method("indexPathForRowAtPoint:", OVP_IMPL(indexPathForRowAtPoint))
        .method("indexPathForSelectedRow", OVP_IMPL(indexPathForSelectedRow))
        .method("indexPathsForSelectedRows", OVP_IMPL(indexPathsForSelectedRows))
        .method("selectRowAtIndexPath:animated:scrollPosition:", OVP_IMPL(selectRowAtIndexPath))
        .method("deselectRowAtIndexPath:animated:", OVP_IMPL(deselectRowAtIndexPath))
        .method("scrollToRowAtIndexPath:atScrollPosition:animated:", OVP_IMPL(scrollToRowAtIndexPath))
        .property("allowsSelection", OVP_IMPL(allowsSelection), OVP_IMPL(setAllowsSelection))
        .property("allowsSelectionDuringEditing", OVP_IMPL(allowsSelectionDuringEditing),
                  OVP_IMPL(setAllowsSelectionDuringEditing));
}

// The style is not known yet at this point; the initialiser that takes a style replaces this
// colour for tables that are not plain.
UITableView::UITableView() {
    // The platform's own background (group grey for grouped tables is set by the style).
    layer()->setBackgroundColor(UIColor::whiteColor());
}

UITableView::~UITableView() = default;

// The style and its background are in place before the frame initialiser runs. A plain table keeps
// the white set by the constructor.
std::shared_ptr<UIView> UITableView::initWithFrame(const CGRect& frame, UITableViewStyle style) {
    style_ = style;
    if (style != UITableViewStyle::Plain) layer()->setBackgroundColor(UIColor::groupTableViewBackgroundColor());
    return initWithFrame(frame);
}

std::shared_ptr<UIView> UITableView::initWithFrame(const CGRect& frame) { return UIScrollView::initWithFrame(frame); }

// A new source makes both the counts and the geometry stale. Nothing is asked of it here: the
// questions come when a count is next needed or at the next layout.
void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    countsValid_ = false;
    layoutValid_ = false;
    setNeedsLayout();
}

// Only the geometry depends on the delegate, so the cached counts stay valid and the data source
// is not asked for them again.
void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate) {
    delegate_ = delegate;
    layoutValid_ = false;
    setNeedsLayout();
}

// This height takes effect only for rows whose height the delegate does not decide itself:
// computeLayout reads it directly without a delegate, and through the default
// heightForRowAtIndexPath with one.
void UITableView::setRowHeight(CGFloat height) {
    rowHeight_ = height;
    layoutValid_ = false;
    setNeedsLayout();
}

void UITableView::setSectionHeaderHeight(CGFloat height) {
    sectionHeaderHeight_ = height;
    layoutValid_ = false;
    setNeedsLayout();
}

void UITableView::setSectionFooterHeight(CGFloat height) {
    sectionFooterHeight_ = height;
    layoutValid_ = false;
    setNeedsLayout();
}

void UITableView::setSeparatorColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setSeparatorColor:");
    separatorColor_ = color;
}

// The old view is removed only while it is still a child of this table; if it has since been given
// to another parent, removing it would take it away from there. The header's height is the y at
// which the first section starts, so changing it moves every row and the layout has to be computed
// again.
void UITableView::setTableHeaderView(const std::shared_ptr<UIView>& view) {
    if (tableHeaderView_ && tableHeaderView_->superview().get() == this) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    if (tableHeaderView_) addSubview(tableHeaderView_);
    layoutValid_ = false;
    setNeedsLayout();
}

void UITableView::setTableFooterView(const std::shared_ptr<UIView>& view) {
    if (tableFooterView_ && tableFooterView_->superview().get() == this) tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (tableFooterView_) addSubview(tableFooterView_);
    layoutValid_ = false;
    setNeedsLayout();
}

// Index 0 puts the view behind the table's other subviews. It takes no room in the content, so the
// row geometry stays valid and only a layout pass is needed to give it its frame.
void UITableView::setBackgroundView(const std::shared_ptr<UIView>& view) {
    if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// Only cells that are live now are told. Rows that come into view later get the current editing
// state from layoutSubviews.
void UITableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    for (auto& [key, live] : liveCells_) live.cell->setEditing(editing, animated);
}

void UITableView::setFrame(const CGRect& frame) {
    // The old width has to be read before the base class changes the bounds. Only a change of
    // width makes the geometry stale, since automatic rows and titled footers are measured against
    // it; a change of height merely alters which rows are in view.
    const CGFloat width = bounds().size.width;
    UIScrollView::setFrame(frame);
    if (bounds().size.width != width) layoutValid_ = false;
}

void UITableView::setBounds(const CGRect& bounds) {
    // Moving the origin alone, as when the content scrolls, keeps the computed geometry, so
    // scrolling does not measure the rows again.
    const CGFloat width = this->bounds().size.width;
    UIScrollView::setBounds(bounds);
    if (bounds.size.width != width) layoutValid_ = false;
}

// ---- counts and layout

void UITableView::refreshCounts() {
    counts_.clear();
    auto source = dataSource();
    if (source) {
        // Counts are clamped, not rejected: a source that answers -3 gives an empty table. Without
        // a source the table has no sections, and that is a valid state too, so countsValid_ is
        // set in both cases.
        const int64_t sections = std::clamp<int64_t>(source->numberOfSectionsInTableView(*this), 0, kMaximumSections);
        counts_.reserve(static_cast<size_t>(sections));
        for (int64_t section = 0; section < sections; ++section) {
            counts_.push_back(std::clamp<int64_t>(source->numberOfRowsInSection(*this, section), 0,
                                                  kMaximumRowsPerSection));
        }
    }
    countsValid_ = true;
}

void UITableView::ensureCounts() {
    if (!countsValid_) refreshCounts();
}

int64_t UITableView::numberOfSections() {
    ensureCounts();
    return static_cast<int64_t>(counts_.size());
}

int64_t UITableView::numberOfRowsInSection(int64_t section) {
    ensureCounts();
    // A section outside the table has 0 rows. validIndexPath relies on this to reject a bad
    // section without a check of its own, because no row is below 0.
    if (section < 0 || section >= static_cast<int64_t>(counts_.size())) return 0;
    return counts_[static_cast<size_t>(section)];
}

bool UITableView::validIndexPath(const std::shared_ptr<NSIndexPath>& indexPath) {
    // The check that guards the direct indexing into layout_ and its row vectors. It may ask the
    // data source for counts when they are stale, so it is not a pure lookup.
    if (!indexPath) return false;
    return indexPath->row() >= 0 && indexPath->row() < numberOfRowsInSection(indexPath->section());
}

// Only the presence of a title matters, not its text. A grouped header is 38 with a title and 18
// without one; a plain header is 28 with a title and 0 without, so an untitled plain section
// starts directly with its rows.
CGFloat UITableView::automaticHeaderHeight(const std::optional<std::string>& title) const {
    const bool grouped = style_ != UITableViewStyle::Plain;
    if (title) return grouped ? kTitledHeaderGrouped : kTitledHeaderPlain;
    return grouped ? kUntitledGroupedSpacing : 0;
}

// Walks the sections from top to bottom with a running y, giving each header, row and footer its
// place in content coordinates. With a table header of 50, a section header of 38 and two rows of
// 44, the rows start at 88 and 132 and the footer at 176; a footer of 18 ends the section at 194.
// Results are gathered in a local vector, so layout_ keeps the previous geometry while the source
// and delegate are being called.
void UITableView::computeLayout() {
    ensureCounts();
    auto source = dataSource();
    auto tableDelegate = delegate();
    const CGFloat width = bounds().size.width;
    std::vector<SectionRecord> layout;
    layout.reserve(counts_.size());
    CGFloat y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
    for (size_t index = 0; index < counts_.size(); ++index) {
        const auto section = static_cast<int64_t>(index);
        SectionRecord record;
        record.section = section;
        record.y = y;
        if (source) {
            record.headerTitle = source->titleForHeaderInSection(*this, section);
            record.footerTitle = source->titleForFooterInSection(*this, section);
        }
        // The delegate's answer wins over the table's own setting, and either may be the automatic
        // marker, which is resolved from the title read just above. The titles must therefore be
        // fetched first.
        CGFloat header = tableDelegate ? tableDelegate->heightForHeaderInSection(*this, section) : sectionHeaderHeight_;
        if (header == UITableViewAutomaticDimension) header = automaticHeaderHeight(record.headerTitle);
        record.headerHeight = sanitizeHeight(header);
        y += record.headerHeight;
        for (int64_t row = 0; row < counts_[index]; ++row) {
            auto indexPath = NSIndexPath::indexPathForRow(row, section);
            CGFloat height = tableDelegate ? tableDelegate->heightForRowAtIndexPath(*this, indexPath) : rowHeight_;
            if (height == UITableViewAutomaticDimension) {
                // An automatic row can only be measured on a real cell, so every such row gets one
                // here, on screen or not. requestCell records it as live but not displayed, and
                // the next layoutSubviews hands back those that are out of view.
                auto cell = requestCell({section, row});
                if (cell) {
                    // The width is set before measuring, because the height a cell asks for can
                    // depend on it.
                    if (cell->bounds().size.width != width) cell->setFrame({0, 0, width, cell->bounds().size.height});
                    height = cell->sizeThatFits({width, 0}).height;
                } else {
                    height = UITableViewCell::kDefaultHeight;
                }
            }
            // The offset is taken before y moves on, and y moves by the cleaned height rather than
            // the raw one. Offsets and heights therefore have one entry per row and always agree
            // with each other.
            record.rowOffsets.push_back(y);
            record.rowHeights.push_back(sanitizeHeight(height));
            y += record.rowHeights.back();
        }
        CGFloat footer = tableDelegate ? tableDelegate->heightForFooterInSection(*this, section) : sectionFooterHeight_;
        if (footer == UITableViewAutomaticDimension) {
            if (record.footerTitle) {
                const auto font = UIFont::systemFontOfSize(13);
                // The footer text is wrapped to the table width less 30, gets 16 of vertical room,
                // and is never lower than 28. Text 10 high would make 26 and is raised to 28; text
                // 40 high makes 56.
                footer = std::max<CGFloat>(
                    kTitledHeaderPlain, TextMeasurement::sizeOfText(*record.footerTitle, *font, width - 30, 0).height + 16);
            } else {
                footer = style_ != UITableViewStyle::Plain ? kUntitledGroupedSpacing : 0;
            }
        }
        record.footerHeight = sanitizeHeight(footer);
        y += record.footerHeight;
        layout.push_back(std::move(record));
    }
    layout_ = std::move(layout);
    // The table footer's height is part of the content height, which lets layoutSubviews place
    // that view by counting back from the end of the content.
    contentHeight_ = y + (tableFooterView_ ? tableFooterView_->frame().size.height : 0);
    setContentSize({width, contentHeight_});
    layoutValid_ = true;
}

// A snapshot of every row's height by (section, row). beginUpdates takes one and commitUpdate
// another, and comparing the two gives the height changes of an update.
std::map<UITableView::Key, CGFloat> UITableView::currentHeights() {
    if (!layoutValid_) computeLayout();
    std::map<Key, CGFloat> heights;
    for (const SectionRecord& section : layout_) {
        for (size_t row = 0; row < section.rowHeights.size(); ++row) {
            heights[{section.section, static_cast<int64_t>(row)}] = section.rowHeights[row];
        }
    }
    return heights;
}

// ---- cells

std::shared_ptr<UITableViewCell> UITableView::requestCell(const Key& key) {
    // A live row keeps its cell: the data source is asked only for rows that have none, so
    // measuring a row and later showing it use the same cell.
    if (auto found = liveCells_.find(key); found != liveCells_.end()) return found->second.cell;
    auto source = dataSource();
    if (!source) return nullptr;
    auto cell = source->cellForRowAtIndexPath(*this, NSIndexPath::indexPathForRow(key.second, key.first));
    if (!cell) return nullptr;
    // A data source that keeps its own cells hands back one the table had queued for reuse:
    // it is live again, so it leaves the queue.
    if (const auto& identifier = cell->reuseIdentifier()) {
        // If it stayed queued, a later dequeue could hand the same cell to a second row while it
        // is showing this one.
        if (auto queue = cellQueues_.find(*identifier); queue != cellQueues_.end()) std::erase(queue->second, cell);
    }
    // One cell shows one row: a cell handed out again leaves the row it showed.
    for (auto other = liveCells_.begin(); other != liveCells_.end(); ++other) {
        if (other->second.cell == cell) {
            liveCells_.erase(other);
            break;
        }
    }
    // The cell starts as not displayed. layoutSubviews sets the flag once the cell is placed, and
    // the delegate's display callbacks depend on it.
    liveCells_[key] = {cell, false};
    return cell;
}

void UITableView::recycleCell(const std::shared_ptr<UITableViewCell>& cell) {
    if (!cell) return;
    // A cell that has moved to another parent is left there. Queuing goes on regardless of the
    // parent.
    if (cell->superview().get() == this) cell->removeFromSuperview();
    const auto& identifier = cell->reuseIdentifier();
    // Without an identifier no dequeue call could find the cell again, so the table simply lets go
    // of it.
    if (!identifier || identifier->empty()) return;
    auto& queue = cellQueues_[*identifier];
    // A cell is queued at most once, otherwise two dequeues could return the same object for two
    // rows. A full queue drops the newcomer and keeps what it has.
    if (queue.size() < kMaximumQueuedCells && std::find(queue.begin(), queue.end(), cell) == queue.end()) {
        queue.push_back(cell);
    }
}

void UITableView::recycleHeaderFooter(const std::shared_ptr<UIView>& view) {
    if (!view) return;
    if (view->superview().get() == this) view->removeFromSuperview();
    // Only the reusable header and footer class with an identifier is queued. Plain views from the
    // delegate, and the title views made by makeTitleView, are released and made anew when their
    // section comes back into view.
    auto headerFooter = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view);
    if (!headerFooter || !headerFooter->reuseIdentifier() || headerFooter->reuseIdentifier()->empty()) return;
    auto& queue = headerQueues_[*headerFooter->reuseIdentifier()];
    if (queue.size() < kMaximumQueuedCells && std::find(queue.begin(), queue.end(), headerFooter) == queue.end()) {
        queue.push_back(headerFooter);
    }
}

void UITableView::recycleEverything() {
    auto tableDelegate = delegate();
    // The live cells are moved to a local map before the walk, since the delegate callback and the
    // removal of a cell may call back into the table and change liveCells_. The clear afterwards
    // is needed because a moved-from map has no guaranteed contents.
    auto live = std::move(liveCells_);
    liveCells_.clear();
    for (auto& [key, entry] : live) {
        // Cells that were only requested, for instance to be measured, were not announced with
        // willDisplayCell, so their end is not announced either.
        if (entry.displayed && tableDelegate) {
            tableDelegate->didEndDisplayingCell(*this, entry.cell, NSIndexPath::indexPathForRow(key.second, key.first));
        }
        recycleCell(entry.cell);
    }
    for (auto& [section, view] : liveHeaders_) recycleHeaderFooter(view);
    for (auto& [section, view] : liveFooters_) recycleHeaderFooter(view);
    liveHeaders_.clear();
    liveFooters_.clear();
}

void UITableView::registerClassForCellReuseIdentifier(Class* cellClass, const std::string& identifier) {
    // A null class withdraws the registration. Cells already queued under the identifier stay
    // there and can still be dequeued.
    if (cellClass) {
        cellClasses_[identifier] = cellClass;
    } else {
        cellClasses_.erase(identifier);
    }
}

void UITableView::registerClassForHeaderFooterViewReuseIdentifier(Class* viewClass, const std::string& identifier) {
    if (viewClass) {
        headerClasses_[identifier] = viewClass;
    } else {
        headerClasses_.erase(identifier);
    }
}

// Looks first in the queue, then at the registered class, and gives nullptr when neither can help,
// in which case the data source has to make the cell itself. The most recently queued cell is
// taken first. The returned cell belongs to no row yet; requestCell records it once the data
// source hands it back.
std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    if (auto queue = cellQueues_.find(identifier); queue != cellQueues_.end() && !queue->second.empty()) {
        auto cell = queue->second.back();
        queue->second.pop_back();
        // Only a cell that has been used before is told to prepare for reuse; a new instance goes
        // through its initialiser instead.
        cell->prepareForReuse();
        return cell;
    }
    auto registered = cellClasses_.find(identifier);
    if (registered == cellClasses_.end()) return nullptr;
    auto cell = registered->second->createInstanceAs<UITableViewCell>();
    if (!cell) return nullptr;
    cell->initWithStyle(UITableViewCellStyle::Default, identifier);
    return cell;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier, const std::shared_ptr<NSIndexPath>& indexPath) {
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    // The cell is given its final size early only if the geometry is already known. computeLayout
    // itself leads here through the data source while layoutValid_ is still false, and asking for
    // the row's rectangle then would start computeLayout again inside itself.
    if (cell && indexPath && layoutValid_) {
        const CGRect rect = rectForRowAtIndexPath(indexPath);
        if (!rect.isNull()) cell->setFrame({0, 0, rect.size.width, rect.size.height});
    }
    return cell;
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
    // The same order as for cells: a queued view first, then a new one of the registered class,
    // else nullptr.
    if (auto queue = headerQueues_.find(identifier); queue != headerQueues_.end() && !queue->second.empty()) {
        auto view = queue->second.back();
        queue->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto registered = headerClasses_.find(identifier);
    if (registered == headerClasses_.end()) return nullptr;
    auto view = registered->second->createInstanceAs<UITableViewHeaderFooterView>();
    if (!view) return nullptr;
    view->initWithReuseIdentifier(identifier);
    return view;
}

size_t UITableView::queuedCellCount(const std::string& identifier) const {
    auto queue = cellQueues_.find(identifier);
    return queue == cellQueues_.end() ? 0 : queue->second.size();
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath) {
    // Unlike liveCellForRowAtIndexPath, this makes a cell when the row has none, even far out of
    // view. Such a cell stays live until a layout pass finds its row outside the visible part.
    if (!validIndexPath(indexPath)) return nullptr;
    return requestCell({indexPath->section(), indexPath->row()});
}

std::shared_ptr<UITableViewCell> UITableView::liveCellForRowAtIndexPath(
    const std::shared_ptr<NSIndexPath>& indexPath) const {
    // A pure lookup that neither calls the data source nor checks the path against the counts; a
    // path that does not exist just finds nothing.
    if (!indexPath) return nullptr;
    auto found = liveCells_.find({indexPath->section(), indexPath->row()});
    return found == liveCells_.end() ? nullptr : found->second.cell;
}

std::shared_ptr<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const {
    // Only live cells have a row. A queued cell, or one the table does not hold, gives nullptr.
    for (const auto& [key, live] : liveCells_) {
        if (live.cell.get() == cell) return NSIndexPath::indexPathForRow(key.second, key.first);
    }
    return nullptr;
}

// ---- layout

void UITableView::layoutSubviews() {
    if (inLayout_) return;  // a data source that lays the table out from inside layout
    // Set for the whole pass and cleared at the very end, so a nested call from the source or the
    // delegate returns at once instead of changing the maps under this one.
    inLayout_ = true;
    // Keeps the table alive while the data source and delegate run, as one of them may drop the
    // last other reference. The table has to be owned by a shared_ptr for this to work.
    auto self = std::static_pointer_cast<UITableView>(shared_from_this());
    if (!layoutValid_) computeLayout();
    const CGFloat width = bounds().size.width;
    // The background is placed at the scroll position, so it fills the visible part and does not
    // move with the rows.
    if (backgroundView_) backgroundView_->setFrame({contentOffset(), bounds().size});
    if (tableHeaderView_) {
        tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().size.height});
    }
    // The bounds are the visible part in content coordinates, their origin being the scroll
    // position. With an origin of 100 and a height of 200, a row from 88 to 132 is partly in view
    // and gets a cell.
    const CGRect visible = bounds();

    // Kept as a function because the answer may be needed twice: once now, and again if handing
    // cells back makes the geometry stale.
    auto wantedKeys = [&] {
        std::set<Key> keys;
        for (const SectionRecord& section : layout_) {
            for (size_t row = 0; row < section.rowHeights.size(); ++row) {
                const CGRect rect{0, section.rowOffsets[row], width, section.rowHeights[row]};
                if (rect.intersects(visible)) keys.insert({section.section, static_cast<int64_t>(row)});
            }
        }
        return keys;
    };
    std::set<Key> wanted = wantedKeys();
    auto tableDelegate = delegate();
    // The cells that left the visible part are taken out first and handed back afterwards:
    // handing one back (a field in it that was being edited ends its edit and stores its value)
    // may reload the table, which would pull the cells from under a walk over them.
    std::vector<std::pair<Key, LiveCell>> retired;
    for (auto entry = liveCells_.begin(); entry != liveCells_.end();) {
        if (wanted.contains(entry->first)) {
            ++entry;
            continue;
        }
        retired.emplace_back(entry->first, entry->second);
        entry = liveCells_.erase(entry);
    }
    for (const auto& [key, live] : retired) {
        // Cells that computeLayout requested only to measure their rows also end up here; not
        // having been displayed, they are recycled without a callback.
        if (live.displayed && tableDelegate) {
            tableDelegate->didEndDisplayingCell(*this, live.cell, NSIndexPath::indexPathForRow(key.second, key.first));
        }
        recycleCell(live.cell);
    }
    // The wanted keys index straight into layout_, so after a reload caused by the step above both
    // have to be made anew. Old keys could point past the end of a shorter table.
    if (!layoutValid_) {
        computeLayout();
        wanted = wantedKeys();
    }
    for (const Key& key : wanted) {
        auto cell = requestCell(key);
        if (!cell) continue;
        // layout_ holds one record per section in order, so the section number is also its index.
        const SectionRecord& section = layout_[static_cast<size_t>(key.first)];
        cell->setFrame({0, section.rowOffsets[static_cast<size_t>(key.second)], width,
                        section.rowHeights[static_cast<size_t>(key.second)]});
        if (cell->superview().get() != this) addSubview(cell);
        cell->setEditing(editing_, false);
        auto indexPath = NSIndexPath::indexPathForRow(key.second, key.first);
        // The selection belongs to the row and not to the cell. A reused cell may still carry the
        // state of its former row, so it is set from selected_ each time it is laid out.
        const bool selected = std::any_of(selected_.begin(), selected_.end(),
                                          [&](const auto& path) { return path->isEqual(*indexPath); });
        if (cell->isSelected() != selected) cell->setSelected(selected, false);
        // The entry is looked up again rather than kept from requestCell, since the calls in
        // between may have changed the map. The flag is set before the delegate is told, so a row
        // that stays in view is announced once and not on every layout.
        auto found = liveCells_.find(key);
        if (found != liveCells_.end() && !found->second.displayed) {
            found->second.displayed = true;
            if (tableDelegate) tableDelegate->willDisplayCell(*this, cell, indexPath);
        }
    }
    layoutHeadersAndFooters(visible);
    if (tableFooterView_) {
        const CGFloat height = tableFooterView_->frame().size.height;
        // The footer ends where the content ends: with a content height of 500 and a footer of 60
        // it sits at 440.
        tableFooterView_->setFrame({0, contentHeight_ - height, width, height});
    }
    inLayout_ = false;
}

std::shared_ptr<UIView> UITableView::makeTitleView(const std::optional<std::string>& title) {
    if (!title) return nullptr;
    auto view = std::make_shared<UITableViewHeaderFooterView>();
    // No identifier is given, so recycleHeaderFooter does not queue the view.
    view->initWithReuseIdentifier(std::nullopt);
    view->textLabel()->setText(title);
    return view;
}

void UITableView::layoutHeadersAndFooters(const CGRect& visible) {
    auto tableDelegate = delegate();
    const CGFloat width = bounds().size.width;
    // Brings one header or footer in line with its rectangle: a view out of sight is recycled, a
    // missing one is made, and one that is live is only moved. Both maps go through the same
    // steps, the flag choosing which delegate method is asked.
    auto place = [&](std::map<int64_t, std::shared_ptr<UIView>>& live, int64_t section, const CGRect& rect,
                     const std::optional<std::string>& title, bool header) {
        // A section whose header or footer has no height gets no view, and the delegate is not
        // asked for one.
        const bool shown = rect.size.height > 0 && rect.intersects(visible);
        auto found = live.find(section);
        if (!shown) {
            if (found != live.end()) {
                recycleHeaderFooter(found->second);
                live.erase(found);
            }
            return;
        }
        if (found == live.end()) {
            std::shared_ptr<UIView> view;
            // The delegate's own view comes before the title. With neither, the space stays empty,
            // as with the plain gap between untitled grouped sections, and the delegate is asked
            // again on the next pass.
            if (tableDelegate) {
                view = header ? tableDelegate->viewForHeaderInSection(*this, section)
                              : tableDelegate->viewForFooterInSection(*this, section);
            }
            if (!view) view = makeTitleView(title);
            if (!view) return;
            found = live.emplace(section, view).first;
            if (view->superview().get() != this) addSubview(view);
            if (header && tableDelegate) tableDelegate->willDisplayHeaderView(*this, view, section);
        }
        found->second->setFrame(rect);
    };
    std::set<int64_t> present;
    for (const SectionRecord& section : layout_) {
        present.insert(section.section);
        place(liveHeaders_, section.section, {0, section.y, width, section.headerHeight}, section.headerTitle, true);
        // The footer follows the last row, or the header when the section has no rows. A header at
        // 50 with height 38 and no rows puts the footer at 88; with rows at 88 and 132 of 44 each
        // it goes to 176.
        const CGFloat footerY = section.rowOffsets.empty()
                                    ? section.y + section.headerHeight
                                    : section.rowOffsets.back() + section.rowHeights.back();
        place(liveFooters_, section.section, {0, footerY, width, section.footerHeight}, section.footerTitle, false);
    }
    // The walk above visits only sections that exist now, so views left from sections that have
    // gone must be cleared separately. Erasing returns the next entry, which keeps the iteration
    // valid.
    for (auto* live : {&liveHeaders_, &liveFooters_}) {
        for (auto entry = live->begin(); entry != live->end();) {
            if (present.contains(entry->first)) {
                ++entry;
            } else {
                recycleHeaderFooter(entry->second);
                entry = live->erase(entry);
            }
        }
    }
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() {
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    for (const RowRecord& row : visibleRows()) {
        if (row.cell) cells.push_back(row.cell);
    }
    return cells;
}

UITableView::IndexPaths UITableView::indexPathsForVisibleRows() {
    IndexPaths paths;
    for (const RowRecord& row : visibleRows()) paths.push_back(row.indexPath);
    return paths;
}

std::vector<UITableView::RowRecord> UITableView::visibleRows() {
    layoutIfNeeded();
    // A pending layout is done first, and a layout pass is run directly if the geometry is still
    // stale, so the rows and their cells match the present data.
    if (!layoutValid_) layoutSubviews();
    std::vector<RowRecord> rows;
    const CGRect visible = bounds();
    const CGFloat width = visible.size.width;
    for (const SectionRecord& section : layout_) {
        for (size_t row = 0; row < section.rowHeights.size(); ++row) {
            const CGFloat height = section.rowHeights[row];
            if (height <= 0) continue;
            if (!CGRect(0, section.rowOffsets[row], width, height).intersects(visible)) continue;
            auto indexPath = NSIndexPath::indexPathForRow(static_cast<int64_t>(row), section.section);
            // The cell is only looked up, so it is null for a row whose data source gave none;
            // visibleCells leaves those out.
            rows.push_back({indexPath, section.rowOffsets[row], height, liveCellForRowAtIndexPath(indexPath)});
        }
    }
    return rows;
}

std::vector<UITableView::SectionRecord> UITableView::sections() {
    layoutIfNeeded();
    if (!layoutValid_) layoutSubviews();
    // Works on a copy, because computeLayout does not fill in the view fields of layout_. They are
    // set here from the live maps and are null for headers and footers that are out of view.
    std::vector<SectionRecord> result = layout_;
    for (SectionRecord& section : result) {
        section.headerView = headerViewForSection(section.section);
        section.footerView = footerViewForSection(section.section);
    }
    return result;
}

CGRect UITableView::rectForRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath) {
    // The null rectangle marks a path that does not exist; scrollToRowAtIndexPath and the dequeue
    // call test for it. The check must come before the indexing below, which has no bounds of its
    // own.
    if (!validIndexPath(indexPath)) return CGRect::null();
    if (!layoutValid_) computeLayout();
    const SectionRecord& section = layout_[static_cast<size_t>(indexPath->section())];
    return {0, section.rowOffsets[static_cast<size_t>(indexPath->row())], bounds().size.width,
            section.rowHeights[static_cast<size_t>(indexPath->row())]};
}

CGRect UITableView::rectForSection(int64_t section) {
    if (section < 0 || section >= numberOfSections()) return CGRect::null();
    if (!layoutValid_) computeLayout();
    const SectionRecord& record = layout_[static_cast<size_t>(section)];
    // The whole section from the top of its header to the bottom of its footer: 38 + 44 + 44 + 18
    // gives 144.
    CGFloat height = record.headerHeight + record.footerHeight;
    for (CGFloat row : record.rowHeights) height += row;
    return {0, record.y, bounds().size.width, height};
}

CGRect UITableView::rectForHeaderInSection(int64_t section) {
    if (section < 0 || section >= numberOfSections()) return CGRect::null();
    if (!layoutValid_) computeLayout();
    const SectionRecord& record = layout_[static_cast<size_t>(section)];
    return {0, record.y, bounds().size.width, record.headerHeight};
}

CGRect UITableView::rectForFooterInSection(int64_t section) {
    const CGRect whole = rectForSection(section);
    if (whole.isNull()) return whole;
    const CGFloat footer = layout_[static_cast<size_t>(section)].footerHeight;
    // Counted back from the end of the section, which gives the same place as
    // layoutHeadersAndFooters: a section from 50 to 194 with a footer of 18 has it at 176.
    return {0, whole.maxY() - footer, whole.size.width, footer};
}

std::shared_ptr<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) {
    if (!layoutValid_) computeLayout();
    if (point.x < 0 || point.x >= bounds().size.width) return nullptr;
    for (const SectionRecord& section : layout_) {
        for (size_t row = 0; row < section.rowHeights.size(); ++row) {
            // The top edge belongs to the row and the bottom edge to the next, so with rows of 44
            // from 88 a point at 132 hits the second one. A row of no height matches no point, and
            // a point on a header or footer gives nullptr.
            if (point.y >= section.rowOffsets[row] && point.y < section.rowOffsets[row] + section.rowHeights[row]) {
                return NSIndexPath::indexPathForRow(static_cast<int64_t>(row), section.section);
            }
        }
    }
    return nullptr;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(int64_t section) const {
    auto found = liveHeaders_.find(section);
    return found == liveHeaders_.end() ? nullptr : found->second;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(int64_t section) const {
    auto found = liveFooters_.find(section);
    return found == liveFooters_.end() ? nullptr : found->second;
}

void UITableView::scrollToRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath,
                                         UITableViewScrollPosition position, bool animated) {
    const CGRect rect = rectForRowAtIndexPath(indexPath);
    if (rect.isNull()) return;
    const CGFloat visibleHeight = bounds().size.height;
    const CGFloat current = contentOffset().y;
    CGFloat target = current;
    switch (position) {
        case UITableViewScrollPosition::Top: target = rect.minY(); break;
        case UITableViewScrollPosition::Middle: target = rect.midY() - visibleHeight / 2; break;
        case UITableViewScrollPosition::Bottom: target = rect.maxY() - visibleHeight; break;
        case UITableViewScrollPosition::None:
            // With no position asked for, the table moves only if the row is cut off, and then
            // just far enough to bring the hidden edge in. A row that is fully in view leaves the
            // offset alone.
            if (rect.minY() < current) {
                target = rect.minY();
            } else if (rect.maxY() > current + visibleHeight) {
                target = rect.maxY() - visibleHeight;
            }
            break;
    }
    const CGFloat top = -contentInset().top;
    // With content of 1000, a visible height of 400 and no insets, the offset stays within 0 and
    // 600, so a row at 800 asked to the top stops at 600. When the content is shorter than the
    // view the upper limit would fall below the lower one; the max prevents that, since clamp
    // requires ordered limits.
    const CGFloat bottom = std::max(top, contentHeight_ + contentInset().bottom - visibleHeight);
    setContentOffset({contentOffset().x, std::clamp(target, top, bottom)}, animated);
}

// ---- updates

void UITableView::reloadData() {
    ++reloadDataCount_;
    // The live cells are handed back while the old data still describes them, so the delegate
    // hears the old index paths. New counts and cells are fetched only when they are next needed,
    // usually at the coming layout.
    recycleEverything();
    selected_.clear();
    countsValid_ = false;
    layoutValid_ = false;
    setNeedsLayout();
}

// Inside beginUpdates and endUpdates a change is only noted and waits for the outermost end. On
// its own it becomes a whole update and is committed before the call returns, so the data source
// must already show the new data by then.
void UITableView::implicitUpdate(const std::function<void(Update&)>& change) {
    if (updateDepth_ > 0) {
        change(pending_);
        return;
    }
    beginUpdates();
    // beginUpdates marks every update as a batch, so the mark has to be taken back after that
    // call.
    pending_.batch = false;
    change(pending_);
    endUpdates();
}

void UITableView::reloadRowsAtIndexPaths(const IndexPaths& indexPaths, UITableViewRowAnimation animation) {
    implicitUpdate([&](Update& update) {
        for (const auto& path : indexPaths) {
            // Null paths are left out here because commitUpdate follows the stored paths without
            // checking them. Reloaded and deleted rows are numbered as before the update, inserted
            // ones as after it.
            if (path) update.reloadedRows.push_back({path, animation});
        }
    });
}

void UITableView::insertRowsAtIndexPaths(const IndexPaths& indexPaths, UITableViewRowAnimation animation) {
    implicitUpdate([&](Update& update) {
        for (const auto& path : indexPaths) {
            if (path) update.insertedRows.push_back({path, animation});
        }
    });
}

void UITableView::deleteRowsAtIndexPaths(const IndexPaths& indexPaths, UITableViewRowAnimation animation) {
    implicitUpdate([&](Update& update) {
        for (const auto& path : indexPaths) {
            if (path) update.deletedRows.push_back({path, animation});
        }
    });
}

void UITableView::insertSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation) {
    implicitUpdate([&](Update& update) {
        for (int64_t section : sections) update.insertedSections.push_back({section, animation});
    });
}

void UITableView::deleteSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation) {
    implicitUpdate([&](Update& update) {
        for (int64_t section : sections) update.deletedSections.push_back({section, animation});
    });
}

void UITableView::reloadSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation) {
    implicitUpdate([&](Update& update) {
        for (int64_t section : sections) update.reloadedSections.push_back({section, animation});
    });
}

void UITableView::beginUpdates() {
    // Only the outermost call takes the snapshot; a nested one must not replace it, or the changes
    // already noted would be compared with the wrong starting point. The counts the table already
    // knows are used, and the source is asked only if they are stale, so its data should change
    // after this call.
    if (updateDepth_++ > 0) return;
    ensureCounts();
    countsBefore_ = counts_;
    heightsBefore_ = currentHeights();
    pending_ = Update{};
    pending_.batch = true;
}

void UITableView::endUpdates() {
    // An end without a begin is ignored, which keeps the depth from going below zero. With a depth
    // of 2 the first end only lowers it to 1, and the second one commits.
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    commitUpdate();
}

std::optional<UITableView::Update> UITableView::lastUpdate() const {
    if (updates_.empty()) return std::nullopt;
    return updates_.back();
}

// Turns the noted changes into a mapping from old rows to new ones, checks it against the counts
// the source now gives, and then moves the live cells and the selection along that mapping. If the
// numbers do not add up, it falls back to dropping all cells and the selection, as a reload does.
void UITableView::commitUpdate() {
    auto self = std::static_pointer_cast<UITableView>(shared_from_this());
    // The update is taken out of pending_ first, so an update started by a callback during the
    // commit begins with an empty record.
    Update update = std::move(pending_);
    pending_ = Update{};
    const std::vector<int64_t> before = std::move(countsBefore_);
    refreshCounts();
    const std::vector<int64_t>& after = counts_;
    const auto oldSections = static_cast<int64_t>(before.size());
    const auto newSections = static_cast<int64_t>(after.size());

    // Sections: the old ones that stay, in order, take the new places not inserted.
    std::set<int64_t> deletedSections, reloadedSections, insertedSections;
    bool consistent = true;
    // Deleted and reloaded sections are checked against the old count, inserted ones against the
    // new count, because that is how each is numbered.
    for (const auto& change : update.deletedSections) {
        if (change.section < 0 || change.section >= oldSections) consistent = false;
        deletedSections.insert(change.section);
    }
    for (const auto& change : update.reloadedSections) {
        if (change.section < 0 || change.section >= oldSections) consistent = false;
        reloadedSections.insert(change.section);
    }
    for (const auto& change : update.insertedSections) {
        if (change.section < 0 || change.section >= newSections) consistent = false;
        insertedSections.insert(change.section);
    }
    std::map<int64_t, int64_t> sectionMap;
    {
        // Suppose there are sections 0, 1 and 2, section 1 is deleted and a new one is inserted at
        // 0. Place 0 is skipped as inserted, so old 0 becomes 1, old 1 has no successor and old 2
        // becomes 2.
        int64_t next = 0;
        for (int64_t old = 0; old < oldSections; ++old) {
            if (deletedSections.contains(old)) continue;
            while (insertedSections.contains(next)) ++next;
            sectionMap[old] = next++;
        }
        while (insertedSections.contains(next)) ++next;
        // After the inserted places at the end are skipped, next is the number of sections the
        // changes lead to. In the example above it is 3, and any other count from the source marks
        // the update as inconsistent.
        if (next != newSections) consistent = false;
    }

    // Rows within each section that stays: the same rule.
    std::map<Key, Key> rowMap;
    if (consistent) {
        for (const auto& [old, fresh] : sectionMap) {
            // Guards the lookup of the new row count just below.
            if (fresh >= newSections) {
                consistent = false;
                break;
            }
            const int64_t oldRows = before[static_cast<size_t>(old)];
            const int64_t newRows = after[static_cast<size_t>(fresh)];
            // The rows of a reloaded section get no mapping and their counts are not compared, so
            // such a section may change its number of rows without any row changes being noted.
            if (reloadedSections.contains(old)) continue;  // every row replaced
            std::set<int64_t> deletedRows, insertedRows;
            for (const auto& change : update.deletedRows) {
                if (change.indexPath->section() != old) continue;
                if (change.indexPath->row() < 0 || change.indexPath->row() >= oldRows) consistent = false;
                deletedRows.insert(change.indexPath->row());
            }
            // A reloaded row keeps its place in the mapping and does not affect the count, so only
            // its range is checked. That it gives up its cell is handled further down.
            for (const auto& change : update.reloadedRows) {
                if (change.indexPath->section() == old &&
                    (change.indexPath->row() < 0 || change.indexPath->row() >= oldRows)) {
                    consistent = false;
                }
            }
            for (const auto& change : update.insertedRows) {
                // Inserted rows are matched by the section's new number, while deleted and
                // reloaded ones are matched by the old number.
                if (change.indexPath->section() != fresh) continue;
                if (change.indexPath->row() < 0 || change.indexPath->row() >= newRows) consistent = false;
                insertedRows.insert(change.indexPath->row());
            }
            // With 4 rows, row 1 deleted and rows inserted at 0 and 3, old 0 becomes 1, old 2
            // stays 2 and old 3 becomes 4. That makes 5 rows, which must equal the new count.
            int64_t next = 0;
            for (int64_t row = 0; row < oldRows; ++row) {
                if (deletedRows.contains(row)) continue;
                while (insertedRows.contains(next)) ++next;
                rowMap[{old, row}] = {fresh, next++};
            }
            while (insertedRows.contains(next)) ++next;
            if (next != newRows) consistent = false;
        }
        // Row changes in sections that go away or do not exist.
        for (const auto& change : update.deletedRows) {
            // Deleting rows inside a section that is itself deleted is accepted as redundant;
            // naming a section that was not there before is an error.
            if (!sectionMap.contains(change.indexPath->section()) &&
                !deletedSections.contains(change.indexPath->section())) {
                consistent = false;
            }
        }
    }
    update.consistent = consistent;

    // Live cells and the selection follow their rows; deleted and reloaded rows lose theirs.
    std::set<Key> replaced;
    // These keys use the old numbering, so below they are compared with the old key of a cell or
    // selected row and not with its new place.
    for (const auto& change : update.reloadedRows) replaced.insert({change.indexPath->section(), change.indexPath->row()});
    auto tableDelegate = delegate();
    if (!consistent) {
        // Without a dependable mapping a cell could end up on the wrong row, so every row gets its
        // cell afresh from the data source.
        recycleEverything();
        selected_.clear();
    } else {
        std::map<Key, LiveCell> moved;
        auto live = std::move(liveCells_);
        liveCells_.clear();
        for (auto& [key, entry] : live) {
            auto target = rowMap.find(key);
            // A cell is given up when its row was deleted or reloaded, alone or with its section.
            // The delegate hears the row's old index path, the one under which the cell was
            // displayed.
            if (target == rowMap.end() || replaced.contains(key) || reloadedSections.contains(key.first)) {
                if (entry.displayed && tableDelegate) {
                    tableDelegate->didEndDisplayingCell(*this, entry.cell,
                                                        NSIndexPath::indexPathForRow(key.second, key.first));
                }
                recycleCell(entry.cell);
                continue;
            }
            // The entry moves with its displayed flag, so a row that merely shifts is not
            // announced as displayed again.
            moved[target->second] = std::move(entry);
        }
        liveCells_ = std::move(moved);
        IndexPaths selection;
        for (const auto& path : selected_) {
            auto target = rowMap.find({path->section(), path->row()});
            // A selected row that shifts stays selected under its new path; with row 5 selected
            // and a row inserted at 0 the selection becomes row 6. Deleted and reloaded rows drop
            // out of it.
            if (target != rowMap.end() && !replaced.contains(target->first)) {
                selection.push_back(NSIndexPath::indexPathForRow(target->second.second, target->second.first));
            }
        }
        selected_ = std::move(selection);
        // Headers and footers are kept by section number, which no longer fits once sections move
        // or are replaced, so they are all made again. Row changes alone leave them in place.
        if (!update.insertedSections.empty() || !update.deletedSections.empty() || !update.reloadedSections.empty()) {
            for (auto& [section, view] : liveHeaders_) recycleHeaderFooter(view);
            for (auto& [section, view] : liveFooters_) recycleHeaderFooter(view);
            liveHeaders_.clear();
            liveFooters_.clear();
        }
    }

    // Heights: every row that stayed and now has another height.
    const std::map<Key, CGFloat> heightsBefore = std::move(heightsBefore_);
    // The geometry must be marked stale before the second snapshot, or it would just repeat the
    // old heights. The snapshot also has to come after the cells were moved, so that automatic
    // rows are measured on the cells they kept.
    layoutValid_ = false;
    const std::map<Key, CGFloat> heightsAfter = currentHeights();
    if (consistent) {
        std::vector<std::pair<Key, Update::HeightChange>> changes;
        for (const auto& [oldKey, newKey] : rowMap) {
            auto from = heightsBefore.find(oldKey);
            auto to = heightsAfter.find(newKey);
            // Rows of reloaded sections are absent from rowMap, so only rows that kept their
            // identity are compared. A single reloaded row is still in it, and its new height is
            // reported.
            if (from == heightsBefore.end() || to == heightsAfter.end() || from->second == to->second) continue;
            changes.push_back(
                {newKey, {NSIndexPath::indexPathForRow(newKey.second, newKey.first), from->second, to->second}});
        }
        std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& change : changes) update.heightChanges.push_back(std::move(change.second));
    }
    // Stored only now that the height changes are complete. This happens for inconsistent updates
    // too, which keep their flag in the record.
    updates_.push_back(std::move(update));
    if (updates_.size() > kMaximumUpdateHistory) updates_.erase(updates_.begin());
    setNeedsLayout();
    // The layout runs at once instead of waiting, so pending cell changes are carried out before
    // endUpdates returns.
    layoutIfNeeded();
}

// ---- selection

std::shared_ptr<NSIndexPath> UITableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return nullptr;
    // The lowest path in table order, not the first one chosen. The empty case has to be handled
    // before, because there is no element to dereference then.
    return *std::min_element(selected_.begin(), selected_.end(),
                             [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
}

void UITableView::selectRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath, bool animated,
                                       UITableViewScrollPosition position) {
    if (!validIndexPath(indexPath)) {
        // A null path clears the whole selection, while a path outside the table changes nothing.
        if (!indexPath) {
            for (const auto& path : IndexPaths(selected_)) deselectRowAtIndexPath(path, animated);
        }
        return;
    }
    if (!allowsMultipleSelection_) {
        // The loop runs over a copy because deselectRowAtIndexPath erases from selected_, which
        // would invalidate the iteration.
        for (const auto& path : IndexPaths(selected_)) {
            if (!path->isEqual(*indexPath)) deselectRowAtIndexPath(path, animated);
        }
    }
    if (std::none_of(selected_.begin(), selected_.end(), [&](const auto& path) { return path->isEqual(*indexPath); })) {
        // The table stores an index path of its own, and only if no equal one is there, so
        // selecting a row twice leaves one entry.
        selected_.push_back(NSIndexPath::indexPathForRow(indexPath->row(), indexPath->section()));
    }
    // A row without a live cell gets its selected look from layoutSubviews when it comes into
    // view. No delegate selection callbacks are sent from here; hostTapRow adds those for a tap.
    if (auto cell = liveCellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
    if (position != UITableViewScrollPosition::None) scrollToRowAtIndexPath(indexPath, position, animated);
}

void UITableView::deselectRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath, bool animated) {
    if (!indexPath) return;
    // Paths are compared by section and row, so the caller need not pass the object that is
    // stored.
    std::erase_if(selected_, [&](const auto& path) { return path->isEqual(*indexPath); });
    if (auto cell = liveCellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

// Plays a user's tap through the steps a touch would take: the row must allow selection, be
// brought into view and accept touches, and the delegate may refuse or redirect it. False means
// that no row was selected or deselected for the tapped one.
bool UITableView::hostTapRow(const std::shared_ptr<NSIndexPath>& indexPath) {
    if (!validIndexPath(indexPath)) return false;
    // The flag for editing mode replaces the normal one while the table is being edited; it does
    // not add to it.
    if (editing_ ? !allowsSelectionDuringEditing_ : !allowsSelection_) return false;
    auto self = std::static_pointer_cast<UITableView>(shared_from_this());
    if (rectForRowAtIndexPath(indexPath).size.height <= 0) return false;  // a row of no height cannot be touched
    // The row is scrolled into view and laid out first, since only then is it sure to have been
    // offered a live cell with its frame and parent in place for the touch check.
    scrollToRowAtIndexPath(indexPath, UITableViewScrollPosition::None, false);
    layoutIfNeeded();
    auto cell = liveCellForRowAtIndexPath(indexPath);
    if (!cell || !cell->canReceiveTouches()) return false;
    auto tableDelegate = delegate();
    if (tableDelegate && !tableDelegate->shouldHighlightRowAtIndexPath(*this, indexPath)) return false;
    cell->setHighlighted(true, false);
    // The delegate may answer with another row, which is then selected in place of the tapped one,
    // or with nullptr to refuse. The answer is checked against the table again before use, which
    // also covers rows that went away during the callback.
    auto target = tableDelegate ? tableDelegate->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    cell->setHighlighted(false, false);
    if (!validIndexPath(target)) return false;

    const bool alreadySelected =
        std::any_of(selected_.begin(), selected_.end(), [&](const auto& path) { return path->isEqual(*target); });
    // With multiple selection a tap on a selected row turns it off. The delegate can keep it
    // selected by returning nullptr, and may name another row to deselect.
    if (allowsMultipleSelection_ && alreadySelected) {
        auto deselect = tableDelegate ? tableDelegate->willDeselectRowAtIndexPath(*this, target) : target;
        if (!deselect) return false;
        deselectRowAtIndexPath(deselect, false);
        if (tableDelegate) tableDelegate->didDeselectRowAtIndexPath(*this, deselect);
        return true;
    }
    if (!allowsMultipleSelection_) {
        for (const auto& path : IndexPaths(selected_)) {
            // In single selection a tap on the row already selected does not deselect it, and the
            // delegate still gets didSelectRowAtIndexPath again.
            if (path->isEqual(*target)) continue;
            auto deselect = tableDelegate ? tableDelegate->willDeselectRowAtIndexPath(*this, path) : path;
            if (!deselect) continue;
            deselectRowAtIndexPath(deselect, false);
            if (tableDelegate) tableDelegate->didDeselectRowAtIndexPath(*this, deselect);
        }
    }
    // The selection is complete before the delegate hears of it, so a handler that deselects the
    // row at once finds it selected.
    selectRowAtIndexPath(target, false, UITableViewScrollPosition::None);
    if (tableDelegate) tableDelegate->didSelectRowAtIndexPath(*this, target);
    return true;
}

bool UITableView::hostCanDeleteRow(const std::shared_ptr<NSIndexPath>& indexPath) {
    if (!validIndexPath(indexPath)) return false;
    auto self = std::static_pointer_cast<UITableView>(shared_from_this());
    auto source = dataSource();
    // The data source has the first word on whether the row can be edited; the delegate is asked
    // for the style only after that. Without a delegate the style counts as deletion.
    if (!source || !source->canEditRowAtIndexPath(*this, indexPath)) return false;
    auto tableDelegate = delegate();
    const auto style = tableDelegate ? tableDelegate->editingStyleForRowAtIndexPath(*this, indexPath)
                                     : UITableViewCellEditingStyle::Delete;
    return style == UITableViewCellEditingStyle::Delete;
}

bool UITableView::hostDeleteRow(const std::shared_ptr<NSIndexPath>& indexPath) {
    if (!canReceiveTouches() || !hostCanDeleteRow(indexPath)) return false;
    auto self = std::static_pointer_cast<UITableView>(shared_from_this());
    auto source = dataSource();
    if (!source) return false;
    // The table only passes on the request. Removing the data and calling deleteRowsAtIndexPaths
    // is up to the data source, so true means that it was asked and not that the row has gone.
    source->commitEditingStyle(*this, UITableViewCellEditingStyle::Delete, indexPath);
    return true;
}

bool UITableView::hostTapAccessory(const std::shared_ptr<NSIndexPath>& indexPath) {
    if (!validIndexPath(indexPath) || !canReceiveTouches()) return false;
    // This may make a cell for a row that is out of view, so the accessory can be tapped without
    // scrolling first.
    auto cell = cellForRowAtIndexPath(indexPath);
    if (!cell) return false;
    const auto type = cell->accessoryType();
    // Only the two detail types count as a button of their own here; for any other accessory
    // nothing is sent.
    if (type != UITableViewCellAccessoryType::DetailButton &&
        type != UITableViewCellAccessoryType::DetailDisclosureButton) {
        return false;
    }
    // A tap on a valid button returns true even when there is no delegate to hear of it.
    if (auto tableDelegate = delegate()) tableDelegate->accessoryButtonTappedForRowWithIndexPath(*this, indexPath);
    return true;
}

}  // namespace ovp
