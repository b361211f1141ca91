// MFMailComposeViewController: the record, the host's choices and the outbox.
#include "platform/ui/media/MFMailComposeViewController.h"

#include <atomic>
#include <mutex>

namespace ovp {

namespace {

// Turns the host's choice on a presented composer into a call to the delegate and, for a sent
// mail, into an entry in a process-wide outbox. The four host methods differ only in what they
// pass to finish, which checks presentation, records, then notifies. The outbox list is guarded by
// its mutex, while the canSend flag is atomic and is read without it.
constexpr size_t kMaxSentMails = 256;

struct Outbox {
    std::mutex mutex;
    std::vector<MFMailComposeViewController::SentMail> mails;
    std::atomic<bool> canSend{true};
};

Outbox& outbox() {
    static Outbox* const instance = new Outbox();
    return *instance;
}

// A missing error becomes a null Value, so a selector delegate gets null for sent, saved and
// cancelled mails.
Value errorValue(const std::optional<Error>& error) {
    if (!error) return Value();
    Dictionary dictionary;
    dictionary.set("domain", error->domain);
    dictionary.set("code", error->code);
    dictionary.set("description", error->description);
    return Value(std::move(dictionary));
}

}  // namespace

OVP_DEFINE_CLASS(MFMailComposeViewController) {
    builder.property("mailComposeDelegate", OVP_IMPL(mailComposeDelegate), OVP_IMPL(setMailComposeDelegate))
        .method("setToRecipients:", OVP_IMPL(setToRecipients))
        .method("setCcRecipients:", OVP_IMPL(setCcRecipients))
        .method("setBccRecipients:", OVP_IMPL(setBccRecipients))
        .method("setSubject:", OVP_IMPL(setSubject))
        .method("setMessageBody:isHTML:", OVP_IMPL(setMessageBody))
        .method("addAttachmentData:mimeType:fileName:", OVP_IMPL(addAttachmentData))
        .classMethod("canSendMail", &MFMailComposeViewController::canSendMail);
}

bool MFMailComposeViewController::canSendMail() { return outbox().canSend.load(); }

void MFMailComposeViewController::hostSetCanSendMail(bool canSend) { outbox().canSend = canSend; }

void MFMailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    isHTML_ = isHTML;
}

void MFMailComposeViewController::addAttachmentData(Bytes data, std::string mimeType, std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

bool MFMailComposeViewController::finish(MFMailComposeResult result, const std::optional<Error>& error) {
    if (!presentingViewController()) return false;
    if (result == MFMailComposeResult::Sent) {
        // The lock ends with this block, before the delegate runs; a delegate calling sentMails()
        // would otherwise wait on a mutex its own thread holds.
        std::lock_guard lock(outbox().mutex);
        if (outbox().mails.size() >= kMaxSentMails) outbox().mails.erase(outbox().mails.begin());
        // The fields are copied, so later edits to the composer leave the record alone.
        outbox().mails.push_back({to_, cc_, bcc_, subject_, body_, isHTML_, attachments_});
    }
    // This strong reference keeps the composer alive until finish returns, even if the delegate's
    // dismissal drops the last other one.
    auto self = std::static_pointer_cast<MFMailComposeViewController>(weak_from_this().lock());
    // The delegate is held weakly; when it is gone or was never set, the choice still counts and
    // finish returns true.
    if (auto delegate = delegate_.lock()) {
        if (auto* typed = dynamic_cast<MFMailComposeViewControllerDelegate*>(delegate.get())) {
            typed->didFinishWithResult(*this, result, error);
        } else {
            // The result travels as its number, for example 2 for Sent.
            delegate->performSelector("mailComposeController:didFinishWithResult:error:", Value(self),
                                      static_cast<int64_t>(result), errorValue(error));
        }
    }
    return true;
}

bool MFMailComposeViewController::hostSend() { return finish(MFMailComposeResult::Sent, std::nullopt); }
bool MFMailComposeViewController::hostSaveDraft() { return finish(MFMailComposeResult::Saved, std::nullopt); }
bool MFMailComposeViewController::hostCancel() { return finish(MFMailComposeResult::Cancelled, std::nullopt); }
bool MFMailComposeViewController::hostFail(const Error& error) { return finish(MFMailComposeResult::Failed, error); }

std::vector<MFMailComposeViewController::SentMail> MFMailComposeViewController::sentMails() {
    std::lock_guard lock(outbox().mutex);
    return outbox().mails;
}

void MFMailComposeViewController::hostReset() {
    std::lock_guard lock(outbox().mutex);
    outbox().mails.clear();
    outbox().canSend = true;
}

}  // namespace ovp
