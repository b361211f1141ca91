// UITextField: typing, returning and ending editing go through the delegate as on a device.
#include <gtest/gtest.h>

#include "platform/ui/controls/UITextField.h"
#include "platform/ui/views/UIView.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

// Logs every delegate call in order. The switches let a test refuse the start of editing, its end
// or single characters.
class FieldDelegate : public UITextFieldDelegate {
public:
    std::vector<std::string> log;
    bool allowBegin = true;
    bool allowEnd = true;
    std::string refuse;  // characters that may not be typed

    bool textFieldShouldBeginEditing(UITextField&) override {
        log.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(UITextField&) override { log.push_back("didBegin"); }
    bool textFieldShouldEndEditing(UITextField&) override {
        log.push_back("shouldEnd");
        return allowEnd;
    }
    // The text is logged with the call, which shows what the field held when editing ended.
    void textFieldDidEndEditing(UITextField& field) override { log.push_back("didEnd " + field.text()); }
    bool shouldChangeCharactersInRange(UITextField&, const NSRange& range, const std::string& text) override {
        // The range describes the text before the edit: "change 1,0 'x'" is an insertion at
        // position 1 that replaces nothing.
        log.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" + text +
                      "'");
        // Deletions arrive as empty text, and find returns 0 for an empty string, not npos.
        // Without the second test every deletion would be refused.
        return refuse.find(text) == std::string::npos || text.empty();
    }
    bool textFieldShouldReturn(UITextField&) override {
        log.push_back("shouldReturn");
        return true;
    }
};

using UITextFieldTest = test::ViewsTest;

// Typing starts editing by itself, then offers each character to the delegate.
TEST_F(UITextFieldTest, TypingGoesThroughTheDelegate) {
    auto field = UIView::make<UITextField>({0, 0, 100, 30});
    auto delegate = std::make_shared<FieldDelegate>();
    delegate->refuse = "x";
    field->setDelegate(delegate);
    int changes = 0;
    field->addCallback([&](UIControl&, uint64_t) { ++changes; }, UIControlEvents::EditingChanged);

    // "1" goes in at 0, "x" is refused at 1, and "2" is offered at 1 again because the caret did
    // not move. That makes two changes and the text "12".
    ASSERT_TRUE(field->hostTypeText("1x2"));
    EXPECT_EQ(field->text(), "12");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 '1'", "change 1,0 'x'",
                                                       "change 1,0 '2'"}));
    EXPECT_EQ(changes, 2);
    // The caret is an empty selection, here after the second character.
    EXPECT_EQ(field->selectedRange(), NSRange(2, 0));

    // The selection covers the "1" of "12", so typing "9" replaces it and gives "92". The caret
    // then stands after the "9", which the deletion removes, leaving "2".
    field->setSelectedRange({0, 1});
    field->hostTypeText("9");
    EXPECT_EQ(field->text(), "92");
    field->hostDeleteBackward();
    EXPECT_EQ(field->text(), "2");

    // The typing entries are dropped so that the log compared below holds only the attempts to end
    // editing.
    delegate->log.clear();
    delegate->allowEnd = false;
    // The refusal keeps the field focused. The delegate is asked on both attempts, but didEnd is
    // logged only for the second, which succeeds.
    EXPECT_FALSE(field->hostEndEditing());
    EXPECT_TRUE(field->isFirstResponder());
    delegate->allowEnd = true;
    EXPECT_TRUE(field->hostEndEditing());
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"shouldEnd", "shouldEnd", "didEnd 2"}));
    EXPECT_FALSE(field->isEditing());
}

// Typing needs the focus first, so when the delegate refuses to begin, no character gets in.
TEST_F(UITextFieldTest, ADelegateThatRefusesToBeginKeepsTheKeyboardAway) {
    auto field = UIView::make<UITextField>();
    auto delegate = std::make_shared<FieldDelegate>();
    delegate->allowBegin = false;
    field->setDelegate(delegate);
    EXPECT_FALSE(field->hostTypeText("a"));
    EXPECT_EQ(field->text(), "");
    field->setEnabled(false);
    // The delegate now agrees, which leaves the disabled state as the only reason for the tap to
    // fail.
    delegate->allowBegin = true;
    EXPECT_FALSE(field->hostTap());
}

// The delegate allows the return both times; what differs is whether anything is registered for
// EditingDidEndOnExit.
TEST_F(UITextFieldTest, ReturnEndsEditingWhenSomeoneListensForIt) {
    auto field = UIView::make<UITextField>();
    auto delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    field->hostTap();
    EXPECT_TRUE(field->hostPressReturn());
    EXPECT_TRUE(field->isFirstResponder());  // nobody handles editing-did-end-on-exit
    int exits = 0;
    // With a listener for this event, the same key press sends it once and then gives up the
    // focus.
    field->addCallback([&](UIControl&, uint64_t) { ++exits; }, UIControlEvents::EditingDidEndOnExit);
    EXPECT_TRUE(field->hostPressReturn());
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

// Ending editing on a parent view finds the focused field below it. Whether the delegate is obeyed
// depends on the force argument.
TEST_F(UITextFieldTest, EndEditingOnAnAncestorForcesTheField) {
    auto page = UIView::make();
    auto field = UIView::make<UITextField>();
    page->addSubview(field);
    auto delegate = std::make_shared<FieldDelegate>();
    delegate->allowEnd = false;
    field->setDelegate(delegate);
    field->hostTap();
    // Without force the delegate's refusal stands and the call returns false; with force the field
    // lets go despite it.
    EXPECT_FALSE(page->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(page->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    // Another field taking the focus asks the first one to let go.
    auto other = UIView::make<UITextField>();
    page->addSubview(other);
    // The first field takes the focus again while its delegate still refuses to end, so the second
    // field's tap fails. Once the delegate agrees, the same tap moves the focus.
    field->hostTap();
    EXPECT_FALSE(other->hostTap());
    delegate->allowEnd = true;
    EXPECT_TRUE(other->hostTap());
    EXPECT_TRUE(other->isFirstResponder());
}

// Traits can be set by enum or, through selectors, by raw number, and changes made from code stay
// silent.
TEST_F(UITextFieldTest, TraitsAndTextFromCode) {
    auto field = UIView::make<UITextField>();
    field->setKeyboardType(UIKeyboardType::DecimalPad);
    // The raw values matter because callers by selector pass plain numbers: 8 is the decimal pad
    // and 4 the number pad.
    EXPECT_EQ(static_cast<int64_t>(field->keyboardType()), 8);
    EXPECT_EQ(field->performSelector("keyboardType").integerValue(), 8);
    field->performSelector("setKeyboardType:", 4);
    EXPECT_EQ(field->keyboardType(), UIKeyboardType::NumberPad);
    int changes = 0;
    // The mask covers all editing events, so a count of 0 after setText rules out each of them.
    field->addCallback([&](UIControl&, uint64_t) { ++changes; }, UIControlEvents::AllEditingEvents);
    field->setText("12.5");
    EXPECT_EQ(changes, 0);
    // Setting the text puts the caret behind its last character: "12.5" has four, hence position
    // 4.
    EXPECT_EQ(field->selectedRange(), NSRange(4, 0));
    // The length is cut to what is left after the start: 4 - 2 = 2 characters, which are ".5".
    field->setSelectedRange({2, 99});
    EXPECT_EQ(field->selectedRange(), NSRange(2, 2));
    // The selected ".5" gives way to ".", so "12.5" becomes "12.".
    field->replaceSelectedText(".");
    EXPECT_EQ(field->text(), "12.");
}

}  // namespace
}  // namespace ovp
