// UISegmentedControl: a row of segments, each a title or an image, with the selected segment
// (UISegmentedControlNoSegment when none), per-segment enabling and title attributes per
// state. Setting the selection from code sends nothing; hostSelectSegment() is a tap on a
// segment: it selects it and sends value-changed when the selection changes (every time
// for a momentary control).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controls/UIControl.h"

namespace ovp {

class UIImage;

inline constexpr int64_t UISegmentedControlNoSegment = -1;

class UISegmentedControl : public UIControl {
    OVP_CLASS(UISegmentedControl, UIControl)
public:
    struct Segment {
        std::optional<std::string> title;
        std::shared_ptr<UIImage> image;
        bool enabled = true;
        CGFloat width = 0;
    };

    UISegmentedControl() = default;
    // initWithItems:: strings become titles, image objects images.
    virtual std::shared_ptr<UIView> initWithItems(const std::vector<Value>& items);
    std::shared_ptr<UIView> initWithTitles(const std::vector<std::string>& titles);

    int64_t numberOfSegments() const { return static_cast<int64_t>(segments_.size()); }
    const std::vector<Segment>& segments() const { return segments_; }
    // Indexes past the end append; the selection moves with the segment it names.
    void insertSegmentWithTitle(std::optional<std::string> title, int64_t index, bool animated = false);
    void insertSegmentWithImage(const std::shared_ptr<UIImage>& image, int64_t index, bool animated = false);
    void removeSegmentAtIndex(int64_t index, bool animated = false);
    void removeAllSegments();
    void setTitle(std::optional<std::string> title, int64_t index);
    std::optional<std::string> titleForSegmentAtIndex(int64_t index) const;
    void setImage(const std::shared_ptr<UIImage>& image, int64_t index);
    std::shared_ptr<UIImage> imageForSegmentAtIndex(int64_t index) const;
    void setEnabledForSegmentAtIndex(bool enabled, int64_t index);
    bool isEnabledForSegmentAtIndex(int64_t index) const;
    void setWidth(CGFloat width, int64_t index);

    int64_t selectedSegmentIndex() const { return selectedSegmentIndex_; }
    // An index outside the segments selects none.
    virtual void setSelectedSegmentIndex(int64_t index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }

    void setTitleTextAttributes(const std::optional<Dictionary>& attributes, uint64_t state);
    std::optional<Dictionary> titleTextAttributesForState(uint64_t state) const;

    bool hostSelectSegment(int64_t index);

    CGSize sizeThatFits(CGSize size) const override;

private:
    void insert(Segment segment, int64_t index);
    bool valid(int64_t index) const { return index >= 0 && index < numberOfSegments(); }

    std::vector<Segment> segments_;
    int64_t selectedSegmentIndex_ = UISegmentedControlNoSegment;
    bool momentary_ = false;
    std::map<uint64_t, Dictionary> titleAttributes_;
};

}  // namespace ovp
