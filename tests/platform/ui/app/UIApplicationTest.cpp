// The application's URL requests, bar button presses, scroll drags and text views: the host
// operations around pages that the other files do not cover.
#include <gtest/gtest.h>

#include "platform/ui/app/UIApplication.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/app/UIDevice.h"
#include "platform/ui/views/UIScrollView.h"
#include "platform/ui/controls/UITextView.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

using UIApplicationTest = test::ViewsTest;

// Requests are judged by the installed policy and logged in call order, refused ones included. The
// plain form answers at once, while the form with a handler answers on a later turn.
TEST_F(UIApplicationTest, UrlRequestsAreRecordedAndAnsweredByThePolicy) {
    auto application = UIApplication::sharedApplication();
    // Only the scheme is compared, so the https address passes and the cydia one is refused.
    application->setURLPolicy([](const Url& url) { return url.scheme() == "https"; });
    const auto web = *Url::URLWithString("https://example.com/tweak");
    const auto store = *Url::URLWithString("cydia://package/com.example.tweak");
    EXPECT_TRUE(application->canOpenURL(web));
    EXPECT_FALSE(application->openURL(store));
    std::vector<bool> answers;
    application->openURL(web, {}, [&](bool opened) { answers.push_back(opened); });
    // The handler has not run inside openURL. It runs in the next turn, and since it holds answers
    // by reference, that vector has to outlive the turn.
    EXPECT_TRUE(answers.empty());
    runNextTurn();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // Three requests were made but only two are logged: canOpenURL only asks and leaves no record.
    ASSERT_EQ(application->openedURLs().size(), 2u);
    EXPECT_EQ(application->openedURLs()[0].url, store);
    EXPECT_FALSE(application->openedURLs()[0].opened);
    EXPECT_TRUE(application->openedURLs()[1].opened);
    // The reset empties the request log, and the device reports its default version afterwards.
    UIHost::reset();
    EXPECT_TRUE(UIApplication::sharedApplication()->openedURLs().empty());
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "11.1.2");
}

// Counts the presses and keeps the last sender, so a test can check that the action passed the
// item itself.
class BarTarget : public Object {
    OVP_CLASS(BarTarget, Object)
    int pressed = 0;
    std::shared_ptr<UIBarButtonItem> sender;
};
OVP_DEFINE_CLASS(BarTarget) {
    // The string has to match the selector given to the item exactly, trailing colon included. The
    // colon stands for the one argument, the sender.
    builder.method("copyToPressed:", [](BarTarget& self, const std::shared_ptr<UIBarButtonItem>& sender) {
        ++self.pressed;
        self.sender = sender;
    });
}

TEST_F(UIApplicationTest, BarButtonPressesSendTheirAction) {
    auto target = std::make_shared<BarTarget>();
    auto item = UIBarButtonItem::itemWithTitle("Copy To", UIBarButtonItemStyle::Plain, target, "copyToPressed:");
    int callbacks = 0;
    item->addCallback([&](UIBarButtonItem&) { ++callbacks; });
    // One press reaches both the selector target and the C++ callback, once each.
    EXPECT_TRUE(item->hostPress());
    EXPECT_EQ(target->pressed, 1);
    EXPECT_EQ(target->sender, item);
    EXPECT_EQ(callbacks, 1);
    // A disabled item refuses the press before anything is sent, so the count stays at 1.
    item->setEnabled(false);
    EXPECT_FALSE(item->hostPress());
    EXPECT_EQ(target->pressed, 1);
    // The spacer has neither target nor selector, yet its press returns true: the result says that
    // the item could be pressed, not that someone received it.
    auto space = UIBarButtonItem::itemWithBarButtonSystemItem(UIBarButtonSystemItem::FlexibleSpace, nullptr, "");
    EXPECT_EQ(space->systemItem(), UIBarButtonSystemItem::FlexibleSpace);
    EXPECT_TRUE(space->hostPress());  // nothing to send
}

// Writes the drag callbacks into one log, so that their order can be checked as well as their
// number.
class DragDelegate : public UIScrollViewDelegate {
public:
    std::vector<std::string> log;
    void scrollViewWillBeginDragging(UIScrollView&) override { log.push_back("begin"); }
    void scrollViewDidScroll(UIScrollView& view) override {
        // The cast drops the decimals that std::to_string would print for a floating-point offset,
        // which keeps the entry at "scroll 150".
        log.push_back("scroll " + std::to_string(static_cast<int>(view.contentOffset().y)));
    }
    void scrollViewDidEndDragging(UIScrollView&, bool) override { log.push_back("end"); }
};

TEST_F(UIApplicationTest, ADragScrollsWithinTheContent) {
    auto scroll = UIView::make<UIScrollView>({0, 0, 100, 100});
    // Content 250 high in a view 100 high leaves 250 - 100 = 150 as the largest vertical offset.
    // The widths are equal, so there is no room to scroll sideways.
    scroll->setContentSize({100, 250});
    auto delegate = std::make_shared<DragDelegate>();
    scroll->setDelegate(delegate);
    // The target of 500 is cut to 150 and the drag still counts as done, with a single scroll
    // report between begin and end.
    EXPECT_TRUE(scroll->hostScroll({0, 500}));
    EXPECT_EQ(scroll->contentOffset(), CGPoint(0, 150));  // no further than the end
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "scroll 150", "end"}));
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(scroll->hostScroll({0, 0}));
}

// Refuses a lone "!" and counts accepted changes. The comparison is with the whole inserted text,
// so it relies on typed text being offered one character at a time.
class NotesDelegate : public UITextViewDelegate {
public:
    int changes = 0;
    bool shouldChangeTextInRange(UITextView&, const NSRange&, const std::string& text) override { return text != "!"; }
    void textViewDidChange(UITextView&) override { ++changes; }
};

TEST_F(UIApplicationTest, TextViewsTypeOnlyWhenEditable) {
    auto notes = UIView::make<UITextView>({0, 0, 200, 100});
    auto delegate = std::make_shared<NotesDelegate>();
    notes->setDelegate(delegate);
    // "H" and "i" are accepted and "!" is refused, which gives two changes. A refused character
    // does not make the typing as a whole fail.
    EXPECT_TRUE(notes->hostTypeText("Hi!"));
    EXPECT_EQ(notes->text(), "Hi");
    EXPECT_EQ(delegate->changes, 2);
    EXPECT_TRUE(notes->hostEndEditing());
    notes->setEditable(false);
    EXPECT_FALSE(notes->hostTypeText("more"));
    EXPECT_EQ(notes->text(), "Hi");
}

}  // namespace
}  // namespace ovp
