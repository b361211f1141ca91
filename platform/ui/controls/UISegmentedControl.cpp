// UISegmentedControl: segments, selection and the tap.
#include "platform/ui/controls/UISegmentedControl.h"

#include <algorithm>

#include "platform/ui/text/UIFont.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/text/TextMeasurement.h"

namespace ovp {

// Keeps the segments in a vector and the selection as an index into it, with -1 for none.
// Inserting and removing shift that index so it stays on the same segment, and the per-segment
// calls check their index first, doing nothing or giving an empty answer when it is out of range.
// Selection from code just stores the index, while hostSelectSegment also sends value-changed. The
// size comes from the widest segment, since the total is that width times the count.
OVP_DEFINE_CLASS(UISegmentedControl) {
    builder.method("initWithItems:", OVP_IMPL(initWithItems))
        .method("numberOfSegments", OVP_IMPL(numberOfSegments))
        .property("selectedSegmentIndex", OVP_IMPL(selectedSegmentIndex), OVP_IMPL(setSelectedSegmentIndex))
        .method("titleForSegmentAtIndex:", OVP_IMPL(titleForSegmentAtIndex))
        .method("setTitle:forSegmentAtIndex:", OVP_IMPL(setTitle))
        .method("insertSegmentWithTitle:atIndex:animated:", OVP_IMPL(insertSegmentWithTitle))
        .method("removeSegmentAtIndex:animated:", OVP_IMPL(removeSegmentAtIndex))
        .method("removeAllSegments", OVP_IMPL(removeAllSegments))
        .method("setEnabled:forSegmentAtIndex:", OVP_IMPL(setEnabledForSegmentAtIndex))
        .method("isEnabledForSegmentAtIndex:", OVP_IMPL(isEnabledForSegmentAtIndex))
        .property("momentary", "isMomentary", OVP_IMPL(isMomentary), OVP_IMPL(setMomentary));
}

std::shared_ptr<UIView> UISegmentedControl::initWithItems(const std::vector<Value>& items) {
    segments_.clear();
    for (const Value& item : items) {
        Segment segment;
        if (const std::string* title = item.asString()) {
            segment.title = *title;
        } else if (auto image = item.objectAs<UIImage>()) {
            segment.image = image;
        } else {
            // An item that is neither a string nor an image is dropped, so later segments get
            // lower indexes than their items had.
            continue;
        }
        segments_.push_back(std::move(segment));
    }
    CGRect frame{0, 0, 0, 29};
    // Measured after the segments are filled in, because the width depends on them.
    frame.size = sizeThatFits({});
    return initWithFrame(frame);
}

std::shared_ptr<UIView> UISegmentedControl::initWithTitles(const std::vector<std::string>& titles) {
    std::vector<Value> items(titles.begin(), titles.end());
    return initWithItems(items);
}

void UISegmentedControl::insert(Segment segment, int64_t index) {
    // Out-of-range indexes are pulled to the nearest end: with 3 segments, -2 inserts at 0 and 9
    // inserts at 3, which appends.
    const int64_t at = std::clamp<int64_t>(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + at, std::move(segment));
    // Inserting at or before the selected segment pushes it right: with 1 selected, an insert at 1
    // makes the selection 2. No selection (-1) stays as it is, since the insert position is at
    // least 0.
    if (selectedSegmentIndex_ >= at) ++selectedSegmentIndex_;
    setNeedsLayout();
}

void UISegmentedControl::insertSegmentWithTitle(std::optional<std::string> title, int64_t index, bool animated) {
    (void)animated;
    Segment segment;
    segment.title = std::move(title);
    insert(std::move(segment), index);
}

void UISegmentedControl::insertSegmentWithImage(const std::shared_ptr<UIImage>& image, int64_t index, bool animated) {
    (void)animated;
    Segment segment;
    segment.image = image;
    insert(std::move(segment), index);
}

void UISegmentedControl::removeSegmentAtIndex(int64_t index, bool animated) {
    (void)animated;
    if (!valid(index)) return;
    segments_.erase(segments_.begin() + index);
    // Removing the selected segment clears the selection instead of passing it to a neighbour.
    // With 2 selected, removing 0 makes it 1, and removing 3 leaves it at 2.
    if (selectedSegmentIndex_ == index) {
        selectedSegmentIndex_ = UISegmentedControlNoSegment;
    } else if (selectedSegmentIndex_ > index) {
        --selectedSegmentIndex_;
    }
    setNeedsLayout();
}

void UISegmentedControl::removeAllSegments() {
    segments_.clear();
    selectedSegmentIndex_ = UISegmentedControlNoSegment;
    setNeedsLayout();
}

void UISegmentedControl::setTitle(std::optional<std::string> title, int64_t index) {
    if (!valid(index)) return;
    segments_[static_cast<size_t>(index)].title = std::move(title);
    // A segment shows a title or an image, so setting one clears the other; setImage does the
    // reverse. Passing no title leaves the segment with neither.
    segments_[static_cast<size_t>(index)].image.reset();
}

std::optional<std::string> UISegmentedControl::titleForSegmentAtIndex(int64_t index) const {
    return valid(index) ? segments_[static_cast<size_t>(index)].title : std::nullopt;
}

void UISegmentedControl::setImage(const std::shared_ptr<UIImage>& image, int64_t index) {
    if (!valid(index)) return;
    segments_[static_cast<size_t>(index)].image = image;
    segments_[static_cast<size_t>(index)].title.reset();
}

std::shared_ptr<UIImage> UISegmentedControl::imageForSegmentAtIndex(int64_t index) const {
    return valid(index) ? segments_[static_cast<size_t>(index)].image : nullptr;
}

void UISegmentedControl::setEnabledForSegmentAtIndex(bool enabled, int64_t index) {
    if (valid(index)) segments_[static_cast<size_t>(index)].enabled = enabled;
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(int64_t index) const {
    return valid(index) && segments_[static_cast<size_t>(index)].enabled;
}

void UISegmentedControl::setWidth(CGFloat width, int64_t index) {
    if (valid(index)) segments_[static_cast<size_t>(index)].width = width;
}

void UISegmentedControl::setSelectedSegmentIndex(int64_t index) {
    selectedSegmentIndex_ = valid(index) ? index : UISegmentedControlNoSegment;
}

// Passing no attributes forgets the state's entry, while an empty dictionary is stored and read
// back as set.
void UISegmentedControl::setTitleTextAttributes(const std::optional<Dictionary>& attributes, uint64_t state) {
    if (attributes) {
        titleAttributes_[state] = *attributes;
    } else {
        titleAttributes_.erase(state);
    }
}

std::optional<Dictionary> UISegmentedControl::titleTextAttributesForState(uint64_t state) const {
    // Looks up exactly this state; unlike a button's titles, there is no fall back to the normal
    // state's value.
    auto found = titleAttributes_.find(state);
    if (found == titleAttributes_.end()) return std::nullopt;
    return found->second;
}

bool UISegmentedControl::hostSelectSegment(int64_t index) {
    if (!hostCanInteract() || !valid(index) || !segments_[static_cast<size_t>(index)].enabled) return false;
    auto self = std::static_pointer_cast<UISegmentedControl>(shared_from_this());
    // Compared before the new index is stored, or a change could never be seen. Tapping the
    // selected segment again still returns true but sends nothing, unless the control is
    // momentary.
    const bool changed = index != selectedSegmentIndex_;
    selectedSegmentIndex_ = index;
    if (changed || momentary_) sendActionsForControlEvents(UIControlEvents::ValueChanged);
    // Cleared after sending, so handlers can still read which segment was tapped. The shared
    // pointer above keeps the control alive for this line if a handler drops it.
    if (momentary_) selectedSegmentIndex_ = UISegmentedControlNoSegment;
    return true;
}

CGSize UISegmentedControl::sizeThatFits(CGSize) const {
    const auto font = UIFont::systemFontOfSize(13);
    CGFloat widest = 0;
    for (const Segment& segment : segments_) {
        CGFloat width = segment.width;
        // A width set above 0 comes first, then the measured title plus 16, then 44 for an image
        // or an empty segment. For example, a set width of 60, a title measuring 30 (46) and an
        // image (44) give a widest of 60 and a size of 180 by 29. With no segments the size is 0
        // by 29.
        if (width <= 0 && segment.title) width = TextMeasurement::sizeOfText(*segment.title, *font, 0, 1).width + 16;
        if (width <= 0) width = 44;
        widest = std::max(widest, width);
    }
    return {widest * static_cast<CGFloat>(segments_.size()), 29};
}

}  // namespace ovp
