// The key bar: hidden until keys come, key layout (5 points before each key and after the
// last; a second call appends after the content width), key looks, and actions reaching the target with the key.
#include <gtest/gtest.h>

#include "platform/ui/controls/UIButton.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UIScrollView.h"
#include "src/views/OvPAccessoryView.h"

namespace ovp {

class KeyTarget : public Object {
    OVP_CLASS(KeyTarget, Object)
public:
    void pressed(const std::shared_ptr<UIButton>& key) { titles.push_back(key->currentTitle().value_or("")); }
    std::vector<std::string> titles;
};
OVP_DEFINE_CLASS(KeyTarget) { builder.method("pressed:", OVP_IMPL(pressed)); }

namespace {

TEST(OvPAccessoryViewTest, KeysLineUpAndSendTheirActions) {
    UIHost::reset();
    auto target = std::make_shared<KeyTarget>();
    auto bar = std::make_shared<OvPAccessoryView>();
    bar->performSelector("initWithSize:target:", valueWithCGSize(CGSize{320, 40}), Value(target));
    EXPECT_TRUE(bar->scrollView()->isHidden());
    EXPECT_EQ(bar->height(), 40);
    bar->addAccessoryButtons({});
    EXPECT_TRUE(bar->scrollView()->isHidden());

    auto one = bar->accessoryButtonWithTitle("1", "pressed:");
    auto space = OvPAccessoryView::accessoryButtonSpace();
    auto two = bar->accessoryButtonWithTitle("22", "pressed:");
    bar->addAccessoryButtons({one, space});
    bar->addAccessoryButtons({two});
    EXPECT_FALSE(bar->scrollView()->isHidden());
    EXPECT_EQ(one->frame().origin.x, 5);
    EXPECT_EQ(one->frame().origin.y, 5);
    EXPECT_EQ(space->frame().origin.x, one->frame().maxX() + 5);
    // A second call starts after the content width, which already holds the last key's 5 points.
    EXPECT_EQ(two->frame().origin.x, space->frame().maxX() + 10);
    EXPECT_EQ(bar->scrollView()->contentSize().width, two->frame().maxX() + 5);
    EXPECT_EQ(bar->titles(), (std::vector<std::string>{"1", OvPAccessoryView::kSeparatorTitle, "22"}));

    EXPECT_EQ(one->layer()->cornerRadius(), 5);
    EXPECT_TRUE(UIColor::equal(one->layer()->backgroundColor(), UIColor::whiteColor()));
    EXPECT_TRUE(OvPAccessoryView::isSeparator(*space));
    EXPECT_FALSE(OvPAccessoryView::isSeparator(*one));

    for (const auto& key : {two, space, one}) key->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
    EXPECT_EQ(target->titles, (std::vector<std::string>{"22", "1"}));
}

}  // namespace
}  // namespace ovp
