// PSViewController(Tweaks): the choice sheet, the upload and the outcome sheet.
#include "src/services/PSViewControllerTweaks.h"

#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/net/UrlSession.h"
#include "platform/foundation/text/PercentEncoding.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/media/SFSafariViewController.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/views/UIView.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/services/OvPServiceSettings.h"

namespace ovp {
namespace {

// A package list travels from copyTweakList(), which makes it and offers a choice, through
// postList() to upload(), which posts it as a form and reports back through a completion. The
// outcome is a link, an error, or neither when the service answered without making a paste.
// postList() then returns to the main queue, shows the outcome sheet and fills the pasteboard. The
// two posting variants share this path and differ in the session used and in how the link is
// written out.
void upload(const std::string& text, const std::string& expiration, bool ephemeral,
            PSViewControllerTweaks::UploadCompletion completion) {
    // One copy serves the whole upload, so a record replaced meanwhile cannot mix two sets of
    // settings.
    const OvPServiceSettings settings = OvPServiceSettings::current();
    std::string base = settings.pasteServiceBaseURL;
    while (!base.empty() && base.back() == '/') base.pop_back();
    auto endpoint = Url::URLWithString(base + PSViewControllerTweaks::kPastePath);
    if (!endpoint || !endpoint->isWebURL()) {
        // Reported through a queue, so the completion does not run inside the caller's own call,
        // just as with a real request.
        DispatchQueue::global().async([completion, base] {
            completion(std::nullopt, Error("NSURLErrorDomain", -1000, "the paste service address \"" + base +
                                                                          "\" is not an http(s) address"));
        });
        return;
    }
    auto configuration = settings.sessionConfiguration(ephemeral);
    // Must follow sessionConfiguration(), which sets the smaller general cap: with the defaults,
    // 256 KiB is raised to 8 MiB here.
    configuration.setMaximumResponseSize(settings.maximumPastePageSize);
    if (ephemeral) configuration.setHTTPAdditionalHeaders(Dictionary{{"User-Agent", Value(PSViewControllerTweaks::kUserAgent)}});
    auto session = UrlSession::sessionWithConfiguration(configuration);

    const std::string body = PSViewControllerTweaks::pasteBody(text, expiration);
    UrlRequest request(*endpoint);
    request.setHTTPMethod("POST");
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    // Counts the bytes of the encoded form, which can be longer than the text: a line break alone
    // takes more than one byte once encoded.
    request.setValue(std::to_string(body.size()), "Content-Length");
    request.setHTTPBody(Bytes(body.begin(), body.end()));
    // Kept to compare with the address of the final response; after redirects that address is the
    // link to the new paste.
    const Url asked = *endpoint;
    auto task = session->dataTaskWithRequest(
        request, [completion, asked](std::optional<Bytes>, std::optional<HttpUrlResponse> response,
                                     std::optional<Error> error) {
            if (error) return completion(std::nullopt, error);
            const bool ok = response && response->statusCode() >= 200 && response->statusCode() <= 299;
            // Still at the endpoint: the service took the form but made no paste to link to.
            if (!ok || response->URL() == asked) return completion(std::nullopt, std::nullopt);
            completion(response->URL(), std::nullopt);
        });
    task->resume();
}

// The list is copied into the handler because it may be needed after the upload, when the caller's
// string is gone.
void postList(PSViewController& page, const std::string& list, bool secondVariant) {
    std::weak_ptr<PSViewController> weakPage = std::static_pointer_cast<PSViewController>(page.shared_from_this());
    auto handle = [weakPage, list, secondVariant](const std::optional<Url>& link, const std::optional<Error>& error) {
        // The upload's completion runs on a background queue, while sheets and the pasteboard
        // belong to the main one.
        DispatchQueue::main().async([weakPage, list, secondVariant, link, error] {
            auto page = weakPage.lock();
            std::string message = link ? PSViewControllerTweaks::kSuccessMessage : PSViewControllerTweaks::kFailureMessage;
            // With neither link nor error, the plain failure message stands alone.
            if (!link && error) message += error->description;
            auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, message,
                                                                     UIAlertControllerStyle::ActionSheet);
            if (link) {
                const Url url = *link;
                sheet->addAction(UIAlertAction::actionWithTitle(
                    "Open Link", UIAlertActionStyle::Default, [weakPage, url](const std::shared_ptr<UIAlertAction>&) {
                        // Locked again at the tap: the page may have gone away since the sheet was
                        // shown.
                        auto page = weakPage.lock();
                        if (!page) return;
                        auto configuration = std::make_shared<SFSafariViewControllerConfiguration>();
                        configuration->setEntersReaderIfAvailable(false);
                        auto browser = SFSafariViewController::make(url, configuration);
                        if (auto view = browser->view()) view->setTintColor(PSViewControllerTint::ovp_tintColor(*page));
                        page->presentViewController(browser, true, nullptr);
                    }));
            }
            sheet->addAction(UIAlertAction::actionWithTitle("Close", UIAlertActionStyle::Cancel));
            // Without a page there is no sheet, but the pasteboard below is still filled.
            if (page) page->presentViewController(sheet, true, nullptr);
            // A failed upload leaves the list itself on the pasteboard, so the user still has
            // something to paste.
            UIPasteboard::generalPasteboard()->setString(
                link ? (secondVariant ? link->absoluteString() : link->description()) : list);
        });
    };
    if (secondVariant) {
        PSViewControllerTweaks::_postToGhostBin(list, PSViewControllerTweaks::kExpiration, handle);
    } else {
        PSViewControllerTweaks::postToGhostBin(list, PSViewControllerTweaks::kExpiration, handle);
    }
}

[[maybe_unused]] const bool kRegistered = [] {
    using T = PSViewControllerTweaks;
    // Registers the names during static initialisation. "postTweakList:" and "_postTweakList:" are
    // separate entries that reach postList() with a different flag.
    category<PSViewController>()
        .method("copyTweakList", [](PSViewController& page) { T::copyTweakList(page); })
        .method("postTweakList:", [](PSViewController& page, const std::string& list) { T::postTweakList(page, list); })
        .method("_postTweakList:", [](PSViewController& page, const std::string& list) { T::_postTweakList(page, list); });
    return true;
}();

}  // namespace

// Both values are encoded because a bare '&' or '=' would split the form: the text "a&b" becomes
// "text=a%26b", followed by the other fields.
std::string PSViewControllerTweaks::pasteBody(const std::string& text, const std::string& expiration) {
    return "text=" + PercentEncoding::formUrlEncoded(text) + "&expire=" + PercentEncoding::formUrlEncoded(expiration) +
           "&lang=text";
}

void PSViewControllerTweaks::postToGhostBin(const std::string& text, const std::string& expiration,
                                            UploadCompletion completion) {
    upload(text, expiration, false, std::move(completion));
}

// Uses an ephemeral session with its own User-Agent header, where postToGhostBin() uses the
// default session and sets none.
void PSViewControllerTweaks::_postToGhostBin(const std::string& text, const std::string& expiration,
                                             UploadCompletion completion) {
    upload(text, expiration, true, std::move(completion));
}

void PSViewControllerTweaks::postTweakList(PSViewController& page, const std::string& list) {
    postList(page, list, false);
}

void PSViewControllerTweaks::_postTweakList(PSViewController& page, const std::string& list) {
    postList(page, list, true);
}

void PSViewControllerTweaks::copyTweakList(PSViewController& page) {
    // The list is made before the sheet shows, through the class looked up by name.
    std::string list;
    // If the class is not registered or its answer is not a string, the list stays empty and the
    // sheet is shown all the same.
    if (Class* manager = Class::named("OvPDeviceInformationManager")) {
        const Value made = manager->performSelector("devicePackageListCondensed");
        if (const std::string* text = made.asString()) list = *text;
    }
    std::weak_ptr<PSViewController> weakPage = std::static_pointer_cast<PSViewController>(page.shared_from_this());
    auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, std::string(kChoiceMessage),
                                                             UIAlertControllerStyle::ActionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel));
    sheet->addAction(UIAlertAction::actionWithTitle(
        "link (ghostbin)", UIAlertActionStyle::Default, [weakPage, list](const std::shared_ptr<UIAlertAction>&) {
            // Sends the list as it was when the sheet opened, and does nothing once the page is
            // gone.
            if (auto page = weakPage.lock()) _postTweakList(*page, list);
        }));
    // This button captures only the list, not the page, so it works even after the page has gone.
    sheet->addAction(UIAlertAction::actionWithTitle(
        "tweak list", UIAlertActionStyle::Default,
        [list](const std::shared_ptr<UIAlertAction>&) { UIPasteboard::generalPasteboard()->setString(list); }));
    page.presentViewController(sheet, true, nullptr);
}

}  // namespace ovp
