// OvPSliderCell: a slider row whose control is the settings framework's segmentable slider
// (looked up by its class name, "PSSegmentableSlider"), so a row with `isSegmented` and
// `segmentCount` snaps to its stops. Apart from the control it is a slider row like any
// other: the row's `min`, `max` and `isContinuous` apply and a move stores the number.
// Without a class of that name the row has no working control.
// Threads: the main thread.
#pragma once

#include "platform/prefs/cells/PSSliderTableCell.h"

namespace ovp {

class OvPSliderCell : public PSSliderTableCell {
    OVP_CLASS(OvPSliderCell, PSSliderTableCell)
public:
    OvPSliderCell() = default;

    std::shared_ptr<UIControl> newControl() override;
    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;
};

}  // namespace ovp
