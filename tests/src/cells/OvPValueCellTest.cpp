// The number row: its key bar (order, hidden when empty, the "." key in comma locales), the
// sign flip, key insertion marking the field changed, and display formatting in en and de.
#include <gtest/gtest.h>

#include "platform/foundation/text/Locale.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/host/UIHost.h"
#include "src/cells/OvPValueCell.h"
#include "src/views/OvPAccessoryView.h"

namespace ovp {
namespace {

// Makes one entry of "accessoryButtons". The title is what the key shows, the value is what it
// types, and the index is where it is inserted in the bar.
Value key(const char* title, const char* value, int64_t index) {
    return Value(Dictionary{{"title", Value(title)}, {"value", Value(value)}, {"index", Value(index)}});
}

class OvPValueCellTest : public ::testing::Test {
protected:
    void SetUp() override { UIHost::reset(); }
    // The locale is shared by the whole process, so it is put back for the tests that follow.
    void TearDown() override { Locale::setCurrentLocaleIdentifier("en_US"); }

    static std::shared_ptr<OvPValueCell> make(const Dictionary& properties, const char* locale = "en_US") {
        // Set before the cell is built, because the bar's keys depend on the locale.
        Locale::setCurrentLocaleIdentifier(locale);
        auto row = std::make_shared<PSSpecifier>();
        row->setCellType(PSEditTextCell);
        for (const auto& [name, value] : properties) row->setProperty(value, name);
        auto cell = Class::createNamed<OvPValueCell>("OvPValueCell");
        cell->initWithStyle(UITableViewCellStyle::Default, std::nullopt, row);
        return cell;
    }
    static std::vector<std::string> keys(const OvPValueCell& cell) { return cell.accessoryBar()->titles(); }
    // Finds the key by its shown title and sends the touch event, so the action registered on the
    // button runs. A title that is not in the bar fails the test instead of passing unnoticed.
    static void tap(const OvPValueCell& cell, const std::string& title) {
        for (const auto& button : cell.accessoryBar()->buttons()) {
            if (button->titleForState(0) == title) {
                button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
                return;
            }
        }
        ADD_FAILURE() << "no key " << title;
    }
};

TEST_F(OvPValueCellTest, KeyBarOrderByLocale) {
    // Keys are inserted one after another at their index, so a later key pushes an earlier one
    // along: A at 0 gives A, B at 0 gives B A, and C at 1 gives B C A.
    const Array abc{key("A", "a", 0), key("B", "b", 0), key("C", "c", 1)};
    struct Case {
        Dictionary properties;
        const char* locale;
        std::vector<std::string> keys;
    };
    // The row's own keys come first, then the sign key, then the "." key. Clamping happens at each
    // insertion: A at 9 goes into an empty bar at 0, then B at -3 goes to 0 in front of it, giving
    // B A.
    const std::vector<Case> cases = {
        {{}, "en_US", {}},
        {{}, "de_DE", {"."}},
        {{{"accessoryButtons", Value(abc)}}, "en_US", {"B", "C", "A"}},
        {{{"accessoryButtons", Value(Array{key("%", "%", 0)})}, {"isDecimalWithNegative", Value(true)}},
         "de_DE",
         {"%", "+/-", "."}},
        {{{"accessoryButtons", Value(Array{key("A", "a", 0), Value(Dictionary{{"separator", Value(true)}, {"index", Value(1)}}),
                                           key("B", "b", 2)})}},
         "en_US",
         {"A", OvPAccessoryView::kSeparatorTitle, "B"}},
        // Out-of-range indexes are clamped; entries without a title or a value are skipped.
        {{{"accessoryButtons", Value(Array{key("A", "a", 9), key("B", "b", -3),
                                           Value(Dictionary{{"title", Value("C")}})})}},
         "en_US",
         {"B", "A"}},
    };
    for (const Case& c : cases) {
        auto cell = make(c.properties, c.locale);
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(keys(*cell), c.keys);
        EXPECT_EQ(cell->accessoryBar()->isHidden(), c.keys.empty());
        // The bar stays attached to the field even while it is hidden.
        EXPECT_EQ(cell->textField()->inputAccessoryView(), cell->accessoryBar());
    }
}

TEST_F(OvPValueCellTest, KeysEditTheFieldAndMarkItChanged) {
    auto cell = make({{"accessoryButtons", Value(Array{key("kg", " kg", 0)})}, {"isDecimalWithNegative", Value(true)}},
                     "de_DE");
    // The decimal pad has no minus key, and its separator follows the locale, so the sign and "."
    // keys supply what it lacks.
    EXPECT_EQ(cell->textField()->keyboardType(), UIKeyboardType::DecimalPad);
    struct Case { const char* before; const char* after; };
    // The flip takes off one leading minus and no more, so "--3" becomes "-3". Empty text stays
    // empty and does not count as a change.
    for (const Case& c : {Case{"12.5", "-12.5"}, Case{"-12.5", "12.5"}, Case{"--3", "-3"}, Case{"", ""}}) {
        SCOPED_TRACE(c.before);
        cell->setValue(Value(c.before));
        // The same cell serves all cases, so setting a value must clear the mark left by the
        // previous tap.
        EXPECT_FALSE(cell->valueChanged());
        tap(*cell, "+/-");
        EXPECT_EQ(cell->textField()->text(), c.after);
        EXPECT_EQ(cell->valueChanged(), std::string(c.before) != "");
    }
    cell->setValue(Value("3"));
    // Puts the caret behind the "3" with nothing selected. The "." goes in there, and " kg" must
    // follow it, so the caret has to move along. The space shows that the key's value is typed and
    // not its title.
    cell->textField()->setSelectedRange({1, 0});
    tap(*cell, ".");
    tap(*cell, "kg");
    EXPECT_EQ(cell->textField()->text(), "3. kg");
    EXPECT_TRUE(cell->valueChanged());
}

TEST_F(OvPValueCellTest, FormattedValuesReadBackTheSameInEveryLocale) {
    struct Case { Value stored; const char* shown; };
    // At most four decimals are kept, without trailing zeros or grouping. 16777217 is 2^24 + 1,
    // which a 32-bit float cannot hold, so it shows as 16777216.
    const Case cases[] = {{Value(3.14159), "3.1416"}, {Value(2.5), "2.5"}, {Value(1234.5), "1234.5"},
                          {Value(-0.25), "-0.25"}, {Value(16777217), "16777216"}};
    // The German locale must show the same "." and no comma, or the text would not read back as
    // the same number.
    for (const char* locale : {"en_US", "de_DE"}) {
        auto cell = make({{"formatsDecimals", Value(true)}}, locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.shown);
            cell->setValue(c.stored);
            EXPECT_EQ(cell->textField()->text(), c.shown);
        }
    }
    auto plain = make({});
    plain->setValue(Value(3.14159));
    // Without formatsDecimals the number is shown as its plain text, with no rounding to four
    // places.
    EXPECT_EQ(plain->textField()->text(), Value(3.14159).stringValue());
}

}  // namespace
}  // namespace ovp
