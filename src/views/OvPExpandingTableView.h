// OvPExpandingTableView: a table whose sections fold away under their headers
// (OvPExpandingHeaderView). Sections start open or folded (allHeadersInitiallyCollapsed), one
// may start open regardless (initiallyExpandedSection); with singleSelectionEnable, opening a
// section folds the one open before, in the same batch of row updates. The data source asks
// totalNumberOfRows:inSection: for each section's count, which is 0 while it is folded.
//
// The open section is remembered by its number: headers are reused as the table scrolls, so a
// remembered header may stand for another section by the time the next tap comes.
//
// Thread: main queue only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ui/tables/UITableView.h"
#include "src/views/OvPExpandingHeaderView.h"

namespace ovp {

class OvPExpandingTableView : public UITableView, public OvPExpandingHeaderViewDelegate {
    OVP_CLASS(OvPExpandingTableView, UITableView)
public:
    static constexpr const char* kHeaderIdentifier = "Header";
    static constexpr CGFloat kHeaderFrameHeight = 32;

    OvPExpandingTableView() = default;

    using UITableView::initWithFrame;
    std::shared_ptr<UIView> initWithFrame(const CGRect& frame) override;
    void setup();

    std::shared_ptr<OvPExpandingHeaderView> headerView();
    UITableView::IndexPaths indexPathsForHeaderView(const OvPExpandingHeaderView& header) const;
    bool collapsedForSection(int64_t section) const;
    int64_t totalNumberOfRows(int64_t rows, int64_t section) const;
    std::shared_ptr<OvPExpandingHeaderView> headerWithTitle(const std::string& title, int64_t totalRows,
                                                            int64_t section);
    void didTapHeader(const std::shared_ptr<OvPExpandingHeaderView>& header) override;

    bool allHeadersInitiallyCollapsed() const { return allHeadersInitiallyCollapsed_; }
    void setAllHeadersInitiallyCollapsed(bool collapsed) { allHeadersInitiallyCollapsed_ = collapsed; }
    int32_t initiallyExpandedSection() const { return initiallyExpandedSection_; }
    void setInitiallyExpandedSection(int32_t section) { initiallyExpandedSection_ = section; }
    bool singleSelectionEnable() const { return singleSelectionEnable_; }
    void setSingleSelectionEnable(bool enable) { singleSelectionEnable_ = enable; }
    std::shared_ptr<UIColor> headerTextColor() const { return headerTextColor_; }
    void setHeaderTextColor(const std::shared_ptr<UIColor>& color) { headerTextColor_ = color; }
    // Section number as decimal text -> true when folded, from the first tap on.
    const Dictionary& sectionStatusDic() const { return sectionStatus_; }
    // The header shown now for the section last tapped (or initially open), if any.
    std::shared_ptr<OvPExpandingHeaderView> prevHeaderView() const;

private:
    void setFolded(int64_t section, bool folded);

    bool allHeadersInitiallyCollapsed_ = false;
    int32_t initiallyExpandedSection_ = -1;
    bool singleSelectionEnable_ = false;
    std::shared_ptr<UIColor> headerTextColor_;
    Dictionary sectionStatus_;
    std::optional<int64_t> previousSection_;
};

}  // namespace ovp
