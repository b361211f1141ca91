// UIDatePicker: a date (or a time, or both, or a count-down duration) kept inside its
// minimum and maximum. It starts at the moment it is made. hostPickDate() is the user
// turning the wheels: the date changes (kept inside the limits) and value-changed is sent.
#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/ui/controls/UIControl.h"

namespace ovp {

enum class UIDatePickerMode : int64_t { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class UIDatePicker : public UIControl {
    OVP_CLASS(UIDatePicker, UIControl)
public:
    UIDatePicker();

    UIDatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(UIDatePickerMode mode) { mode_ = mode; }
    ovp::Date date() const { return date_; }
    // Sends nothing; the date is kept inside the limits.
    virtual void setDate(ovp::Date date, bool animated = false);
    const std::optional<ovp::Date>& minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<ovp::Date> date);
    const std::optional<ovp::Date>& maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<ovp::Date> date);
    int64_t minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int64_t interval) { minuteInterval_ = interval; }
    double countDownDuration() const { return countDownDuration_; }
    void setCountDownDuration(double seconds) { countDownDuration_ = seconds; }

    bool hostPickDate(ovp::Date date);

    CGSize sizeThatFits(CGSize size) const override { return {size.width > 0 ? size.width : 320, 216}; }

    // The current moment as a Date.
    static ovp::Date now();

private:
    ovp::Date clamped(ovp::Date date) const;

    UIDatePickerMode mode_ = UIDatePickerMode::DateAndTime;
    ovp::Date date_;
    std::optional<ovp::Date> minimumDate_;
    std::optional<ovp::Date> maximumDate_;
    int64_t minuteInterval_ = 1;
    double countDownDuration_ = 0;
};

}  // namespace ovp
