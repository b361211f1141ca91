// Controls: events reach targets by selector and C++ callbacks; the host actions do what a
// finger does, and nothing when the control cannot be touched.
#include <gtest/gtest.h>

#include "platform/ui/controls/UIButton.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/controls/UIDatePicker.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/controls/UISegmentedControl.h"
#include "platform/ui/controls/UISlider.h"
#include "platform/ui/controls/UISwitch.h"
#include "platform/ui/navigation/UIViewController.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

// A target as a page is one: a runtime class with methods by selector.
class ControlTarget : public Object {
    OVP_CLASS(ControlTarget, Object)
    std::vector<std::string> received;
    // A missing sender is logged as "off", just like a switch that is off, so only the "on" entry
    // proves that the sender arrived.
    void switchChanged(const std::shared_ptr<UISwitch>& sender) {
        received.push_back(std::string("switchChanged:") + (sender && sender->isOn() ? "on" : "off"));
    }
    void tapped() { received.push_back("tapped"); }
};
// Selectors are matched by these strings. The one with a colon receives the sender, the one
// without takes no argument.
OVP_DEFINE_CLASS(ControlTarget) {
    builder.method("switchChanged:", OVP_IMPL(switchChanged)).method("tapped", OVP_IMPL(tapped));
}

using UIControlTest = test::ViewsTest;

// Follows one flip through a target, a repeated registration, a callback and an unknown selector,
// then checks that removal affects only the registration named.
TEST_F(UIControlTest, EventsReachTargetsBySelectorAndCallbacksInOrder) {
    auto target = std::make_shared<ControlTarget>();
    auto control = std::make_shared<UISwitch>();
    std::vector<std::string> order;
    control->addTarget(target, "switchChanged:", UIControlEvents::ValueChanged);
    // The same target, selector and event are already registered, so one flip gives one entry in
    // received, not two.
    control->addTarget(target, "switchChanged:", UIControlEvents::ValueChanged);  // once only
    // The callback receives the event mask as a number; ValueChanged is bit 12, hence 4096 in the
    // expected text.
    control->addCallback([&](UIControl&, uint64_t events) { order.push_back("callback " + std::to_string(events)); },
                         UIControlEvents::ValueChanged);
    control->addTarget(target, "tapped", UIControlEvents::TouchUpInside);
    control->addTarget(target, "unknownSelector:", UIControlEvents::ValueChanged);  // ignored by the target

    // The flip raises ValueChanged but not TouchUpInside, so "tapped" does not appear in received.
    ASSERT_TRUE(control->hostFlip());
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(target->received, std::vector<std::string>{"switchChanged:on"});
    EXPECT_EQ(order, std::vector<std::string>{"callback 4096"});
    control->setOn(false);  // from code: nothing is sent
    EXPECT_EQ(target->received.size(), 1u);

    control->removeTarget(target, "switchChanged:", UIControlEvents::ValueChanged);
    // The switch was set to off from code, so this flip turns it on again and raises ValueChanged.
    // The count stays at 1 because the registration is gone.
    control->hostFlip();
    EXPECT_EQ(target->received.size(), 1u);
    // The removal named one selector and one event, so the registration for TouchUpInside is still
    // there.
    EXPECT_EQ(control->actionsForTarget(target, UIControlEvents::TouchUpInside), std::vector<std::string>{"tapped"});
}

// A control holds its targets weakly. The inner scope owns the only strong reference, so the
// target is destroyed at its end and allTargets() has to come back empty.
TEST_F(UIControlTest, TargetsAreNotKept) {
    auto control = std::make_shared<UISwitch>();
    {
        auto target = std::make_shared<ControlTarget>();
        control->addTarget(target, "switchChanged:", UIControlEvents::ValueChanged);
    }
    EXPECT_TRUE(control->hostFlip());  // the gone target is skipped
    EXPECT_TRUE(control->allTargets().empty());
}

// Each case sets one obstacle, tries a flip and lifts the obstacle again, so that every refusal
// has a single cause.
TEST_F(UIControlTest, HostActionsNeedAReachableEnabledControl) {
    auto parent = UIView::make({0, 0, 100, 100});
    auto control = std::make_shared<UISwitch>();
    parent->addSubview(control);
    // The actions capture the control and its parent by reference; both outlive the table.
    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    const Case cases[] = {
        {"disabled", [&] { control->setEnabled(false); }, [&] { control->setEnabled(true); }},
        {"hidden", [&] { control->setHidden(true); }, [&] { control->setHidden(false); }},
        {"parent not interactive", [&] { parent->setUserInteractionEnabled(false); },
         [&] { parent->setUserInteractionEnabled(true); }},
        {"parent hidden", [&] { parent->setHidden(true); }, [&] { parent->setHidden(false); }},
    };
    for (const Case& c : cases) {
        c.block();
        EXPECT_FALSE(control->hostFlip()) << c.name;
        // A refused flip must also leave the value alone, not just return false.
        EXPECT_FALSE(control->isOn()) << c.name;
        c.unblock();
    }
    // With every obstacle lifted the flip works, which shows that the refusals came from the
    // obstacles and not from the setup.
    EXPECT_TRUE(control->hostFlip());
}

// A page that answers an action sent to no target, as PSListController's actions are.
class ChainPage : public UIViewController {
    OVP_CLASS(ChainPage, UIViewController)
    int received = 0;
};
OVP_DEFINE_CLASS(ChainPage) {
    // The sender is declared as a plain Object and ignored, so the page can count actions from any
    // kind of control.
    builder.method("tapped:", [](ChainPage& self, const std::shared_ptr<Object>&) { ++self.received; });
}

// The page receives the action only while the button is below its view.
TEST_F(UIControlTest, NilTargetedActionsTravelTheResponderChain) {
    auto page = std::make_shared<ChainPage>();
    auto row = UIView::make();
    auto button = UIButton::buttonWithType(UIButtonType::System);
    row->addSubview(button);
    page->view()->addSubview(row);
    // A null target leaves the receiver open until the tap. The search then goes up from the
    // button through the row and the page's view to the page, the first to answer "tapped:".
    button->addTarget(nullptr, "tapped:", UIControlEvents::TouchUpInside);
    EXPECT_TRUE(button->hostTap());
    EXPECT_EQ(page->received, 1);
    row->removeFromSuperview();  // out of the page: nobody answers, nothing happens
    // The tap itself still succeeds, since the result does not depend on anyone answering. The
    // page's count stays at 1.
    EXPECT_TRUE(button->hostTap());
    EXPECT_EQ(page->received, 1);
}

// Moves by the finger are clamped to the limits, and a change of limits pulls the value along.
TEST_F(UIControlTest, SliderKeepsItsValueInsideTheLimits) {
    auto slider = UIView::make<UISlider>();
    slider->setMinimumValue(0);
    slider->setMaximumValue(10);
    int changes = 0;
    slider->addCallback([&](UIControl&, uint64_t) { ++changes; }, UIControlEvents::ValueChanged);
    struct Case {
        float to;
        float expected;
    };
    // 5.5 is kept, 11 is cut to 10 and -3 is raised to 0. Each move ends at a new value, so three
    // changes are sent. The results are exact in binary, which allows comparing with EXPECT_EQ.
    for (const Case& c : {Case{5.5f, 5.5f}, Case{11, 10}, Case{-3, 0}}) {
        EXPECT_TRUE(slider->hostMoveTo(c.to));
        EXPECT_EQ(slider->value(), c.expected);
    }
    EXPECT_EQ(changes, 3);
    // A maximum of -1 lies below the minimum of 0. The minimum drops to -1 to keep the range
    // valid, and the value of 0 is then clamped to -1.
    slider->setMaximumValue(-1);  // the minimum follows down
    EXPECT_EQ(slider->minimumValue(), -1);
    EXPECT_EQ(slider->value(), -1);
}

TEST_F(UIControlTest, SegmentedControlSendsOnChange) {
    auto segments = std::make_shared<UISegmentedControl>();
    segments->initWithTitles({"One", "Two", "Three"});
    int changes = 0;
    segments->addCallback([&](UIControl&, uint64_t) { ++changes; }, UIControlEvents::ValueChanged);
    // Nothing is selected at first, so even choosing the first segment would be a change.
    EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControlNoSegment);
    EXPECT_TRUE(segments->hostSelectSegment(1));
    // Selecting the current segment succeeds without an event: the return value says the touch was
    // possible, the callback says something changed.
    EXPECT_TRUE(segments->hostSelectSegment(1));  // the same segment again: no change
    EXPECT_EQ(changes, 1);
    // Index 2 is refused because it is disabled, index 5 because there are only three segments.
    segments->setEnabledForSegmentAtIndex(false, 2);
    EXPECT_FALSE(segments->hostSelectSegment(2));
    EXPECT_FALSE(segments->hostSelectSegment(5));
    // The insertion at 0 pushes "Two" from index 1 to 2, and the selection follows it there.
    segments->insertSegmentWithTitle("Zero", 0);
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);  // the selection moves with its segment
    EXPECT_EQ(segments->titleForSegmentAtIndex(2), "Two");
    // Removing the selected segment clears the selection instead of passing it to a neighbour.
    segments->removeSegmentAtIndex(2);
    EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControlNoSegment);
}

// A state without its own title or colour uses the one set for Normal, and the title label follows
// the current state.
TEST_F(UIControlTest, ButtonStatesFallBackToNormal) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle("Key", UIControlState::Normal);
    button->setTitleColor(UIColor::darkTextColor(), UIControlState::Normal);
    // Only the colour gets a highlighted variant. The title has none, so the highlighted state
    // still answers "Key".
    button->setTitleColor(UIColor::darkTextColor()->colorWithAlphaComponent(0.5), UIControlState::Highlighted);
    EXPECT_EQ(button->titleForState(UIControlState::Highlighted), "Key");
    EXPECT_EQ(button->titleLabel()->text(), "Key");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitleColor()->alpha(), 0.5);
    EXPECT_EQ(button->titleLabel()->textColor()->alpha(), 0.5);
    button->setHighlighted(false);
    // The insets run top, left, bottom, right, so the fitted size is the title's plus 10 + 10 = 20
    // in width and 5 + 5 = 10 in height.
    button->setContentEdgeInsets({5, 10, 5, 10});
    button->sizeToFit();
    const CGSize title = button->titleLabel()->sizeThatFits({});
    EXPECT_EQ(button->frame().size, CGSize(title.width + 20, title.height + 10));
    // A system button's title is in its tint until a colour is set.
    auto system = UIButton::buttonWithType(UIButtonType::System);
    system->setTintColor(UIColor::purpleColor());
    EXPECT_TRUE(UIColor::equal(system->currentTitleColor(), UIColor::purpleColor()));
}

// Both ways of setting a date respect the limits of 100 and 200, but only a pick by the user sends
// ValueChanged.
TEST_F(UIControlTest, DatePickerKeepsItsLimits) {
    auto picker = std::make_shared<UIDatePicker>();
    picker->setDatePickerMode(UIDatePickerMode::Date);
    picker->setMinimumDate(Date{100});
    picker->setMaximumDate(Date{200});
    int changes = 0;
    picker->addCallback([&](UIControl&, uint64_t) { ++changes; }, UIControlEvents::ValueChanged);
    EXPECT_TRUE(picker->hostPickDate(Date{150}));
    EXPECT_EQ(picker->date(), Date{150});
    // 500 is cut to the maximum of 200. The date still moves from 150, so the second change is
    // sent.
    picker->hostPickDate(Date{500});
    EXPECT_EQ(picker->date(), Date{200});
    EXPECT_EQ(changes, 2);
    // 50 is raised to the minimum of 100, and the count stays at 2 because the date came from
    // code.
    picker->setDate(Date{50});
    EXPECT_EQ(picker->date(), Date{100});
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace ovp
