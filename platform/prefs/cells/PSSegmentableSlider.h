// PSSegmentableSlider: the settings framework's slider that can snap to evenly spaced stops.
// Unsegmented it is a plain slider; with `segmented` and a segment count of n (at least 1),
// every value set (by code or by a move) lands on the nearest of the n + 1 stops between the
// minimum and the maximum. Rows name it by class name ("PSSegmentableSlider"); the library's
// slider cell makes one for its row.
// Threads: the main thread.
#pragma once

#include <cstdint>

#include "platform/ui/controls/UISlider.h"

namespace ovp {

class PSSegmentableSlider : public UISlider {
    OVP_CLASS(PSSegmentableSlider, UISlider)
public:
    PSSegmentableSlider() = default;

    bool isSegmented() const { return segmented_; }
    void setSegmented(bool segmented);
    int64_t segmentCount() const { return segmentCount_; }
    void setSegmentCount(int64_t count);

    void setValue(float value, bool animated = false) override;
    // The value a stop gives for a raw value (the value itself when unsegmented).
    float snapped(float value) const;

private:
    bool segmented_ = false;
    int64_t segmentCount_ = 1;
};

}  // namespace ovp
