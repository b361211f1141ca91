// UITableView: sections of rows laid out top to bottom below an optional table header view.
// The data source gives the counts, titles and cells, the delegate the heights, header and
// footer views and the answers to selection. The model a test or the web preview reads:
//
// - layout (sections()): every section with its header, footer and row heights and their
//   positions; a row of height 0 takes no room.
// - visible rows (visibleRows()): the rows the screen shows (those inside the bounds, whose
//   origin is the content offset), in order, with their heights and live cells; rows of
//   height 0 are not among them.
// - live cells: the cells of the rows in view, asked of the data source when a row comes into
//   view (cellForRowAtIndexPath also asks for a row that is not), kept until the row leaves
//   the view or the table reloads; then reusable cells go back to their identifier's queue.
// - updates (updates()): each batch (beginUpdates/endUpdates, or one insert, delete or reload
//   call on its own) with the rows and sections inserted, deleted and reloaded, the row height
//   changes it brought, and whether the data source's new counts agree with it (the platform
//   raises when they do not; here the table then reloads its cells).
//
// Layout runs in layoutSubviews (layoutIfNeeded, or any reading of the model above). Heights
// of UITableViewAutomaticDimension come from the cell (sizeThatFits) for rows and from the
// titles for headers and footers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/tables/NSIndexPath.h"
#include "platform/ui/views/UIScrollView.h"
#include "platform/ui/tables/UITableViewCell.h"
#include "platform/ui/tables/UITableViewDataSource.h"
#include "platform/ui/tables/UITableViewDelegate.h"

namespace ovp {

class UITableViewHeaderFooterView;

enum class UITableViewStyle : int64_t { Plain = 0, Grouped = 1, InsetGrouped = 2 };

enum class UITableViewRowAnimation : int64_t {
    Fade = 0,
    Right = 1,
    Left = 2,
    Top = 3,
    Bottom = 4,
    None = 5,
    Middle = 6,
    Automatic = 100,
};

enum class UITableViewScrollPosition : int64_t { None = 0, Top = 1, Middle = 2, Bottom = 3 };

enum class UITableViewCellSeparatorStyle : int64_t { None = 0, SingleLine = 1, SingleLineEtched = 2 };

inline constexpr CGFloat UITableViewAutomaticDimension = -1;

class UITableView : public UIScrollView {
    OVP_CLASS(UITableView, UIScrollView)
public:
    using IndexPaths = std::vector<std::shared_ptr<NSIndexPath>>;

    struct RowRecord {
        std::shared_ptr<NSIndexPath> indexPath;
        CGFloat y = 0;
        CGFloat height = 0;
        std::shared_ptr<UITableViewCell> cell;  // the live cell, if the row has one
    };

    struct SectionRecord {
        int64_t section = 0;
        CGFloat y = 0;  // top of the header
        CGFloat headerHeight = 0;
        CGFloat footerHeight = 0;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        std::shared_ptr<UIView> headerView;  // live, while the header is in view
        std::shared_ptr<UIView> footerView;
        std::vector<CGFloat> rowHeights;
        std::vector<CGFloat> rowOffsets;  // the y of each row
    };

    struct Update {
        struct RowChange {
            std::shared_ptr<NSIndexPath> indexPath;
            UITableViewRowAnimation animation = UITableViewRowAnimation::Automatic;
        };
        struct SectionChange {
            int64_t section = 0;
            UITableViewRowAnimation animation = UITableViewRowAnimation::Automatic;
        };
        struct HeightChange {
            std::shared_ptr<NSIndexPath> indexPath;  // after the update
            CGFloat from = 0;
            CGFloat to = 0;
        };
        std::vector<RowChange> insertedRows;   // positions after the update
        std::vector<RowChange> deletedRows;    // positions before it
        std::vector<RowChange> reloadedRows;   // positions before it
        std::vector<SectionChange> insertedSections;
        std::vector<SectionChange> deletedSections;
        std::vector<SectionChange> reloadedSections;
        std::vector<HeightChange> heightChanges;
        bool batch = false;       // made between beginUpdates and endUpdates
        bool consistent = true;   // the data source's new counts agree with the changes
    };

    UITableView();
    ~UITableView() override;

    // initWithFrame:style: sets the style, then runs initWithFrame:, the one initialiser a
    // subclass overrides for both paths (add `using UITableView::initWithFrame;` to keep this
    // form visible); initWithFrame: alone makes a plain table.
    std::shared_ptr<UIView> initWithFrame(const CGRect& frame, UITableViewStyle style);
    std::shared_ptr<UIView> initWithFrame(const CGRect& frame) override;
    UITableViewStyle style() const { return style_; }

    std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
    std::shared_ptr<UITableViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);

    CGFloat rowHeight() const { return rowHeight_; }
    void setRowHeight(CGFloat height);
    CGFloat estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(CGFloat height) { estimatedRowHeight_ = height; }
    CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(CGFloat height);
    CGFloat sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(CGFloat height);
    CGFloat estimatedSectionHeaderHeight() const { return estimatedSectionHeaderHeight_; }
    void setEstimatedSectionHeaderHeight(CGFloat height) { estimatedSectionHeaderHeight_ = height; }
    CGFloat estimatedSectionFooterHeight() const { return estimatedSectionFooterHeight_; }
    void setEstimatedSectionFooterHeight(CGFloat height) { estimatedSectionFooterHeight_ = height; }

    UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    std::shared_ptr<UIColor> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const std::shared_ptr<UIColor>& color);
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const UIEdgeInsets& insets) { separatorInset_ = insets; }

    std::shared_ptr<UIView> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<UIView>& view);
    std::shared_ptr<UIView> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<UIView>& view);
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<UIView>& view);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);

    // Counts as the table last read them from the data source.
    int64_t numberOfSections();
    int64_t numberOfRowsInSection(int64_t section);

    // Forgets the counts, the live cells (to their queues), headers, footers and selection;
    // everything is asked again at the next layout.
    void reloadData();
    size_t reloadDataCount() const { return reloadDataCount_; }
    void reloadRowsAtIndexPaths(const IndexPaths& indexPaths, UITableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const IndexPaths& indexPaths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const IndexPaths& indexPaths, UITableViewRowAnimation animation);
    void insertSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation);
    void reloadSections(const std::vector<int64_t>& sections, UITableViewRowAnimation animation);
    // A batch: changes and height changes between the two are one update; batches nest.
    void beginUpdates();
    void endUpdates();
    const std::vector<Update>& updates() const { return updates_; }
    std::optional<Update> lastUpdate() const;

    // Reuse: classes by runtime class (cells are made with initWithStyle Default and the
    // identifier; headers with initWithReuseIdentifier).
    void registerClassForCellReuseIdentifier(Class* cellClass, const std::string& identifier);
    void registerClassForHeaderFooterViewReuseIdentifier(Class* viewClass, const std::string& identifier);
    // A queued cell (after prepareForReuse), else one of the registered class, else nullptr.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                       const std::shared_ptr<NSIndexPath>& indexPath);
    std::shared_ptr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(
        const std::string& identifier);
    size_t queuedCellCount(const std::string& identifier) const;

    // The live cell of a row; for a row without one the data source is asked and the cell
    // kept. nullptr for a row the table does not have.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath);
    // The live cell only (nullptr when the row has none); never asks the data source.
    std::shared_ptr<UITableViewCell> liveCellForRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath) const;
    std::shared_ptr<NSIndexPath> indexPathForCell(const UITableViewCell* cell) const;
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    IndexPaths indexPathsForVisibleRows();
    std::vector<RowRecord> visibleRows();
    std::vector<SectionRecord> sections();
    CGRect rectForRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath);
    CGRect rectForSection(int64_t section);
    CGRect rectForHeaderInSection(int64_t section);
    CGRect rectForFooterInSection(int64_t section);
    std::shared_ptr<NSIndexPath> indexPathForRowAtPoint(CGPoint point);
    std::shared_ptr<UIView> headerViewForSection(int64_t section) const;
    std::shared_ptr<UIView> footerViewForSection(int64_t section) const;
    void scrollToRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath, UITableViewScrollPosition position,
                                bool animated);

    // Selection from code: no delegate calls.
    std::shared_ptr<NSIndexPath> indexPathForSelectedRow() const;
    IndexPaths indexPathsForSelectedRows() const { return selected_; }
    void selectRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath, bool animated,
                              UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath, bool animated);

    // A tap on a row, as a device runs it: the row is scrolled into view, the touch must reach
    // its cell, then shouldHighlight, willSelect (which may pick another row or none), the
    // deselection of the previous row (willDeselect, didDeselect) and didSelect. True when a
    // row was selected (or, with multiple selection, deselected by the tap).
    bool hostTapRow(const std::shared_ptr<NSIndexPath>& indexPath);
    // A swipe-to-delete confirmed (or the delete button in editing mode): when the data
    // source lets the row be edited and its editing style is Delete, commitEditingStyle with
    // Delete. True when it was committed.
    bool hostDeleteRow(const std::shared_ptr<NSIndexPath>& indexPath);
    // Whether a swipe on the row offers Delete: the data source lets it be edited and its
    // editing style is Delete (what hostDeleteRow asks before it commits).
    bool hostCanDeleteRow(const std::shared_ptr<NSIndexPath>& indexPath);
    // A tap on the row's detail button.
    bool hostTapAccessory(const std::shared_ptr<NSIndexPath>& indexPath);

    void layoutSubviews() override;
    // A change of width asks for the heights again.
    void setFrame(const CGRect& frame) override;
    void setBounds(const CGRect& bounds) override;

protected:
    std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const override { return delegate(); }

private:
    using Key = std::pair<int64_t, int64_t>;
    struct LiveCell {
        std::shared_ptr<UITableViewCell> cell;
        bool displayed = false;
    };

    void refreshCounts();
    void ensureCounts();
    bool validIndexPath(const std::shared_ptr<NSIndexPath>& indexPath);
    void computeLayout();
    CGFloat automaticHeaderHeight(const std::optional<std::string>& title) const;
    std::shared_ptr<UITableViewCell> requestCell(const Key& key);
    void recycleCell(const std::shared_ptr<UITableViewCell>& cell);
    void recycleHeaderFooter(const std::shared_ptr<UIView>& view);
    void recycleEverything();
    std::shared_ptr<UIView> makeTitleView(const std::optional<std::string>& title);
    void record(Update update);
    void commitUpdate();
    void implicitUpdate(const std::function<void(Update&)>& change);
    std::map<Key, CGFloat> currentHeights();
    void layoutHeadersAndFooters(const CGRect& visible);

    UITableViewStyle style_ = UITableViewStyle::Plain;
    WeakRef<UITableViewDataSource> dataSource_;
    WeakRef<UITableViewDelegate> delegate_;
    CGFloat rowHeight_ = UITableViewCell::kDefaultHeight;
    CGFloat estimatedRowHeight_ = 0;
    CGFloat sectionHeaderHeight_ = UITableViewAutomaticDimension;
    CGFloat sectionFooterHeight_ = UITableViewAutomaticDimension;
    CGFloat estimatedSectionHeaderHeight_ = 0;
    CGFloat estimatedSectionFooterHeight_ = 0;
    UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
    std::shared_ptr<UIColor> separatorColor_;
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<UIView> tableHeaderView_;
    std::shared_ptr<UIView> tableFooterView_;
    std::shared_ptr<UIView> backgroundView_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    bool countsValid_ = false;
    bool layoutValid_ = false;
    std::vector<int64_t> counts_;
    std::vector<SectionRecord> layout_;
    CGFloat contentHeight_ = 0;
    std::map<Key, LiveCell> liveCells_;
    std::map<int64_t, std::shared_ptr<UIView>> liveHeaders_;
    std::map<int64_t, std::shared_ptr<UIView>> liveFooters_;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>, std::less<>> cellQueues_;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewHeaderFooterView>>, std::less<>> headerQueues_;
    std::map<std::string, Class*, std::less<>> cellClasses_;
    std::map<std::string, Class*, std::less<>> headerClasses_;
    IndexPaths selected_;
    size_t reloadDataCount_ = 0;

    int updateDepth_ = 0;
    Update pending_;
    std::vector<int64_t> countsBefore_;
    std::map<Key, CGFloat> heightsBefore_;
    std::vector<Update> updates_;
    bool inLayout_ = false;
};

}  // namespace ovp
