// SFSafariViewController: the address and configuration it keeps, and "Done" on the presented
// page, which dismisses it and tells the delegate.
#include <gtest/gtest.h>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/media/SFSafariViewController.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

// Notes the address of each controller that reports its end, so a test can check both how often
// the delegate was told and by which browser. The pointers own nothing and serve only for
// comparison while the browser lives.
class BrowserTestDelegate : public Object, public SFSafariViewControllerDelegate {
    OVP_CLASS(BrowserTestDelegate, Object)
public:
    void safariViewControllerDidFinish(SFSafariViewController& controller) override { finished.push_back(&controller); }
    std::vector<SFSafariViewController*> finished;
};
OVP_DEFINE_CLASS(BrowserTestDelegate) {}

namespace {

class SFSafariViewControllerTest : public testing::Test {
protected:
    // Drains the main loop, so work queued by a dismissal runs inside this test and not during the
    // next one.
    void TearDown() override { RunLoop::main().runUntilIdle(); }
    std::shared_ptr<UIViewController> page = std::make_shared<UIViewController>();
};

TEST_F(SFSafariViewControllerTest, OpensAnAddressAndTellsTheDelegateWhenDone) {
    auto configuration = std::make_shared<SFSafariViewControllerConfiguration>();
    EXPECT_FALSE(configuration->entersReaderIfAvailable());
    configuration->setEntersReaderIfAvailable(true);
    auto browser = SFSafariViewController::make(*Url::URLWithString("https://example.com/help"), configuration);
    configuration->setEntersReaderIfAvailable(false);  // the browser kept a copy
    EXPECT_TRUE(browser->configuration()->entersReaderIfAvailable());
    EXPECT_EQ(browser->URL()->absoluteString(), "https://example.com/help");
    browser->view()->setTintColor(UIColor::redColor());
    EXPECT_TRUE(UIColor::equal(browser->view()->tintColor(), UIColor::redColor()));

    auto delegate = std::make_shared<BrowserTestDelegate>();
    browser->setDelegate(delegate);
    // The delegate is set before this refused press on purpose: the single entry expected in
    // finished further down proves that the refusal told it nothing.
    EXPECT_FALSE(browser->hostPressDone());  // not on screen
    page->presentViewController(browser, true);
    EXPECT_EQ(page->presentedViewController(), browser);
    ASSERT_TRUE(browser->hostPressDone());
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_EQ(delegate->finished, (std::vector<SFSafariViewController*>{browser.get()}));

    auto byName = Class::createNamed<SFSafariViewController>("SFSafariViewController");
    ASSERT_TRUE(byName);
    // The same setup through selectors: the object is created by class name first and gets its
    // address as a plain string afterwards. No configuration is passed here, so the reader flag
    // must read as its default, false.
    byName->performSelector("initWithURL:", "https://example.com/");
    EXPECT_EQ(byName->performSelector("URL").stringValue(), "https://example.com/");
    EXPECT_FALSE(byName->configuration()->entersReaderIfAvailable());
}

}  // namespace
}  // namespace ovp
