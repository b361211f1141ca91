// MFMailComposeViewController: the mail composer page: recipients, copy and blind copy,
// subject, body (plain or HTML) and attachments with their MIME type and file name, and a
// delegate told how the user finished. Nothing is sent: hostSend() and its siblings are the
// user's choice on the presented composer; the delegate hears the result (and, as on the
// device, dismisses the composer itself); a sent mail is recorded process-wide.
//
// canSendMail is a host setting (true unless the host says the device has no mail account).
// The delegate is any object: one deriving MFMailComposeViewControllerDelegate is told
// through it, another by the selector "mailComposeController:didFinishWithResult:error:"
// (the error as a dictionary {domain, code, description}, or null).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/media/MFMailComposeViewControllerDelegate.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

class MFMailComposeViewController : public UIViewController {
    OVP_CLASS(MFMailComposeViewController, UIViewController)
public:
    struct Attachment {
        Bytes data;
        std::string mimeType;
        std::string fileName;
        bool operator==(const Attachment&) const = default;
    };
    // What a sent mail said.
    struct SentMail {
        std::vector<std::string> toRecipients, ccRecipients, bccRecipients;
        std::string subject;
        std::string body;
        bool isHTML = false;
        std::vector<Attachment> attachments;
    };

    MFMailComposeViewController() = default;

    static bool canSendMail();
    static void hostSetCanSendMail(bool canSend);

    std::shared_ptr<Object> mailComposeDelegate() const { return delegate_.lock(); }
    void setMailComposeDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }

    const std::vector<std::string>& toRecipients() const { return to_; }
    void setToRecipients(std::vector<std::string> recipients) { to_ = std::move(recipients); }
    const std::vector<std::string>& ccRecipients() const { return cc_; }
    void setCcRecipients(std::vector<std::string> recipients) { cc_ = std::move(recipients); }
    const std::vector<std::string>& bccRecipients() const { return bcc_; }
    void setBccRecipients(std::vector<std::string> recipients) { bcc_ = std::move(recipients); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::string& messageBody() const { return body_; }
    bool isHTML() const { return isHTML_; }
    void setMessageBody(std::string body, bool isHTML);
    void addAttachmentData(Bytes data, std::string mimeType, std::string fileName);
    const std::vector<Attachment>& attachments() const { return attachments_; }

    // The user's choices on the presented composer; false (nothing happens) when it is not
    // presented.
    bool hostSend();
    bool hostSaveDraft();
    bool hostCancel();
    bool hostFail(const Error& error);

    // The mails sent in this process, in order; cleared by hostReset, which also makes
    // canSendMail true again.
    static std::vector<SentMail> sentMails();
    static void hostReset();

private:
    bool finish(MFMailComposeResult result, const std::optional<Error>& error);

    WeakRef<Object> delegate_;
    std::vector<std::string> to_, cc_, bcc_;
    std::string subject_;
    std::string body_;
    bool isHTML_ = false;
    std::vector<Attachment> attachments_;
};

}  // namespace ovp
