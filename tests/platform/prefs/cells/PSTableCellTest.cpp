// Row cells: which class a row gets (its cell type's standard cell, or its cellClass when that
// names a cell class), what the plain cell shows per kind, and the controls and text field
// writing through the row's setter as on a device.
#include <gtest/gtest.h>

#include "platform/prefs/cells/PSEditableTableCell.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/cells/PSSegmentTableCell.h"
#include "platform/prefs/cells/PSSliderTableCell.h"
#include "platform/prefs/cells/PSSwitchTableCell.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"
#include "platform/ui/views/UIActivityIndicatorView.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/controls/UISegmentedControl.h"
#include "platform/ui/controls/UISlider.h"
#include "platform/ui/controls/UISwitch.h"
#include "tests/platform/prefs/PrefsTestEnvironment.h"
#include "tests/platform/prefs/pages/RecordingPage.h"

namespace ovp {

// A bundle's own switch cell, as bundles subclass the framework's cells.
class TestToggleCell : public PSSwitchTableCell {
    OVP_CLASS(TestToggleCell, PSSwitchTableCell)
public:
    using PSSwitchTableCell::initWithStyle;
    // The override marks the cell and then passes its arguments on unchanged, so the cell still
    // behaves as a stock switch cell. A cell built by a path that skips this initialiser keeps the
    // flag false, which is how the first test tells the two apart.
    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override {
        initialised = true;
        return PSSwitchTableCell::initWithStyle(style, reuseIdentifier, specifier);
    }
    bool initialised = false;
};

OVP_DEFINE_CLASS(TestToggleCell) {}

namespace {

using test::RecordingPage;
using test::Stage;

// Tests call showRows first and then cell(index). Until showRows has run, page_ is null and cell()
// has nothing to ask.
class PSTableCellTest : public test::PrefsTest {
protected:
    // A page of these rows, shown, with each row's cell made.
    std::shared_ptr<RecordingPage> showRows(const std::vector<Dictionary>& items) {
        // The page has to exist before its rows, because each specifier is built with it as an
        // argument below.
        page_ = std::make_shared<RecordingPage>();
        PSSpecifierArray rows;
        for (const Dictionary& item : items) rows.push_back(SpecifierPlistLoader::specifierFromDictionary(item, page_, nullptr, ""));
        page_->setSpecifiers(rows);
        // The stage gets the page only after its rows are set, so the page is first shown with its
        // full list.
        stage_ = std::make_unique<Stage>(page_);
        // cell() reads from the page's cache and makes nothing itself, so the table is laid out
        // here, before a test asks for a cell.
        page_->table()->layoutIfNeeded();
        return page_;
    }
    // The index counts from 0 in the order of the dictionaries given to showRows, and has to be
    // below their number. A group row would take up an index too.
    std::shared_ptr<PSTableCell> cell(size_t index) {
        return page_->cachedCellForSpecifier(page_->specifiers()[index]);
    }

    std::shared_ptr<RecordingPage> page_;
    // Declared after page_, so it is destroyed before the fixture lets go of its page.
    std::unique_ptr<Stage> stage_;
};

// A cellClass wins only when it names a cell class; otherwise the row falls back to the standard
// cell of its type, and to PSTableCell when it has no type either. So a PSSwitchCell row naming
// PSSpecifier, which exists but is no cell, still gets PSSwitchTableCell, while TestToggleCell is
// used even without a `cell` key.
TEST_F(PSTableCellTest, RowsGetTheirKindsCellOrTheirOwnCellClass) {
    struct Case {
        const char* cell;       // nullptr: no `cell` key
        const char* cellClass;  // nullptr: none
        const char* expected;
    };
    const Case cases[] = {
        {"PSSwitchCell", nullptr, "PSSwitchTableCell"},
        {"PSSliderCell", nullptr, "PSSliderTableCell"},
        {"PSSegmentCell", nullptr, "PSSegmentTableCell"},
        {"PSEditTextCell", nullptr, "PSEditableTableCell"},
        {"PSSecureEditTextCell", nullptr, "PSEditableTableCell"},
        {"PSEditTextViewCell", nullptr, "PSEditableTableCell"},
        {"PSLinkCell", nullptr, "PSTableCell"},
        {"PSLinkListCell", nullptr, "PSTableCell"},
        {"PSButtonCell", nullptr, "PSTableCell"},
        {"PSStaticTextCell", nullptr, "PSTableCell"},
        {"PSTitleValueCell", nullptr, "PSTableCell"},
        {"PSSpinnerCell", nullptr, "PSTableCell"},
        {"PSSwitchCell", "TestToggleCell", "TestToggleCell"},
        {nullptr, "TestToggleCell", "TestToggleCell"},
        {"PSSwitchCell", "NoSuchCell", "PSSwitchTableCell"},        // a class of the bundle's missing code
        {"PSSwitchCell", "PSSpecifier", "PSSwitchTableCell"},       // a class that is no cell
        {"PSDefaultCell", "NoSuchCell", "PSTableCell"},
        {nullptr, nullptr, "PSTableCell"},
    };
    std::vector<Dictionary> items;
    for (const Case& c : cases) {
        Dictionary item{{"label", Value("Row")}};
        // A null entry leaves the key out of the dictionary altogether, so the missing-key cases
        // differ from a key with an empty string.
        if (c.cell) item.set("cell", Value(c.cell));
        if (c.cellClass) item.set("cellClass", Value(c.cellClass));
        items.push_back(item);
    }
    showRows(items);
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        auto made = cell(index);
        ASSERT_TRUE(made) << index;
        EXPECT_EQ(made->className(), c.expected) << (c.cell ? c.cell : "-") << " " << (c.cellClass ? c.cellClass : "-");
        // The static lookup is asked as well as the finished cell, so the class chosen for a
        // specifier and the class the table really made cannot drift apart.
        EXPECT_EQ(PSTableCell::cellClassForSpecifier(*page_->specifiers()[index])->name(), c.expected);
        // Compares pointers: the cell has to hold the page's own specifier, not an equal copy.
        EXPECT_EQ(made->specifier(), page_->specifiers()[index]);
        EXPECT_EQ(made->title(), "Row");
    }
    // Row 12, counting from 0, is the first case that names TestToggleCell. A case inserted above
    // it in the table shifts this number.
    auto own = std::dynamic_pointer_cast<TestToggleCell>(cell(12));
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->initialised);  // made through the subclass's initialiser
}

TEST_F(PSTableCellTest, PlainCellsShowTheirKind) {
    auto page = showRows({
        {{"cell", Value("PSLinkListCell")}, {"key", Value("speed")}, {"default", Value(2)},
         {"validValues", Value(Array{Value(1), Value(2)})}, {"validTitles", Value(Array{Value("Slow"), Value("Fast")})},
         {"shortTitles", Value(Array{Value("S"), Value("F")})}},
        {{"cell", Value("PSTitleValueCell")}, {"key", Value("version")}, {"default", Value("1.2")}},
        {{"cell", Value("PSLinkCell")}},
        {{"cell", Value("PSSpinnerCell")}},
        {{"cell", Value("PSButtonCell")}, {"alignment", Value("1")}},
        {{"cell", Value("PSStaticTextCell")}, {"enabled", Value(false)}},
    });
    EXPECT_EQ(cell(0)->style(), UITableViewCellStyle::Value1);
    // The default 2 is at position 1 of validValues, and position 1 of shortTitles is "F"; "Fast"
    // from validTitles would show if the short titles were ignored.
    EXPECT_EQ(cell(0)->detail(), "F");  // the short title of the current value
    EXPECT_EQ(cell(0)->accessoryType(), UITableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(cell(1)->detail(), "1.2");
    EXPECT_EQ(cell(2)->accessoryType(), UITableViewCellAccessoryType::DisclosureIndicator);
    auto spinner = std::dynamic_pointer_cast<UIActivityIndicatorView>(cell(3)->accessoryView());
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());
    // The alignment is given as the string "1", as an old-style plist would hold it, and still has
    // to be read as a number.
    EXPECT_EQ(cell(4)->textLabel()->textAlignment(), NSTextAlignment::Center);
    // One `enabled` key has two effects: the cell counts as disabled and it stops taking touches.
    EXPECT_FALSE(cell(5)->cellEnabled());
    EXPECT_FALSE(cell(5)->isUserInteractionEnabled());

    // The stored 1.0 has to match the integer 1 in validValues, so values are compared as numbers.
    // It sits at position 0, which gives "S" in place of the default's "F".
    page->stored.set("speed", Value(1.0));
    page->reloadSpecifier(page->specifiers()[0]);
    // The cell is looked up again after the reload rather than held from before, so the check
    // holds whether the reload updates the cell or replaces it.
    EXPECT_EQ(cell(0)->detail(), "S");
}

TEST_F(PSTableCellTest, ControlsWriteThroughTheRowsSetter) {
    auto page = showRows({
        {{"cell", Value("PSSwitchCell")}, {"key", Value("on")}, {"default", Value("1")}},
        {{"cell", Value("PSSliderCell")}, {"key", Value("level")}, {"min", Value(1)}, {"max", Value("10")},
         {"default", Value(3)}, {"isContinuous", Value(true)}},
        {{"cell", Value("PSSegmentCell")}, {"key", Value("interval")}, {"default", Value(5)},
         {"validValues", Value(Array{Value(2), Value(5), Value(10)})},
         {"validTitles", Value(Array{Value("2s"), Value("5s"), Value("10s")})}},
        {{"cell", Value("PSSwitchCell")}, {"key", Value("locked")}, {"enabled", Value(false)}},
    });
    auto toggle = std::dynamic_pointer_cast<UISwitch>(std::dynamic_pointer_cast<PSControlTableCell>(cell(0))->control());
    auto slider = std::dynamic_pointer_cast<UISlider>(std::dynamic_pointer_cast<PSControlTableCell>(cell(1))->control());
    auto segments =
        std::dynamic_pointer_cast<UISegmentedControl>(std::dynamic_pointer_cast<PSControlTableCell>(cell(2))->control());
    auto locked = std::dynamic_pointer_cast<UISwitch>(std::dynamic_pointer_cast<PSControlTableCell>(cell(3))->control());
    ASSERT_TRUE(toggle && slider && segments && locked);

    // The row's value shows in its control ("1" of an old-style plist reads as on).
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(slider->minimumValue(), 1);
    // The row gives its maximum as the string "10" beside a numeric minimum, and both have to
    // arrive as numbers.
    EXPECT_EQ(slider->maximumValue(), 10);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_TRUE(slider->isContinuous());
    ASSERT_EQ(segments->numberOfSegments(), 3);
    EXPECT_EQ(segments->titleForSegmentAtIndex(2), "10s");
    // The default 5 is at position 1 of the valid values 2, 5, 10; the control works in positions
    // while the row stores values.
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    EXPECT_FALSE(locked->isEnabled());

    EXPECT_TRUE(toggle->hostFlip());
    // 7.5 has an exact float form, so it equals the double 7.5 expected below without a tolerance.
    EXPECT_TRUE(slider->hostMoveTo(7.5f));
    EXPECT_TRUE(segments->hostSelectSegment(2));
    // The disabled switch refuses the flip, and the exact list below shows that it wrote nothing
    // either.
    EXPECT_FALSE(locked->hostFlip());
    using Write = std::pair<std::string, Value>;
    // The whole list is compared, so order and number of writes count: one for each control moved.
    // The switch writes a boolean although its default was the string "1", and segment 2 writes
    // its valid value 10, not its position or its title "10s".
    EXPECT_EQ(page->writes, (std::vector<Write>{{"on", Value(false)}, {"level", Value(7.5)}, {"interval", Value(10)}}));
    EXPECT_EQ(cell(2)->value(), Value(10));
}

TEST_F(PSTableCellTest, EditingEndsByStoringTheText) {
    auto page = showRows({
        {{"cell", Value("PSEditTextCell")}, {"key", Value("name")}, {"placeholder", Value("Your name")},
         {"isNumeric", Value(true)}, {"noAutoCorrect", Value(true)}},
        {{"cell", Value("PSSecureEditTextCell")}, {"key", Value("secret")}, {"default", Value("old")}},
    });
    auto editable = std::dynamic_pointer_cast<PSEditableTableCell>(cell(0));
    auto secure = std::dynamic_pointer_cast<PSEditableTableCell>(cell(1));
    ASSERT_TRUE(editable && secure);
    auto field = editable->textField();
    EXPECT_EQ(field->placeholder(), "Your name");
    EXPECT_EQ(field->keyboardType(), UIKeyboardType::NumberPad);
    EXPECT_EQ(field->autocorrectionType(), UITextAutocorrectionType::No);
    EXPECT_TRUE(secure->textField()->isSecureTextEntry());
    EXPECT_EQ(secure->textField()->text(), "old");

    ASSERT_TRUE(field->hostTypeText("42"));
    EXPECT_TRUE(page->writes.empty());  // nothing is stored while typing
    // Return ends the edit, and that is when the typed text goes to the setter. It is stored as
    // the string "42" even though the row is numeric.
    ASSERT_TRUE(field->hostPressReturn());
    using Write = std::pair<std::string, Value>;
    EXPECT_EQ(page->writes, (std::vector<Write>{{"name", Value("42")}}));

    // Ending an edit that changed nothing stores nothing.
    ASSERT_TRUE(secure->textField()->hostTap());
    ASSERT_TRUE(secure->textField()->hostEndEditing());
    // The count is still 1 from the name row, so opening and closing the secure field did not
    // write "old" back.
    EXPECT_EQ(page->writes.size(), 1u);

    // Text a cell's own code fills in is stored once marked changed, as `_setValueChanged` does.
    secure->textField()->setText("filled");
    // The mark is set before the field is tapped, so it has to last through the start of editing
    // for the text to be written by the end.
    secure->performSelector("_setValueChanged");
    ASSERT_TRUE(secure->textField()->hostTap());
    ASSERT_TRUE(secure->textField()->hostEndEditing());
    // Only the last write is looked at; the name row's earlier write means the list is not empty
    // here.
    EXPECT_EQ(page->writes.back(), (Write{"secret", Value("filled")}));
}

}  // namespace
}  // namespace ovp
