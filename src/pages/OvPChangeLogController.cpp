// OvPChangeLogController: the version history page (see the header).
#include "src/pages/OvPChangeLogController.h"

#include "platform/ui/views/UILabel.h"
#include "src/appearance/PSViewControllerTint.h"

namespace ovp {

// Turns the row's change data into sections and shows them in a folding table. viewDidLoad fills
// data_ and then calls makeTableView, whose table asks this object for counts, cells and headers,
// all read from data_. That order is required, since the table is reloaded while it is being
// built. Folding belongs to tableView_, which is given the true line counts and decides how many
// rows to show.
OVP_DEFINE_CLASS(OvPChangeLogController) {
    builder.method("makeTableView", OVP_IMPL(makeTableView))
        .method("cellsForSection:",
                [](const OvPChangeLogController& self, int64_t section) {
                    Array lines;
                    for (const auto& line : self.cellsForSection(section)) lines.emplace_back(line);
                    return Value(std::move(lines));
                })
        .method("sectionTextForSection:", OVP_IMPL(sectionTextForSection));
}

namespace {

// cellsForSection returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<std::string> kNoLines;

}  // namespace

// For example, a list holding {"1.1": ["Faster start", 7, "New icons"]} gives one section titled
// "1.1" with two lines, the number being skipped. An empty list gives no sections at all, not the
// not-found one.
std::vector<OvPChangeLogController::Section> OvPChangeLogController::sectionsFromChanges(const Value& changes) {
    const Array* versions = changes.asArray();
    if (!versions) return {{"Changelog Data Not Found:", {"could not find 'changes' in specifier"}}};
    std::vector<Section> sections;
    for (const Value& version : *versions) {
        Section section;
        const Dictionary* entry = version.asDictionary();
        if (entry && entry->size() > 0) {
            // Only the first entry counts; further entries in the same dictionary are not shown.
            const auto& [title, lines] = entry->entryAt(0);
            section.title = title;
            if (const Array* list = lines.asArray()) {
                for (const Value& line : *list) {
                    if (const std::string* text = line.asString()) section.lines.push_back(*text);
                }
            }
        }
        // Added even when the element was unusable, so that a section's index stays equal to its
        // position in the list.
        sections.push_back(std::move(section));
    }
    return sections;
}

void OvPChangeLogController::viewDidLoad() {
    PSViewController::viewDidLoad();
    auto own = specifier();
    // Without a specifier a null value is passed, which is not a list and so leads to the
    // not-found section.
    data_ = sectionsFromChanges(own ? own->propertyForKey("changes") : Value());
    makeTableView();
}

void OvPChangeLogController::makeTableView() {
    auto pageView = view();
    tableView_ = std::make_shared<OvPExpandingTableView>();
    tableView_->initWithFrame(pageView ? pageView->bounds() : CGRect{});
    auto self = std::static_pointer_cast<OvPChangeLogController>(shared_from_this());
    // This form of shared_ptr shares ownership with self while pointing at the interface part of
    // the object. Building one from the bare pointer would create a second owner and delete the
    // page twice.
    tableView_->setDataSource(std::shared_ptr<UITableViewDataSource>(self, static_cast<UITableViewDataSource*>(this)));
    tableView_->setDelegate(std::shared_ptr<UITableViewDelegate>(self, static_cast<UITableViewDelegate*>(this)));
    tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
    // The class is registered before the reload, because cellForRowAtIndexPath dequeues by this
    // identifier and creates no cell itself.
    tableView_->registerClassForCellReuseIdentifier(Class::of<UITableViewCell>(), kCellIdentifier);
    tableView_->reloadData();
    // Heights follow the content, which together with the unlimited line count set on each cell
    // lets a long change wrap. The fixed estimate only stands in until a row is measured.
    tableView_->setRowHeight(UITableViewAutomaticDimension);
    tableView_->setEstimatedRowHeight(kEstimatedRowHeight);
    tableView_->setAllHeadersInitiallyCollapsed(true);
    tableView_->setInitiallyExpandedSection(0);
    tableView_->setSingleSelectionEnable(true);
    if (pageView) pageView->addSubview(tableView_);
}

// The sign is tested before the cast to an unsigned type. With two sections, -1 and 2 both give
// the empty list. The reference is valid only while data_ is unchanged.
const std::vector<std::string>& OvPChangeLogController::cellsForSection(int64_t section) const {
    if (section < 0 || static_cast<size_t>(section) >= data_.size()) return kNoLines;
    return data_[static_cast<size_t>(section)].lines;
}

std::string OvPChangeLogController::sectionTextForSection(int64_t section) const {
    if (section < 0 || static_cast<size_t>(section) >= data_.size()) return "";
    return data_[static_cast<size_t>(section)].title;
}

int64_t OvPChangeLogController::numberOfSectionsInTableView(UITableView&) { return static_cast<int64_t>(data_.size()); }

int64_t OvPChangeLogController::numberOfRowsInSection(UITableView&, int64_t section) {
    const auto rows = static_cast<int64_t>(cellsForSection(section).size());
    // The table turns the true count into the visible one according to its folding; before the
    // table exists the true count is answered.
    return tableView_ ? tableView_->totalNumberOfRows(rows, section) : rows;
}

std::shared_ptr<UITableViewCell> OvPChangeLogController::cellForRowAtIndexPath(
    UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath);
    if (!cell) return cell;
    const auto& lines = cellsForSection(indexPath->section());
    const auto row = static_cast<size_t>(indexPath->row());
    // A row past the end clears the text, since a reused cell would otherwise keep the line of its
    // former row.
    cell->textLabel()->setText(row < lines.size() ? std::optional<std::string>(lines[row]) : std::nullopt);
    cell->textLabel()->setNumberOfLines(0);
    if (auto tint = PSViewControllerTint::ovp_tintColor(*this)) cell->textLabel()->setTextColor(tint);
    return cell;
}

CGFloat OvPChangeLogController::heightForHeaderInSection(UITableView&, int64_t) { return kHeaderHeight; }

std::shared_ptr<UIView> OvPChangeLogController::viewForHeaderInSection(UITableView&, int64_t section) {
    if (!tableView_) return nullptr;
    // The header receives the full number of lines, not the number of rows visible at the moment.
    return tableView_->headerWithTitle(sectionTextForSection(section),
                                       static_cast<int64_t>(cellsForSection(section).size()), section);
}

// Deliberately empty: change lines are for reading, and selecting one has no effect.
void OvPChangeLogController::didSelectRowAtIndexPath(UITableView&, const std::shared_ptr<NSIndexPath>&) {}

void OvPChangeLogController::viewWillAppear(bool animated) {
    // Switched on before the framework's own work, the same order as in appearInTint, but no new
    // tint is chosen here.
    PSViewControllerTint::setTintEnabled(*this, true);
    PSViewController::viewWillAppear(animated);
}

void OvPChangeLogController::viewWillDisappear(bool animated) {
    PSViewController::viewWillDisappear(animated);
    // Leaving keeps the tint applied, for the page underneath shares it.
    PSViewControllerTint::setTintEnabled(*this, true);
}

}  // namespace ovp
