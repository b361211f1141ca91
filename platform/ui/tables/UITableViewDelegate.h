// UITableViewDelegate: what a table tells and asks its delegate (also its scroll view
// delegate). tableView:heightForRowAtIndexPath: is heightForRowAtIndexPath(table, indexPath),
// and so on. The defaults answer as the platform does for a delegate that leaves an
// operation out: the table's own row and section heights, no header or footer views,
// selection allowed as asked, deletion as the editing style.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/views/UIScrollViewDelegate.h"
#include "platform/ui/tables/UITableViewCell.h"

namespace ovp {

class NSIndexPath;
class UITableView;
class UIView;

class UITableViewDelegate : public UIScrollViewDelegate {
public:
    // Defined with UITableView (they read the table's own heights).
    virtual CGFloat heightForRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath);
    virtual CGFloat estimatedHeightForRowAtIndexPath(UITableView& tableView,
                                                     const std::shared_ptr<NSIndexPath>& indexPath);
    virtual CGFloat heightForHeaderInSection(UITableView& tableView, int64_t section);
    virtual CGFloat heightForFooterInSection(UITableView& tableView, int64_t section);

    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int64_t section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, int64_t section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual void willDisplayCell(UITableView& tableView, const std::shared_ptr<UITableViewCell>& cell,
                                 const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }
    virtual void willDisplayHeaderView(UITableView& tableView, const std::shared_ptr<UIView>& view, int64_t section) {
        (void)tableView;
        (void)view;
        (void)section;
    }
    virtual void didEndDisplayingCell(UITableView& tableView, const std::shared_ptr<UITableViewCell>& cell,
                                      const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }
    virtual bool shouldHighlightRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)indexPath;
        return true;
    }
    // The row to select instead (the same one by default); nullptr selects nothing.
    virtual std::shared_ptr<NSIndexPath> willSelectRowAtIndexPath(UITableView& tableView,
                                                                  const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual std::shared_ptr<NSIndexPath> willDeselectRowAtIndexPath(UITableView& tableView,
                                                                    const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        return indexPath;
    }
    virtual void didDeselectRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView& tableView,
                                                                     const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)indexPath;
        return UITableViewCellEditingStyle::Delete;
    }
    virtual void accessoryButtonTappedForRowWithIndexPath(UITableView& tableView,
                                                          const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
};

}  // namespace ovp
