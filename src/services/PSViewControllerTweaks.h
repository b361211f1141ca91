// PSViewController(Tweaks): sharing the user's tweak list from any settings page, as actions
// a button row names ("copyTweakList"): a sheet offers to copy the condensed package list to
// the pasteboard, or to upload it to the paste service and copy the new paste's link.
//
// The upload is one form POST ("text", "expire" = "15d", "lang" = "text", each value fully
// form-encoded, so "&", "=", "+" and "%" in the list arrive unchanged; Content-Length is the
// body's byte count) to "<paste service>/paste/new" (OvPServiceSettings), with the support
// services' short timeout. The link is the reply's final URL once the service has
// redirected to the new paste; a 2xx reply that stays at the endpoint made no paste and is
// a failure like a transport error or another status. On failure the list itself is put on
// the pasteboard, as the outcome sheet says.
//
// The two variants of the operations (postTweakList: and _postTweakList:, with their
// uploads) differ only in the session: the second is ephemeral and sends a browser's
// User-Agent. Sheets and the pasteboard are touched on the main thread only; the upload's
// outcome arrives on the session's queue and is carried there.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/net/Url.h"
#include "platform/prefs/pages/PSViewController.h"

namespace ovp {

class PSViewControllerTweaks {
public:
    // The outcome of an upload: the link, or a failure with the transport error if any.
    using UploadCompletion = std::function<void(const std::optional<Url>& link, const std::optional<Error>& error)>;

    static constexpr const char* kPastePath = "/paste/new";
    static constexpr const char* kExpiration = "15d";
    static constexpr const char* kUserAgent =
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/66.0.3359.181 "
        "Safari/537.36";
    static constexpr const char* kChoiceMessage =
        "What would you like to do\n\n\u2022 List - will copy your tweak list to your clipboard.\n\n\u2022 Link - "
        "will upload your tweak list to ghostbin and copy the link to your clipboard, this is convenient if you "
        "would like to share your tweak list online";
    static constexpr const char* kFailureMessage =
        "There was an error uploading your tweak list to GhostBin, your tweak list has still been copied to your "
        "clipboard \n\n\n\n";
    static constexpr const char* kSuccessMessage =
        "Your Tweak List has been posted to GhostBin and the link was copied to your clipboard!\n\nWould you like "
        "to open the link now?";

    // copyTweakList: the choice sheet ("Cancel", "link (ghostbin)", "tweak list").
    static void copyTweakList(PSViewController& page);
    // postTweakList: / _postTweakList: upload the list and show the outcome sheet.
    static void postTweakList(PSViewController& page, const std::string& list);
    static void _postTweakList(PSViewController& page, const std::string& list);
    // postToGhostBin:expiration:completion: / _postToGhostBin:expiration:completion:
    static void postToGhostBin(const std::string& text, const std::string& expiration, UploadCompletion completion);
    static void _postToGhostBin(const std::string& text, const std::string& expiration, UploadCompletion completion);

    // The form body of an upload.
    static std::string pasteBody(const std::string& text, const std::string& expiration);
};

}  // namespace ovp
