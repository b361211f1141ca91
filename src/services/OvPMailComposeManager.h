// OvPMailComposeManager: the mail composer of a support row. The row's specifier names the
// recipients, subject and body text in a mailto URL (`mailto`), asks for the package lists
// and the package manager's log (`includeLogs`) and names further files (`attachmentFiles`);
// the body starts with the device information block. The list controller presents the
// composer this makes and is its delegate.
//
// Query items of the mailto URL ("to", "cc", "bcc", "subject", "body", names compared
// exactly) apply in their order: "to" adds its value to the URL's own recipient (the last
// "to" counts), "body" follows the device block (the last "body" counts). Recipient lists
// are split at "," with spaces trimmed and empty entries dropped. Attachments: the full and
// the condensed package list ("package.log", "condensed package.log", text/x-log), the
// package manager's log "/tmp/cydia.log" when it exists, then each listed device path that
// exists, under its last path component with the MIME type of its extension. Whatever
// cannot be had (an empty list, a folder, an unreadable file, a file over the size cap of
// OvPServiceSettings) is left out without a word.
//
// Class operations; main thread (with `includeLogs` the package manager runs twice and the
// caller waits for it).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/media/MFMailComposeViewController.h"

namespace ovp {

class OvPMailComposeManager : public Object {
    OVP_CLASS(OvPMailComposeManager, Object)
public:
    static constexpr const char* kMailtoKey = "mailto";
    static constexpr const char* kIncludeLogsKey = "includeLogs";
    static constexpr const char* kAttachmentFilesKey = "attachmentFiles";
    static constexpr const char* kPackageManagerLogPath = "/tmp/cydia.log";
    static constexpr const char* kLogMimeType = "text/x-log";
    static constexpr const char* kFallbackMimeType = "application/octet-stream";

    // mailComposeControllerForSpecifier:delegate: nullptr when the device cannot send mail.
    static std::shared_ptr<MFMailComposeViewController> mailComposeControllerForSpecifier(
        const std::shared_ptr<PSSpecifier>& specifier, const std::shared_ptr<Object>& delegate);

    // mimeTypeForFile: the MIME type of the path's extension in the system's type database,
    // "application/octet-stream" without one.
    static std::string mimeTypeForFile(std::string_view path);

    // A recipient list split at ",", each entry trimmed of spaces, empty ones dropped.
    static std::vector<std::string> recipientsFrom(std::string_view list);
};

}  // namespace ovp
