// UITableViewDataSource: what a table asks for its content. The selector
// tableView:cellForRowAtIndexPath: is the member cellForRowAtIndexPath(table, indexPath), and
// so on for the others. The two required operations are pure; the rest answer as the
// platform does when a data source leaves them out (one section, no titles, rows editable,
// nothing to commit).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/tables/UITableViewCell.h"

namespace ovp {

class NSIndexPath;
class UITableView;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;

    virtual int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                                   const std::shared_ptr<NSIndexPath>& indexPath) = 0;
    virtual int64_t numberOfSectionsInTableView(UITableView& tableView) {
        (void)tableView;
        return 1;
    }
    virtual std::optional<std::string> titleForHeaderInSection(UITableView& tableView, int64_t section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(UITableView& tableView, int64_t section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual bool canEditRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)indexPath;
        return true;
    }
    virtual void commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle editingStyle,
                                    const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)editingStyle;
        (void)indexPath;
    }
    virtual bool canMoveRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
        (void)tableView;
        (void)indexPath;
        return false;
    }
};

}  // namespace ovp
