// OvListFontsController: the fonts page behind a font row (a link-list row whose detail page is
// this class). It lists the row's choices (the target's `fontNames` through the row's data
// source), shows each name in its own face, and downloads new font files into the shared fonts
// folder ("Add Font"), after which every page's font rows offer them.
//
// A download is refused before anything is fetched unless the address is http(s) and its last
// path component is a plain file name with one of the four font extensions (never the index's
// name, "" or ".."); the reply is size-capped, written to a temporary file beside the target,
// checked to read as a font, and only then renamed into place, so an error page answered with
// status 200 never replaces a working font. Every refusal or failure closes the progress alert,
// as the page's users expect, and is kept in lastDownloadFailure() for hosts that report it.
//
// Thread: main queue only; the download's reply arrives on the session's queue and is handed
// back to the main queue before any file or view work.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/net/Url.h"
#include "platform/prefs/pages/PSListItemsController.h"
#include "platform/ui/navigation/UIAlertController.h"

namespace ovp {

class OvListFontsController : public PSListItemsController {
    OVP_CLASS(OvListFontsController, PSListItemsController)
public:
    // The largest font file a download takes in.
    static constexpr size_t kMaximumFontBytes = size_t{32} << 20;
    // Seconds a whole download may take.
    static constexpr double kDownloadTimeout = 60.0;

    OvListFontsController() = default;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) override;
    // "Open" pushes this page onto the parent's navigation; "Reset" resets the row.
    Value previewActionItems();

    // The "Add Custom Font:" prompt.
    void addFont();
    // Starts the download with the progress alert; nullopt (text that is no address) only
    // closes the alert.
    void downloadFontWithURL(const std::optional<Url>& url);
    // Lists the fonts again and redraws the row and the page.
    void refreshFonts();

    // The alert of a running download, if any.
    std::shared_ptr<UIAlertController> pendingAlert() const { return pendingAlert_; }
    // Why the last download stored nothing (empty after a success), and whether one is running.
    const std::string& lastDownloadFailure() const { return lastDownloadFailure_; }
    bool isDownloading() const { return downloading_; }
    // Where the last successful download was stored (host path).
    const std::string& lastDownloadedPath() const { return lastDownloadedPath_; }

    // The file name a download of that address would be stored under, or why it is refused.
    static std::optional<std::string> fontFileNameForURL(const Url& url, std::string* refusal = nullptr);

private:
    std::shared_ptr<OvListFontsController> self();
    void finishDownload(const std::string& fileName, std::optional<Bytes> data, int64_t status,
                        std::optional<Error> error);
    void failDownload(std::string reason);
    void dismissPendingAlert(std::function<void()> then = {});

    std::shared_ptr<UIAlertController> pendingAlert_;
    std::string lastDownloadFailure_;
    std::string lastDownloadedPath_;
    bool downloading_ = false;
};

}  // namespace ovp
