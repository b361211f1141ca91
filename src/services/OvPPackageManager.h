// OvPPackageManager: a tweak's installed version as the device's package manager records it,
// the test whether its developer has published a newer one (a small property list on a web
// server, the remote version file), and a ready-made alert that announces the update and
// leads to the package manager. The version cell shows the installed version; tweaks call
// the other two and present the alert themselves. Nothing is stored.
//
// The installed version is the "Version: " field of "/usr/bin/dpkg -s PACKAGE": the first
// line that starts with it, so neither a description line that mentions a version nor a
// "Config-Version:" line is taken for it. A package the package manager lists without its
// files on the device (removed with its settings kept) has no installed version; with no
// installed version there is never an update nor an update button. The identifier goes to
// the tool as one argument; an empty one or one starting with "-" (an option) is not asked.
//
// The remote file is fetched through the URL sessions with the support services' short
// timeout and small body cap (OvPServiceSettings); it must be a dictionary. Its "Version"
// counts only when it is text. Versions compare as the platform's numeric string comparison
// does (1.10 after 1.9, 2.0 after 1.9.9, 1.0.1 after 1.0).
//
// The alert's update button is titled by the file's "MessageButtonTitle" ("Update Now"
// without one); it opens the file's "MessageInfoAppURL" when that is an http(s) link or a
// link of the package manager's own scheme, and the package manager's changes page
// otherwise, so a version file cannot send the user to an arbitrary application.
//
// Class operations; they block the calling thread (package manager, network), any thread.
// The alert is presented on the main thread by the caller.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/navigation/UIAlertController.h"

namespace ovp {

class OvPPackageManager : public Object {
    OVP_CLASS(OvPPackageManager, Object)
public:
    // Keys of the remote version file and their defaults.
    static constexpr const char* kVersionKey = "Version";
    static constexpr const char* kMessageTitleKey = "MessageTitle";
    static constexpr const char* kMessageBodyKey = "MessageBody";
    static constexpr const char* kMessageInfoAppURLKey = "MessageInfoAppURL";
    static constexpr const char* kMessageButtonTitleKey = "MessageButtonTitle";
    static constexpr const char* kDefaultTitle = "Update Available";
    static constexpr const char* kDefaultMessage = "A new version is available";
    static constexpr const char* kDefaultButtonTitle = "Update Now";

    // What one check found: the versions (nothing where absent) and the answer.
    struct UpdateCheck {
        std::optional<std::string> installed;
        std::optional<std::string> published;
        bool update = false;
    };

    // packageVersionForBundleID:
    static std::optional<std::string> packageVersionForBundleID(const std::string& bundleID);
    // updateAvailableForBundleID:remoteURL:
    static bool updateAvailableForBundleID(const std::string& bundleID, const std::string& remoteURL);
    // versionAlertForBundleIdentifer:remoteURL: never null.
    static std::shared_ptr<UIAlertController> versionAlertForBundleIdentifer(const std::string& bundleID,
                                                                            const std::string& remoteURL);

    // The remote version file, or why it could not be had (bad URL, transport, status, too
    // large, not a property list, not a dictionary).
    static Result<Dictionary> remoteVersionFile(const std::string& remoteURL);
    // The whole check, failing only when the remote file cannot be had.
    static Result<UpdateCheck> checkForUpdate(const std::string& bundleID, const std::string& remoteURL);

    // The installed version in a status output of the package manager.
    static std::optional<std::string> versionFromStatusOutput(std::string_view output);
    // Whether `published` orders strictly after `installed`.
    static bool isNewerVersion(std::string_view published, std::string_view installed);
    // The link the update button opens for a file's "MessageInfoAppURL" value.
    static std::string updateLinkFor(const Value& messageInfoAppURL);
};

}  // namespace ovp
