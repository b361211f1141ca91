// UIDatePicker: the date inside its limits and the pick.
#include "platform/ui/controls/UIDatePicker.h"

#include <chrono>

namespace ovp {

// Holds one date and two optional limits, and passes the date through clamped() whenever the date
// or a limit is set, so moving a limit can move the date. The setters send no event; hostPickDate
// goes through setDate and then sends value-changed.
OVP_DEFINE_CLASS(UIDatePicker) {
    builder.property("datePickerMode", OVP_IMPL(datePickerMode), OVP_IMPL(setDatePickerMode))
        .property("date", OVP_IMPL(date), [](UIDatePicker& self, ovp::Date date) { self.setDate(date); })
        .method("setDate:animated:", OVP_IMPL(setDate))
        .property("minimumDate", OVP_IMPL(minimumDate), OVP_IMPL(setMinimumDate))
        .property("maximumDate", OVP_IMPL(maximumDate), OVP_IMPL(setMaximumDate));
}

UIDatePicker::UIDatePicker() : date_(now()) { setFrame({0, 0, 320, 216}); }

ovp::Date UIDatePicker::now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return ovp::Date::fromUnixTime(std::chrono::duration<double>(since).count());
}

ovp::Date UIDatePicker::clamped(ovp::Date date) const {
    // The maximum is tested last, so it wins if the limits cross: with minimum 10 and maximum 5, a
    // date of 7 is raised to 10 and then lowered to 5.
    if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
    if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
    return date;
}

void UIDatePicker::setDate(ovp::Date date, bool animated) {
    (void)animated;
    date_ = clamped(date);
}

void UIDatePicker::setMinimumDate(std::optional<ovp::Date> date) {
    minimumDate_ = date;
    date_ = clamped(date_);
}

void UIDatePicker::setMaximumDate(std::optional<ovp::Date> date) {
    maximumDate_ = date;
    date_ = clamped(date_);
}

bool UIDatePicker::hostPickDate(ovp::Date date) {
    if (!hostCanInteract()) return false;
    auto self = std::static_pointer_cast<UIDatePicker>(shared_from_this());
    setDate(date, true);
    // Sent after the date is stored, so handlers read the new one, and sent even if clamping left
    // the date as it was.
    sendActionsForControlEvents(UIControlEvents::ValueChanged);
    return true;
}

}  // namespace ovp
