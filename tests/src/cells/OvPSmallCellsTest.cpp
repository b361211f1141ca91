// The small rows: callout dot and its blink, colour swatch and lightness, date picker modes
// and the stored text, and the segmentable slider row.
#include <gtest/gtest.h>

#include "platform/foundation/text/DateFormatter.h"
#include "platform/prefs/cells/PSSegmentableSlider.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/navigation/UIToolbar.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/views/UIViewAnimation.h"
#include "src/cells/OvPCalloutCell.h"
#include "src/cells/OvPColorPreviewCell.h"
#include "src/cells/OvPDatePickerCell.h"
#include "src/cells/OvPSliderCell.h"

namespace ovp {
namespace {

// The name and all properties are set before the cell is initialised from the row. The label is a
// parameter because the colour preview takes its colour from the row's title.
template <typename T>
std::shared_ptr<T> make(const char* className, PSCellType type, const Dictionary& properties,
                        const std::string& label = "Row") {
    auto row = std::make_shared<PSSpecifier>();
    row->setCellType(type);
    row->setName(label);
    for (const auto& [name, value] : properties) row->setProperty(value, name);
    auto cell = Class::createNamed<T>(className);
    cell->initWithStyle(UITableViewCellStyle::Default, std::nullopt, row);
    return cell;
}

class OvPSmallCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIHost::reset();
        // Fixes the zone so that the dates below give the same text and the same seconds on every
        // machine.
        DateFormatter::setDefaultTimeZone("UTC");
    }
};

TEST_F(OvPSmallCellsTest, CalloutDotTakesItsColourElseTheTintAndBlinksAfterHalfASecond) {
    auto red = make<OvPCalloutCell>("OvPCalloutCell", PSStaticTextCell, {{"calloutColor", Value("#FF0000")},
                                                                         {"calloutSpeed", Value(0.25)}});
    auto dot = std::dynamic_pointer_cast<UIImageView>(red->accessoryView());
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->image()->size().width, 12);
    // A radius of 6 is half the width of 12, which makes the dot a full circle.
    EXPECT_EQ(dot->layer()->cornerRadius(), 6);
    // Samples the middle, well away from any softened edge.
    EXPECT_EQ(*dot->image()->pixelAt(6, 6), (UIImage::Pixel{255, 0, 0, 255}));
    EXPECT_DOUBLE_EQ(red->animationSpeed(), 0.25);

    auto plain = make<OvPCalloutCell>("OvPCalloutCell", PSStaticTextCell, {});
    // With no properties the speed is 1 and, as checked next, the colour is the cell's tint.
    EXPECT_DOUBLE_EQ(plain->animationSpeed(), 1.0);
    EXPECT_TRUE(UIColor::equal(plain->color(), plain->tintColor()));

    // Drops whatever was recorded while the cells were built, so the last record belongs to the
    // blink.
    UIViewAnimation::clearRecords();
    plain->blink();
    const auto recorded = UIViewAnimation::records();
    // Must stop the test when nothing was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(recorded.empty());
    EXPECT_DOUBLE_EQ(recorded.back().duration, 1.0);
    EXPECT_DOUBLE_EQ(recorded.back().delay, 0.5);
    EXPECT_EQ(recorded.back().options, 26u);
}

TEST_F(OvPSmallCellsTest, ColourPreviewShowsTheTitleAsASwatch) {
    // The title itself is the colour: "#0000FF" becomes red 0, green 0, blue 1, and the label that
    // would show the code is hidden.
    auto cell = make<OvPColorPreviewCell>("OvPColorPreviewCell", PSStaticTextCell, {}, "#0000FF");
    EXPECT_TRUE(cell->textLabel()->isHidden());
    auto swatch = cell->accessoryView();
    ASSERT_TRUE(swatch);
    EXPECT_EQ(swatch->tag(), 199);
    EXPECT_EQ(swatch->layer()->borderWidth(), 2);
    EXPECT_TRUE(UIColor::equal(swatch->layer()->borderColor(), UIColor::lightGrayColor()));
    EXPECT_TRUE(UIColor::equal(swatch->backgroundColor(), UIColor::colorWithRed(0, 0, 1, 1)));

    struct Case { std::shared_ptr<UIColor> color; bool light; };
    // White at half alpha is not light although opaque white is, so transparency counts in the
    // answer. Middle grey, 0.5 in each channel, falls on the dark side as well.
    for (const Case& c : {Case{UIColor::whiteColor(), true}, Case{UIColor::yellowColor(), true},
                          Case{UIColor::blueColor(), false}, Case{UIColor::whiteColor()->colorWithAlphaComponent(0.5), false},
                          Case{UIColor::colorWithRed(0.5, 0.5, 0.5, 1), false}}) {
        SCOPED_TRACE(c.color->description());
        EXPECT_EQ(OvPColorPreviewCell::isLightColor(c.color), c.light);
    }
}

TEST_F(OvPSmallCellsTest, DatePickerModes) {
    struct Case { Value mode; UIDatePickerMode picker; };
    // Date is also the answer for "Date" with a capital, for a missing mode and for a number, so
    // an unusable mode never leaves the row without a picker.
    for (const Case& c : {Case{Value("time"), UIDatePickerMode::Time}, Case{Value("date"), UIDatePickerMode::Date},
                          Case{Value("dateAndTime"), UIDatePickerMode::DateAndTime},
                          Case{Value("timer"), UIDatePickerMode::CountDownTimer}, Case{Value("Date"), UIDatePickerMode::Date},
                          Case{Value(), UIDatePickerMode::Date}, Case{Value(3), UIDatePickerMode::Date}}) {
        SCOPED_TRACE(c.mode.stringValue());
        Dictionary properties;
        // The null case leaves the property out altogether, so it tests a row that names no mode.
        if (!c.mode.isNull()) properties.set("datePickerMode", c.mode);
        auto cell = make<OvPDatePickerCell>("OvPDatePickerCell", PSEditTextCell, properties);
        EXPECT_EQ(cell->datePicker()->datePickerMode(), c.picker);
        // The picker takes the place of the keyboard when the field is edited.
        EXPECT_EQ(cell->textField()->inputView(), cell->datePicker());
    }
}

TEST_F(OvPSmallCellsTest, APickedDateIsStoredAsTextInThePattern) {
    auto cell = make<OvPDatePickerCell>("OvPDatePickerCell", PSEditTextCell, {});
    // 3 July 2018, 14:05 UTC.
    cell->datePicker()->setDate(Date::fromUnixTime(1530626700));
    // Setting the date from code does not report a change, so the event is sent by hand as a
    // user's pick would send it.
    cell->datePicker()->sendActionsForControlEvents(UIControlEvents::ValueChanged);
    // No dateFormat is given, so this is the default pattern. It writes the 24-hour clock and the
    // day half together: 14:05 and PM.
    EXPECT_EQ(cell->textField()->text(), "07/03/2018 14:05 PM");
    // The pick has to mark the row as changed as well as fill in the text.
    EXPECT_TRUE(cell->valueChanged());

    auto toolbar = std::dynamic_pointer_cast<UIToolbar>(cell->textField()->inputAccessoryView());
    ASSERT_TRUE(toolbar);
    // The count is asserted because the next checks index the second item.
    ASSERT_EQ(toolbar->items().size(), 2u);
    EXPECT_EQ(toolbar->items()[1]->title(), std::optional<std::string>("Done"));
    EXPECT_EQ(toolbar->items()[1]->action(), "finishedEditingDate");

    // Shown text that parses moves the picker; text that does not sets it to now and stays.
    auto patterned = make<OvPDatePickerCell>("OvPDatePickerCell", PSEditTextCell, {{"dateFormat", Value("yyyy-MM-dd")}});
    patterned->setValue(Value("2001-02-03"));
    // Midnight UTC on 3 February 2001, as the pattern carries no time of day.
    EXPECT_DOUBLE_EQ(patterned->datePicker()->date().unixTime(), 981158400);
    patterned->setValue(Value("soon"));
    EXPECT_EQ(patterned->textField()->text(), "soon");
    // The current time cannot be pinned, so a bound is used: 1.6e9 lies in September 2020, well
    // past the 2001 date the picker held before.
    EXPECT_GT(patterned->datePicker()->date().unixTime(), 1.6e9);
    const double before = patterned->datePicker()->date().unixTime();
    // A number is not text, so it is neither parsed nor replaced by the present time: the picker
    // keeps its date.
    patterned->setValue(Value(42));
    EXPECT_DOUBLE_EQ(patterned->datePicker()->date().unixTime(), before);
}

TEST_F(OvPSmallCellsTest, SliderRowUsesTheSegmentableSliderAndItsStops) {
    auto cell = make<OvPSliderCell>("OvPSliderCell", PSSliderCell,
                                    {{"min", Value(0)}, {"max", Value(10)}, {"isSegmented", Value(true)},
                                     {"segmentCount", Value(5)}});
    // The cast proves that the row's control is the segmentable kind and not a plain slider.
    auto slider = std::dynamic_pointer_cast<PSSegmentableSlider>(cell->control());
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->maximumValue(), 10);
    struct Case { float raw; float stop; };
    // Five segments over 0 to 10 put a stop at every 2. So 0.9 / 2 = 0.45 goes down to 0, 1.1 / 2
    // = 0.55 up to 2, and 7.3 / 2 = 3.65 to the fourth stop, 8. Values outside the range end at
    // its limits, 11 at 10 and -1 at 0.
    for (const Case& c : {Case{0.9f, 0}, Case{1.1f, 2}, Case{7.3f, 8}, Case{11, 10}, Case{-1, 0}}) {
        SCOPED_TRACE(c.raw);
        slider->setValue(c.raw);
        EXPECT_FLOAT_EQ(slider->value(), c.stop);
    }
}

}  // namespace
}  // namespace ovp
