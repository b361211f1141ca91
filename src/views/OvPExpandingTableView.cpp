// OvPExpandingTableView: folded state per section and the batched fold and open (see the header).
#include "src/views/OvPExpandingTableView.h"

#include <string>

namespace ovp {

// Keeps the folded state by section number and turns header taps into one batch of row deletions
// and insertions. Headers are taken from the reuse pool or made new, then filled from the recorded
// state. A tap comes back through didTapHeader, which records the new state before it changes
// rows, because the data source's counts depend on that state. The section tapped last is
// remembered, so that single-selection mode can fold it when another is tapped.
OVP_DEFINE_CLASS(OvPExpandingTableView) {
    builder.method("setup", OVP_IMPL(setup))
        .method("headerView", OVP_IMPL(headerView))
        .method("collapsedForSection:", OVP_IMPL(collapsedForSection))
        .method("totalNumberOfRows:inSection:", OVP_IMPL(totalNumberOfRows))
        .method("headerWithTitle:totalRows:inSection:",
                [](OvPExpandingTableView& self, const Value& title, int64_t rows, int64_t section) {
                    return self.headerWithTitle(title.stringValue(), rows, section);
                })
        .method("didTapHeader:",
                [](OvPExpandingTableView& self, const Value& header) {
                    self.didTapHeader(header.objectAs<OvPExpandingHeaderView>());
                })
        .property("allHeadersInitiallyCollapsed", OVP_IMPL(allHeadersInitiallyCollapsed),
                  OVP_IMPL(setAllHeadersInitiallyCollapsed))
        .property("initiallyExpandedSection", OVP_IMPL(initiallyExpandedSection), OVP_IMPL(setInitiallyExpandedSection))
        .property("singleSelectionEnable", OVP_IMPL(singleSelectionEnable), OVP_IMPL(setSingleSelectionEnable))
        .property("headerTextColor", OVP_IMPL(headerTextColor), OVP_IMPL(setHeaderTextColor))
        .method("prevHeaderView", OVP_IMPL(prevHeaderView));
}

std::shared_ptr<UIView> OvPExpandingTableView::initWithFrame(const CGRect& frame) {
    auto view = UITableView::initWithFrame(frame);
    setup();
    return view;
}

// Calling this again forgets the recorded folds and returns the options to their defaults, but
// keeps headerTextColor_. The -1 matches no section, as sections count from 0.
void OvPExpandingTableView::setup() {
    allHeadersInitiallyCollapsed_ = false;
    initiallyExpandedSection_ = -1;
    singleSelectionEnable_ = false;
    sectionStatus_ = Dictionary();
    previousSection_.reset();
}

std::shared_ptr<OvPExpandingHeaderView> OvPExpandingTableView::headerView() {
    // The cast gives null both for an empty pool and for a view of another class, and a new header
    // is made in either case. A reused header keeps the text colour it was made with.
    if (auto reused = std::dynamic_pointer_cast<OvPExpandingHeaderView>(
            dequeueReusableHeaderFooterViewWithIdentifier(kHeaderIdentifier))) {
        return reused;
    }
    auto header = std::make_shared<OvPExpandingHeaderView>();
    header->initWithReuseIdentifierFrameTextColor(std::string(kHeaderIdentifier),
                                                  CGRect{{0, 0}, {bounds().size.width, kHeaderFrameHeight}},
                                                  headerTextColor_);
    // The header holds its delegate weakly, so table and header do not keep each other alive.
    header->setDelegate(shared_from_this());
    return header;
}

UITableView::IndexPaths OvPExpandingTableView::indexPathsForHeaderView(const OvPExpandingHeaderView& header) const {
    IndexPaths paths;
    // Uses the header's full row count, not the folded count of 0: a header with 3 rows in section
    // 2 gives rows 0, 1 and 2 of section 2.
    for (int64_t row = 0; row < header.totalRows(); ++row) {
        paths.push_back(NSIndexPath::indexPathForRow(row, header.section()));
    }
    return paths;
}

bool OvPExpandingTableView::collapsedForSection(int64_t section) const {
    // A recorded state wins over both initial settings. With all sections initially collapsed and
    // section 2 initially expanded, section 2 is open and section 0 folded; once a tap has folded
    // section 2, the recorded true decides.
    const Value& recorded = sectionStatus_.get(std::to_string(section));
    if (!recorded.isNull()) return recorded.boolValue();
    if (section == initiallyExpandedSection_) return false;
    return allHeadersInitiallyCollapsed_;
}

int64_t OvPExpandingTableView::totalNumberOfRows(int64_t rows, int64_t section) const {
    return collapsedForSection(section) ? 0 : rows;
}

void OvPExpandingTableView::setFolded(int64_t section, bool folded) {
    sectionStatus_.set(std::to_string(section), Value(folded));
}

std::shared_ptr<OvPExpandingHeaderView> OvPExpandingTableView::headerWithTitle(const std::string& title,
                                                                               int64_t totalRows, int64_t section) {
    const bool folded = collapsedForSection(section);
    auto header = headerView();
    header->updateWithTitle(title, folded, totalRows, section);
    // Counts the initially open section as the previous one, so the first tap elsewhere can fold
    // it. This happens only while nothing is remembered yet; later taps take over.
    if (!previousSection_ && section == initiallyExpandedSection_) previousSection_ = section;
    return header;
}

std::shared_ptr<OvPExpandingHeaderView> OvPExpandingTableView::prevHeaderView() const {
    if (!previousSection_) return nullptr;
    auto shown = std::dynamic_pointer_cast<OvPExpandingHeaderView>(headerViewForSection(*previousSection_));
    // A reused header may already carry another section's number, so it is accepted only if the
    // numbers agree.
    return shown && shown->section() == *previousSection_ ? shown : nullptr;
}

void OvPExpandingTableView::didTapHeader(const std::shared_ptr<OvPExpandingHeaderView>& header) {
    if (!header) return;
    const int64_t section = header->section();
    // The new state comes from the table's record, not from the header, and has to be worked out
    // before setFolded overwrites that record.
    const bool folding = !collapsedForSection(section);
    setFolded(section, folding);
    beginUpdates();
    // The previous section may already have been folded by its own tap; the last test then keeps
    // its rows from being deleted twice.
    if (singleSelectionEnable_ && previousSection_ && *previousSection_ != section &&
        !collapsedForSection(*previousSection_)) {
        const int64_t open = *previousSection_;
        // The rows to fold are the open section's own, whichever header shows it now.
        const int64_t rows = dataSource() ? dataSource()->numberOfRowsInSection(*this, open) : 0;
        // The row count above is asked for before setFolded, since totalNumberOfRows answers 0 for
        // the section afterwards. With 4 rows open in section 0, a tap on folded section 2 with 3
        // rows deletes rows 0 to 3 of section 0 and inserts rows 0 to 2 of section 2.
        IndexPaths paths;
        for (int64_t row = 0; row < rows; ++row) paths.push_back(NSIndexPath::indexPathForRow(row, open));
        setFolded(open, true);
        deleteRowsAtIndexPaths(paths, UITableViewRowAnimation::None);
        // With no header on screen for that section there is nothing to redraw; headerWithTitle
        // applies the recorded state when it is next asked for one.
        if (auto shown = prevHeaderView()) shown->updateWithTitle(shown->title(), true, shown->totalRows(), open);
    }
    if (folding) {
        deleteRowsAtIndexPaths(indexPathsForHeaderView(*header), UITableViewRowAnimation::Top);
    } else {
        insertRowsAtIndexPaths(indexPathsForHeaderView(*header), UITableViewRowAnimation::Top);
    }
    endUpdates();
    // Stored last, because the folding step and prevHeaderView above still need the former
    // section.
    previousSection_ = section;
}

}  // namespace ovp
