// The fonts page: tint, faces, selection, preview actions and the "Add Font" download.
#include "src/pages/OvListFontsController.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/foundation/files/FileManager.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/net/UrlSession.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "platform/ui/text/CTFontManager.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/views/UIActivityIndicatorView.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/appearance/UIFontCustomFont.h"
#include "src/pages/OvListItemsController.h"

namespace ovp {

// Takes a typed address to a stored font and redraws the list. addFont reads the text and hands it
// to downloadFontWithURL, which raises a progress alert, vets the file name and starts a data
// task. The reply moves to the main queue and into finishDownload, which ends in failDownload or
// refreshFonts; both close the alert held in pendingAlert_. Cells, tint and preview actions go
// through the static functions of OvListItemsController, which accept this page although it is not
// a subclass of it.
OVP_DEFINE_CLASS(OvListFontsController) {
    builder.method("addFont", OVP_IMPL(addFont))
        .method("downloadFontWithURL:",
                [](OvListFontsController& self, const Value& url) {
                    self.downloadFontWithURL(url.isString() ? Url::URLWithString(*url.asString()) : std::nullopt);
                })
        .method("refreshFonts", OVP_IMPL(refreshFonts))
        .method("previewActionItems", OVP_IMPL(previewActionItems));
}

namespace {

constexpr const char* kFieldPlaceholder = "https://example.com/fonts/OpenSans-Regular.ttf";

// Keeps temporary names apart within one process, while the process id in the name keeps processes
// apart. In process 4321 the first two downloads of A.ttf use ".A.ttf.part-4321-0" and
// ".A.ttf.part-4321-1".
std::atomic<uint64_t> temporaryCounter{0};

}  // namespace

// The page must already be owned by a shared_ptr, otherwise shared_from_this throws; this
// therefore can't be called from a constructor.
std::shared_ptr<OvListFontsController> OvListFontsController::self() {
    return std::static_pointer_cast<OvListFontsController>(shared_from_this());
}

// The first check that fails decides the reason, and refusal may be null when the caller only
// needs yes or no. On success refusal is left as it was.
std::optional<std::string> OvListFontsController::fontFileNameForURL(const Url& url, std::string* refusal) {
    auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        if (refusal) *refusal = why;
        return std::nullopt;
    };
    if (!url.isWebURL()) return refuse("only http and https addresses can be downloaded: " + url.absoluteString());
    std::string name = url.lastPathComponent();
    // The name is later appended to the fonts folder, so a separator or a dot name could point
    // outside it. The length 3 is given explicitly because the set ends in a NUL character, which
    // would otherwise be taken as the end of the literal and not be searched for.
    if (name.empty() || name == "/" || name == "." || name == ".." ||
        name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
        return refuse("the address names no font file: " + url.absoluteString());
    }
    // The index shares these names' space, so a download must not take its name. The leading dot
    // is the mark of the temporary files made in finishDownload: ".A.ttf" is refused here even
    // though its extension would pass the next check.
    if (name == UIFontCustomFont::kFontIndexName || name.front() == '.') {
        return refuse("\"" + name + "\" is not a font file name");
    }
    if (!UIFontCustomFont::isFontFileName(name)) {
        return refuse("\"" + name + "\" does not end in .ttf, .otf, .ttc or .otc");
    }
    return name;
}

void OvListFontsController::viewWillAppear(bool animated) {
    // appearInTint runs the framework's viewWillAppear itself, so calling the base class here as
    // well would run it twice.
    OvListItemsController::appearInTint(*this, animated);
    navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::itemWithTitle("Add Font", UIBarButtonItemStyle::Done, self(), "addFont"));
}

void OvListFontsController::viewWillDisappear(bool animated) { OvListItemsController::disappearFromTint(*this, animated); }

std::shared_ptr<UITableViewCell> OvListFontsController::cellForRowAtIndexPath(
    UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) {
    auto cell = PSListItemsController::cellForRowAtIndexPath(tableView, indexPath);
    // Every name is shown in its own face.
    if (auto title = OvListItemsController::tintCellTitle(*this, cell)) {
        // The title's text doubles as the font name to load, and a title without text asks for the
        // empty name. tintCellTitle has already answered null for a missing cell or label.
        title->setFont(UIFontCustomFont::loadFontWithName(title->text().value_or(""), 20.0));
    }
    return cell;
}

void OvListFontsController::didSelectRowAtIndexPath(UITableView& tableView,
                                                    const std::shared_ptr<NSIndexPath>& indexPath) {
    PSListItemsController::didSelectRowAtIndexPath(tableView, indexPath);
    // The parent is held weakly, so a page closed before the next turn is skipped, while the row
    // is held strongly and stays valid. The refresh runs only after this selection call has
    // returned.
    WeakRef<UIViewController> parent(parentController());
    auto row = specifier();
    RunLoop::main().performOnNextTurn([parent, row] {
        if (auto page = parent.lock()) page->performSelector("refreshCellWithSpecifier:", Value(row));
    });
}

Value OvListFontsController::previewActionItems() { return OvListItemsController::previewActionItemsForPage(*this); }

void OvListFontsController::addFont() {
    auto alert = UIAlertController::alertControllerWithTitle(
        "Add Custom Font:",
        "Add a custom font file (ttf, otf, ttc, otc), enter a direct download link to a font file.",
        UIAlertControllerStyle::Alert);
    alert->addTextFieldWithConfigurationHandler([](UITextField& field) {
        field.setKeyboardType(UIKeyboardType::URL);
        field.setPlaceholder(std::string(kFieldPlaceholder));
    });
    // The alert owns its actions, so a strong reference to the alert inside its own action would
    // form a cycle and neither would be freed. The page is held weakly for the same block.
    std::weak_ptr<OvListFontsController> weakSelf = self();
    WeakRef<UIAlertController> weakAlert(alert);
    alert->addAction(UIAlertAction::actionWithTitle(
        "Download", UIAlertActionStyle::Default, [weakSelf, weakAlert](const std::shared_ptr<UIAlertAction>&) {
            auto self = weakSelf.lock();
            auto prompt = weakAlert.lock();
            if (!self || !prompt || prompt->textFields().empty()) return;
            const std::string text = prompt->textFields().front()->text();
            // Text that can't be parsed arrives as nullopt and is not dropped here, so it takes
            // the same failure path as a refused address.
            self->downloadFontWithURL(Url::URLWithString(text));
        }));
    alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
}

// The progress alert goes up before the address is looked at, because each refusal leaves through
// failDownload, which closes that alert. The results of the previous attempt are cleared before
// the checks too, so a reason or path read afterwards belongs to this attempt.
void OvListFontsController::downloadFontWithURL(const std::optional<Url>& url) {
    auto progress = UIAlertController::alertControllerWithTitle(std::nullopt, "Downloading Font...\n\n",
                                                                UIAlertControllerStyle::Alert);
    auto content = std::make_shared<UIViewController>();
    auto indicator = std::make_shared<UIActivityIndicatorView>();
    indicator->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle::Gray);
    indicator->startAnimating();
    if (auto holder = content->view()) {
        auto bounds = holder->bounds();
        indicator->setCenter(CGPoint{bounds.size.width / 2, bounds.size.height / 2});
        holder->addSubview(indicator);
    }
    progress->setValueForKey(Value(std::static_pointer_cast<Object>(content)), "contentViewController");
    pendingAlert_ = progress;
    presentViewController(progress, true);
    lastDownloadFailure_.clear();
    lastDownloadedPath_.clear();

    if (!url) return failDownload("the text is not an address");
    std::string refusal;
    auto fileName = fontFileNameForURL(*url, &refusal);
    if (!fileName) return failDownload(refusal);

    auto configuration = UrlSessionConfiguration::defaultSessionConfiguration();
    // The cap is 32 << 20, that is 33,554,432 bytes. It bounds what is held in memory, since the
    // reply arrives as one block of data and not as a file.
    configuration.setMaximumResponseSize(kMaximumFontBytes);
    configuration.setTimeoutIntervalForResource(kDownloadTimeout);
    auto session = UrlSession::sessionWithConfiguration(configuration);
    // Set only once the address has passed the checks, so a refused one never counts as running.
    // finishDownload clears it first thing, whatever the reply was.
    downloading_ = true;
    // A running task does not keep the page alive. If the page is gone when the reply comes, the
    // data is dropped and nothing is written.
    std::weak_ptr<OvListFontsController> weakSelf = self();
    std::string name = *fileName;
    auto task = session->dataTaskWithURL(
        *url, [weakSelf, name](std::optional<Bytes> data, std::optional<HttpUrlResponse> response,
                               std::optional<Error> error) {
            // Without a response the status is 0, which can never pass for 200.
            int64_t status = response ? response->statusCode() : 0;
            // The block is mutable so that the captured data and error can be moved on into
            // finishDownload; a const capture would force a copy of the whole font.
            DispatchQueue::main().async([weakSelf, name, data = std::move(data), status, error]() mutable {
                if (auto self = weakSelf.lock()) {
                    self->finishDownload(name, std::move(data), status, std::move(error));
                }
            });
        });
    task->resume();
}

// Runs on the main queue and checks from cheap to costly: error, status, folder, then the file
// itself. Exactly 200 is accepted, so a 204 or 206 is refused although it is also a success code.
// From the write onwards, a refusal removes the temporary file before it reports.
void OvListFontsController::finishDownload(const std::string& fileName, std::optional<Bytes> data, int64_t status,
                                           std::optional<Error> error) {
    downloading_ = false;
    if (error) return failDownload("the download failed: " + error->description);
    if (status != 200) return failDownload("the server answered with status " + std::to_string(status));
    auto& manager = FileManager::defaultManager();
    std::optional<Error> folderError;
    if (!manager.createDirectoryAtPath(UIFontCustomFont::kFontsDirectory, true, nullptr, &folderError)) {
        return failDownload("the fonts folder could not be made: " +
                            (folderError ? folderError->description : std::string("unknown error")));
    }
    // The folder is created through FileManager, but std::filesystem and FileSystem below work on
    // host paths, so the host form is needed from here on.
    auto folder = UIFontCustomFont::fontsDirectoryHostPath();
    if (!folder) return failDownload("the fonts folder is outside the device");
    // The temporary name has no font extension, so a listing never takes it for a font.
    std::filesystem::path temporary = std::filesystem::path(*folder) /
                                      ("." + fileName + ".part-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(temporaryCounter.fetch_add(1)));
    std::filesystem::path target = std::filesystem::path(*folder) / fileName;
    // Missing data is written as an empty file and so meets the same face check as any other body.
    auto written = FileSystem::writeFileAtomically(temporary, data ? *data : Bytes());
    if (!written) return failDownload("the font could not be written: " + written.error().description);
    auto faces = CTFontManagerCreateFontDescriptorsFromURL(Url::fileURLWithPath(temporary.string()));
    // Takes the errors of the clean-up removals, so that they neither throw nor replace the reason
    // being reported.
    std::error_code ignored;
    if (!faces || faces->empty()) {
        std::filesystem::remove(temporary, ignored);
        return failDownload("the download is not a font file");
    }
    // A file can't be renamed over a folder; testing first gives a reason that names the obstacle.
    if (FileSystem::isDirectory(target)) {
        std::filesystem::remove(temporary, ignored);
        return failDownload("a folder named \"" + fileName + "\" is in the way");
    }
    std::error_code renamed;
    // Both paths lie in one folder, so the rename swaps the entry in a single step and a reader
    // finds either the old font or the complete new one. The error_code form reports failure
    // without throwing.
    std::filesystem::rename(temporary, target, renamed);
    if (renamed) {
        std::filesystem::remove(temporary, ignored);
        return failDownload("the font could not be stored: " + renamed.message());
    }
    lastDownloadedPath_ = target.string();
    refreshFonts();
}

// Also used for refusals made before a task exists, where downloading_ is already false and
// clearing it changes nothing.
void OvListFontsController::failDownload(std::string reason) {
    downloading_ = false;
    lastDownloadFailure_ = std::move(reason);
    dismissPendingAlert();
}

// The alert is moved out and the member emptied before anything else runs, so a callback that
// comes back here finds no alert to dismiss twice. When the alert was never presented, or there is
// none, the callback runs at once and is not lost.
void OvListFontsController::dismissPendingAlert(std::function<void()> then) {
    auto alert = std::move(pendingAlert_);
    pendingAlert_.reset();
    if (alert && alert->presentingViewController()) {
        alert->dismissViewControllerAnimated(true, std::move(then));
    } else if (then) {
        then();
    }
}

// Order matters: the custom fonts are refreshed first, then the target's names, then the row, and
// last this page's items are read again from the data source. Reading the items earlier would list
// the old names. It also works without a download, as no pending alert is needed.
void OvListFontsController::refreshFonts() {
    UIFontCustomFont::refreshCustomFonts();
    auto row = specifier();
    if (row) {
        if (auto target = row->target()) {
            target->performSelector("refreshFontNames");
            target->performSelector("reloadSpecifier:", Value(row));
        }
    }
    setSpecifiers(itemsFromDataSource());
    std::weak_ptr<OvListFontsController> weakSelf = self();
    // The reload waits for the alert to be dismissed, and the page is held weakly in case it
    // closes meanwhile.
    dismissPendingAlert([weakSelf] {
        if (auto self = weakSelf.lock()) self->reload();
    });
}

}  // namespace ovp
