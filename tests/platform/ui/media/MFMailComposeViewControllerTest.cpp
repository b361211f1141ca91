// MFMailComposeViewController: the mail it records, the host setting canSendMail, and the
// user's four endings on the presented composer, told to delegates of both kinds.
#include <gtest/gtest.h>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/media/MFMailComposeViewController.h"

namespace ovp {

// Dismisses the composer, as the library's pages do, and remembers the result.
class MailTestDelegate : public Object, public MFMailComposeViewControllerDelegate {
    OVP_CLASS(MailTestDelegate, Object)
public:
    // Reached through the typed protocol. It dismisses the composer from inside the call, which is
    // why the test finds the page empty as soon as the mail is sent.
    void didFinishWithResult(MFMailComposeViewController& controller, MFMailComposeResult result,
                             const std::optional<Error>& error) override {
        results.push_back(result);
        lastError = error;
        controller.dismissViewControllerAnimated(true);
    }
    std::vector<MFMailComposeResult> results;
    std::optional<Error> lastError;
};
OVP_DEFINE_CLASS(MailTestDelegate) {}

// The same, reached by selector only.
class MailTestSelectorDelegate : public Object {
    OVP_CLASS(MailTestSelectorDelegate, Object)
public:
    // By selector the result arrives as a plain number and the error as a generic value: null when
    // all went well, otherwise a dictionary whose code is kept.
    void finish(const std::shared_ptr<MFMailComposeViewController>& controller, int64_t result, const Value& error) {
        this->result = result;
        errorCode = error.isNull() ? 0 : error.asDictionary()->get("code").integerValue();
        controller->dismissViewControllerAnimated(true);
    }
    // Starts at a number that none of the expected endings use, so a delegate that was never told
    // cannot pass for a cancelled one, whose result is 0.
    int64_t result = -1;
    int64_t errorCode = 0;
};
OVP_DEFINE_CLASS(MailTestSelectorDelegate) {
    // The selector's three colons stand for the three arguments of finish. This entry is what lets
    // the composer find the method, as the class does not implement the delegate protocol.
    builder.method("mailComposeController:didFinishWithResult:error:", OVP_IMPL(finish));
}

namespace {

class MFMailComposeViewControllerTest : public testing::Test {
protected:
    // The canSendMail setting and the list of sent mails belong to the class, not to one composer,
    // so they are cleared before and after each test.
    void SetUp() override { MFMailComposeViewController::hostReset(); }
    void TearDown() override {
        MFMailComposeViewController::hostReset();
        RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<UIViewController> page = std::make_shared<UIViewController>();
};

TEST_F(MFMailComposeViewControllerTest, RecordsTheMailAndReportsHowTheUserFinished) {
    EXPECT_TRUE(MFMailComposeViewController::canSendMail());
    MFMailComposeViewController::hostSetCanSendMail(false);
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    // The selector sent to the class object must give the same answer as the C++ call.
    EXPECT_FALSE(Class::named("MFMailComposeViewController")->performSelector("canSendMail").boolValue());
    MFMailComposeViewController::hostSetCanSendMail(true);

    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->setToRecipients({"dev@example.com", "other@example.com"});
    // Setters called by selector must record the same as the typed ones; the copy recipient is
    // checked in the sent mail further down.
    composer->performSelector("setCcRecipients:", Array{Value("cc@example.com")});
    composer->setSubject("Support");
    composer->setMessageBody("Device information\n\n", false);
    composer->addAttachmentData({'l', 'o', 'g'}, "text/x-log", "package.log");
    // The second attachment goes in by selector and must land after the first, with its bytes,
    // type and name intact.
    composer->performSelector("addAttachmentData:mimeType:fileName:", Bytes{1, 2}, "image/png", "shot.png");
    ASSERT_EQ(composer->attachments().size(), 2u);
    EXPECT_EQ(composer->attachments()[1], (MFMailComposeViewController::Attachment{{1, 2}, "image/png", "shot.png"}));

    auto delegate = std::make_shared<MailTestDelegate>();
    composer->setMailComposeDelegate(delegate);
    EXPECT_FALSE(composer->hostSend());  // not presented: nothing is sent
    EXPECT_TRUE(MFMailComposeViewController::sentMails().empty());

    page->presentViewController(composer, true);
    // The same call that was refused before presenting now succeeds, records one mail and tells
    // the delegate once.
    ASSERT_TRUE(composer->hostSend());
    EXPECT_EQ(delegate->results, (std::vector<MFMailComposeResult>{MFMailComposeResult::Sent}));
    EXPECT_FALSE(page->presentedViewController());
    // A copy of the list as it stands now; the last check asks for the list again.
    const auto sent = MFMailComposeViewController::sentMails();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].toRecipients, (std::vector<std::string>{"dev@example.com", "other@example.com"}));
    EXPECT_EQ(sent[0].ccRecipients, (std::vector<std::string>{"cc@example.com"}));
    EXPECT_EQ(sent[0].subject, "Support");
    EXPECT_FALSE(sent[0].isHTML);
    EXPECT_EQ(sent[0].attachments.size(), 2u);

    // The other endings send nothing; a delegate known by selector only is told as well.
    struct Case { const char* name; std::function<bool(MFMailComposeViewController&)> choose; int64_t result; int64_t code; };
    // Each row holds the ending to choose, then the result number and error code the delegate
    // should see. Only the failure carries an error, whose code 1 must come through the
    // dictionary.
    const Case cases[] = {
        {"cancel", [](auto& c) { return c.hostCancel(); }, 0, 0},
        {"draft", [](auto& c) { return c.hostSaveDraft(); }, 1, 0},
        {"failure", [](auto& c) { return c.hostFail(Error("MFMailComposeErrorDomain", 1, "offline")); }, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new composer and delegate for each ending, so the recorded result starts at -1 every
        // time.
        auto other = std::make_shared<MFMailComposeViewController>();
        auto byName = std::make_shared<MailTestSelectorDelegate>();
        other->setMailComposeDelegate(byName);
        // The page is used again for each case, which works because the previous delegate has
        // dismissed its composer.
        page->presentViewController(other, true);
        ASSERT_TRUE(c.choose(*other));
        EXPECT_EQ(byName->result, c.result);
        EXPECT_EQ(byName->errorCode, c.code);
        EXPECT_FALSE(page->presentedViewController());
    }
    // Still only the mail sent earlier: cancelling, saving a draft and failing add nothing.
    EXPECT_EQ(MFMailComposeViewController::sentMails().size(), 1u);
}

}  // namespace
}  // namespace ovp
