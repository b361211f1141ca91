// OvPServiceSettings: the one record of settings behind the library's support services: the
// paste service's base URL, the package manager's link that update alerts fall back to (and
// whose scheme they may open), and the limits of the network calls and mail attachments.
// The defaults are compiled in; tests and the `ovp` command replace the record (a local
// server, a faster timeout), bundle code never needs to.
//
// The network calls of the support services (the remote version file, the paste upload) are
// short requests to small documents: a few seconds in all and a small body cap, so a slow or
// hostile server neither holds a settings page for a minute nor fills its memory.
//
// Process-wide; read and replaced from any thread.
#pragma once

#include <cstddef>
#include <string>

#include "platform/foundation/net/UrlSessionConfiguration.h"

namespace ovp {

struct OvPServiceSettings {
    // Where the paste service lives; new pastes are posted to its "/paste/new".
    std::string pasteServiceBaseURL = "https://ghostbin.com";
    // The package manager's changes page, through its own URL scheme.
    std::string packageManagerURL = "cydia://changes";
    // Seconds a whole request of the support services may take, redirects included.
    double requestTimeout = 8.0;
    // The largest reply body they take in (a version file is a few hundred bytes).
    size_t maximumReplySize = size_t{256} << 10;
    // The paste upload ends on the new paste's page, which shows the whole list; its body is
    // not read, but it must not fail the upload.
    size_t maximumPastePageSize = size_t{8} << 20;
    // Attachment files larger than this are left out of support mails.
    size_t maximumAttachmentSize = size_t{16} << 20;

    static OvPServiceSettings current();
    static void setCurrent(const OvPServiceSettings& settings);
    // Back to the compiled-in defaults.
    static void reset();

    // A session configuration (default or ephemeral) with this record's timeout and cap.
    UrlSessionConfiguration sessionConfiguration(bool ephemeral = false) const;
    // The scheme of packageManagerURL ("cydia"), lower case.
    std::string packageManagerScheme() const;
};

}  // namespace ovp
