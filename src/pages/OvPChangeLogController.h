// OvPChangeLogController: a tweak's version history, from the `changes` of the row that opens
// it: a list of one-entry dictionaries, version title -> list of change lines, shown as one
// foldable section per version (OvPExpandingTableView), the first open and one open at a time.
// A row without `changes` shows the not-found section. Malformed data never breaks the page:
// `changes` that is not a list counts as missing, an element that is not a dictionary (or an
// empty one) is a section without title or lines, and lines that are not text are skipped.
//
// Thread: main queue only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/tables/UITableViewDataSource.h"
#include "platform/ui/tables/UITableViewDelegate.h"
#include "src/views/OvPExpandingTableView.h"

namespace ovp {

class OvPChangeLogController : public PSViewController, public UITableViewDataSource, public UITableViewDelegate {
    OVP_CLASS(OvPChangeLogController, PSViewController)
public:
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr CGFloat kHeaderHeight = 40;
    static constexpr CGFloat kEstimatedRowHeight = 140;

    struct Section {
        std::string title;
        std::vector<std::string> lines;
    };

    OvPChangeLogController() = default;

    void viewDidLoad() override;
    void makeTableView();
    const std::vector<std::string>& cellsForSection(int64_t section) const;
    std::string sectionTextForSection(int64_t section) const;
    // The sections as `changes` gives them (or the not-found section).
    static std::vector<Section> sectionsFromChanges(const Value& changes);

    int64_t numberOfSectionsInTableView(UITableView& tableView) override;
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<OvPExpandingTableView> tableView() const { return tableView_; }
    const std::vector<Section>& data() const { return data_; }

private:
    std::shared_ptr<OvPExpandingTableView> tableView_;
    std::vector<Section> data_;
};

}  // namespace ovp
