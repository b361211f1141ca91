// PreviewSession: see the header.
#include "tools/ovp/preview/PreviewSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/net/HttpActivity.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/notify/NotificationCenter.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/text/Base64.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/host/UIPreviewHost.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/tables/NSIndexPath.h"
#include "platform/ui/tables/UITableView.h"
#include "tools/ovp/preview/PreviewBundleFiles.h"
#include "src/core/OvPListController.h"
#include "tools/ovp/preview/PreviewClock.h"
#include "tools/ovp/preview/PreviewColorCells.h"
#include "tools/ovp/preview/PreviewForceTouch.h"
#include "tools/ovp/preview/PreviewImagePage.h"
#include "tools/ovp/preview/PreviewFonts.h"
#include "tools/ovp/preview/PreviewLanguage.h"
#include "tools/ovp/preview/PreviewPresented.h"
#include "tools/ovp/preview/PreviewScreen.h"

namespace ovp::preview {

namespace fs = std::filesystem;

namespace {

// The messages and notification lists stay bounded however long the preview runs.
constexpr size_t kMaximumMessages = 200;
// At either limit the oldest entry makes room for the new one, so the lists hold the latest 500
// posts and 200 requests.
constexpr size_t kMaximumNotifications = 500;
constexpr size_t kMaximumRequests = 200;
// Longest the clock control moves the clock in one step.
constexpr double kMaximumAdvanceSeconds = 24 * 3600;
// How deep a navigation path is walked again after a rebuild.
constexpr size_t kMaximumPathDepth = 32;

// Takes "com.example.tweak" but not "a/b", "a..b" or an empty name, so a noted domain can't climb
// or descend folders if it is used as a file name.
bool isPlainDomain(const std::string& domain) {
    return !domain.empty() && domain.find('/') == std::string::npos && domain.find("..") == std::string::npos;
}

std::string wallClockTime() {
    using namespace std::chrono;
    // The clock is read once, so the seconds and the milliseconds belong to the same instant; two
    // reads could straddle a second.
    const auto now = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(now);
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    // gmtime_r fills the caller's own struct where gmtime shares a static one; this matters
    // because the hooks may call this function on several threads.
    gmtime_r(&whole, &parts);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(milliseconds));
    return text;
}

// The address without a user name and password, which the panel must not show.
std::string withoutCredentials(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t start = scheme + 3;
    // The host part ends at the first "/", "?" or "#", or at the end of the text when there is
    // none. An "@" after that belongs to the path or query and must stay.
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < start) return url;
    return url.substr(0, start) + url.substr(at + 1);
}

}  // namespace

PreviewSession::PreviewSession(std::string bundlePath) : PreviewSession(std::move(bundlePath), Options{}) {}

// Only stores its arguments; no app, page or hook exists until open().
PreviewSession::PreviewSession(std::string bundlePath, Options options)
    : bundlePath_(std::move(bundlePath)), options_(std::move(options)) {}

// The hooks and the observer set in open() capture this session, so they are taken down before its
// lists and mutex go away.
PreviewSession::~PreviewSession() {
    DarwinNotifyCenter::center().setPostHook({});
    NotificationCenter::defaultCenter().removeObserver(this);
    HttpActivity::setObserver({});
}

PreviewSession::PreviewSession(std::string bundlePath, SettingsApp::Options appOptions)
    : bundlePath_(std::move(bundlePath)) {
    // Only these two options are carried over; the language stays empty, so the host's preferred
    // languages apply.
    options_.plistName = appOptions.plistName;
    options_.standInsFile = appOptions.standInsFile;
}

// The order matters: the start time comes first because recordNotification() subtracts it, the
// language is set before any page is made, and the hooks are in place before openApp() so that
// what the bundle posts or requests while loading is recorded too.
void PreviewSession::open() {
    openedAt_ = RunLoop::main().now();
    if (!options_.language.empty()) PreviewLanguage::apply(options_.language);
    DarwinNotifyCenter::center().setPostHook([this](const std::string& name) { recordNotification(name); });
    // Once per session, however often it is opened.
    NotificationCenter::defaultCenter().removeObserver(this, OvPListController::kReloadSettingsNotification);
    NotificationCenter::defaultCenter().addObserver(
        this, OvPListController::kReloadSettingsNotification, nullptr,
        [this](const Notification& posted) { recordNotification(posted.name, "process"); });
    HttpActivity::setObserver([this](const HttpActivity::Finished& finished) {
        // The entry is built, and its address stripped of credentials, before the lock is taken,
        // so the mutex is held only for the append.
        Request request{finished.method, withoutCredentials(finished.url), finished.status, finished.error,
                        wallClockTime()};
        std::lock_guard lock(mutex_);
        if (requests_.size() >= kMaximumRequests) requests_.erase(requests_.begin());
        requests_.push_back(std::move(request));
    });
    openApp();
    // The baseline that checkForEdits() compares with. It is taken after openApp() because
    // bundleFiles() prefers the opened bundle's folder, and also when opening failed, so that a
    // later edit leads to another try.
    files_ = bundleFiles();
}

// Used for the first opening and for each rebuild. The app, bundle and navigation members are
// replaced together, and only after the new app has opened; on failure they keep their old values.
bool PreviewSession::openApp() {
    PreviewColorCells::install();  // the colour component's rows, which no bundle folder holds
    SettingsApp::Options appOptions;
    appOptions.plistName = options_.plistName;
    appOptions.standInsFile = options_.standInsFile;
    // Rows find the bundle's own files where a package puts them on a device.
    if (auto installed = PreviewBundleFiles::install(bundlePath_); !installed) {
        // Not fatal: the bundle is still opened, and the message tells why its rows may miss
        // files.
        report("the bundle's files are not on the device: " + installed.error().description, true);
    }
    auto opened = SettingsApp::open(bundlePath_, appOptions);
    if (!opened) {
        report("the bundle " + bundlePath_ + " does not load: " + opened.error().description, true);
        return false;
    }
    UIPreviewHost::reset();
    PreviewImagePage::releaseTouches();  // fingers on the old app's image page
    app_ = *opened;
    bundle_ = app_->bundle();
    navigation_ = app_->navigationController();
    if (bundle_) {
        if (auto identifier = bundle_->bundleIdentifier()) noteDomain(*identifier);
    }
    // Lets the work queued by opening finish, so that rebuild() can tap rows and screen() can read
    // a settled page.
    RunLoop::main().runUntilIdle();
    return true;
}

// Turns the old stack into row positions, opens the app again and taps those rows in turn. With
// root, A and B on the stack, the path holds A's row in root, then B's row in A.
bool PreviewSession::rebuild() {
    // The rows that opened each page of the stack, to tap them again on the new pages.
    std::vector<std::shared_ptr<NSIndexPath>> path;
    if (navigation_) {
        const auto stack = navigation_->viewControllers();
        // Starts at 1 because no row opened the root page; openApp() makes it again by itself.
        for (size_t index = 1; index < stack.size() && path.size() < kMaximumPathDepth; ++index) {
            auto parent = std::dynamic_pointer_cast<PSListController>(stack[index - 1]);
            auto page = std::dynamic_pointer_cast<PSViewController>(stack[index]);
            auto indexPath = parent && page ? parent->indexPathForSpecifier(page->specifier()) : nullptr;
            // A page that can't be traced to a row of the page below it can't be opened again by a
            // tap, and nor can the pages above it, so the path ends here.
            if (!indexPath) break;
            path.push_back(indexPath);
        }
    }
    // Holds the old app until this function returns, so its pages are not destroyed in the middle
    // of openApp() when app_ is replaced.
    auto previous = app_;
    if (!openApp()) return false;
    for (const auto& indexPath : path) {
        auto page = PreviewScreen::topPage(*navigation_);
        if (!page || !page->table()) break;
        const size_t depth = navigation_->viewControllers().size();
        page->table()->hostTapRow(indexPath);
        // The run loop goes idle before the stack is measured, so a push that the tap only queued
        // is counted as well.
        RunLoop::main().runUntilIdle();
        // The tap opened no further page. The remaining rows belong to deeper pages and would be
        // tapped on the wrong one, so the walk stops and the preview stays here; the rebuild still
        // counts as done.
        if (navigation_->viewControllers().size() <= depth) break;
    }
    return true;
}

std::map<fs::path, std::pair<uintmax_t, int64_t>> PreviewSession::bundleFiles() const {
    std::map<fs::path, std::pair<uintmax_t, int64_t>> files;
    const fs::path folder = bundle_ ? fs::path(bundle_->resourcePath()) : fs::path(bundlePath_);
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::none, error), end;
         !error && it != end && files.size() < kMaximumWatchedFiles; it.increment(error)) {
        // Kept apart from the iterator's error: a file that vanishes between being listed and
        // being examined must not end the walk, while a failure of the walk itself does.
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) continue;
        const uintmax_t size = it->file_size(ignored);
        const int64_t changed = static_cast<int64_t>(it->last_write_time(ignored).time_since_epoch().count());
        files[it->path()] = {size, changed};
    }
    return files;
}

// Compares with files_, so it must run before checkForEdits() replaces that map. A deleted file
// isn't in the new map and is never reported here.
std::optional<std::string> PreviewSession::brokenEdit(const std::map<fs::path, std::pair<uintmax_t, int64_t>>& now) {
    for (const auto& [path, stamp] : now) {
        auto before = files_.find(path);
        if (before != files_.end() && before->second == stamp) continue;
        const std::string extension = path.extension().string();
        if (extension != ".plist" && extension != ".strings") continue;
        // Reads no more than the size limit Bundle sets for resource files; a read that fails is
        // reported like a parse error.
        auto bytes = FileSystem::readFile(path, Bundle::kMaximumResourceFileSize);
        std::string why;
        if (!bytes) {
            why = bytes.error().description;
        } else if (extension == ".plist") {
            if (auto value = PropertyList::read(*bytes); !value) why = value.error().description;
        } else if (auto table = PropertyList::readStrings(*bytes); !table) {
            why = table.error().description;
        }
        // An empty reason means that the file was read and parsed.
        if (why.empty()) continue;
        const fs::path shown = bundle_ ? path.lexically_relative(bundle_->resourcePath()) : path;
        return shown.generic_string() + " does not parse (" + why + "); the page shows the last good version";
    }
    return std::nullopt;
}

bool PreviewSession::checkForEdits() {
    auto now = bundleFiles();
    // The maps differ when a file was added, removed, resized or given another change time; equal
    // maps make this frequent call end without parsing or rebuilding anything.
    if (now == files_) return false;
    auto broken = brokenEdit(now);
    // Stored before the outcome is known, so a broken file is parsed once and not again on each
    // call until something changes on disk.
    files_ = std::move(now);
    if (broken) {
        editError_ = *broken;
        return false;
    }
    editError_.clear();
    return rebuild();
}

nlohmann::json PreviewSession::screen() {
    // Must come first, so that the screen is built from the stack the app has now and not from one
    // a restart left behind.
    followRelaunch();
    PreviewFonts::reportDownloadFailures(*this);
    return PreviewScreen::build(*this);
}

void PreviewSession::followRelaunch() {
    // A home screen restart makes the app's pages afresh, in a new navigation stack.
    if (app_ && app_->navigationController() && app_->navigationController() != navigation_) {
        navigation_ = app_->navigationController();
    }
}

// An empty result means that the act isn't the panel's, and handleEvent() then passes it to
// PreviewEvents. An event that is no JSON object gets an empty type and takes that way too.
std::optional<EventResult> PreviewSession::applyPanelEvent(const nlohmann::json& event) {
    const std::string type = event.is_object() ? event.value("type", std::string()) : std::string();
    if (type == "advance") {
        auto seconds = event.find("seconds");
        // The checks run left to right, so the number is read only once it is known to be there
        // and numeric. 0 and 86400 are both accepted.
        if (seconds == event.end() || !seconds->is_number() || !std::isfinite(seconds->get<double>()) ||
            seconds->get<double>() < 0 || seconds->get<double>() > kMaximumAdvanceSeconds) {
            return EventResult::refused("an advance needs \"seconds\" from 0 to a day");
        }
        auto clock = RunLoop::main().clock();
        // The preview's own clock is asked first and skips ahead; any other clock can be moved
        // only if it is a manual one, through the run loop.
        if (auto skipping = std::dynamic_pointer_cast<PreviewClock>(clock)) {
            skipping->skip(seconds->get<double>());
        } else if (clock && clock->isManual()) {
            RunLoop::main().advance(seconds->get<double>());
        } else {
            return EventResult::refused("this clock cannot be moved on");
        }
        return EventResult::done();
    }
    if (type == "language") {
        auto code = PreviewLanguage::normalized(event.value("code", std::string()));
        if (!code) return EventResult::refused("a language event needs a \"code\" such as \"de\"");
        // Kept in the options as well as applied, so language() reports it from now on, even if
        // the rebuild below fails.
        options_.language = *code;
        PreviewLanguage::apply(*code);
        return EventResult::doneIf(rebuild(), "the bundle does not open in that language");
    }
    if (type == "pasteboard") {
        auto pasteboard = UIPasteboard::generalPasteboard();
        // Text wins when an event carries both. An empty string is still text, and the limit
        // counts bytes, not characters.
        if (auto text = event.find("text"); text != event.end() && text->is_string()) {
            if (text->get_ref<const std::string&>().size() > PreviewEvents::kMaximumTextBytes) {
                return EventResult::refused("the text is too long");
            }
            pasteboard->setString(text->get<std::string>());
            return EventResult::done();
        }
        if (auto data = event.find("data"); data != event.end() && data->is_string()) {
            auto bytes = Base64::decode(data->get<std::string>());
            // Base64 that doesn't decode and bytes that are no picture both end as a null image,
            // so one refusal covers them.
            auto image = bytes ? UIImage::imageWithData(*bytes) : nullptr;
            if (!image) return EventResult::refused("the pasteboard takes a PNG, JPEG or GIF picture");
            pasteboard->setImage(image);
            return EventResult::done();
        }
        return EventResult::refused("a pasteboard event needs \"text\" or a picture's base64 \"data\"");
    }
    return std::nullopt;
}

nlohmann::json PreviewSession::handleEvent(const nlohmann::json& event) {
    // A refused act doesn't end the call: the run loop still runs and the answer still carries the
    // whole screen, with "ok" false and the reason added at the end.
    std::optional<EventResult> result = applyPanelEvent(event);
    // The bundle's code watches its pages for firm presses where its stand-ins say so.
    if (navigation_ && app_ && app_->standIns()) PreviewForceTouch::attach(*navigation_, app_->standIns()->forceTouchSelectors());
    if (!result) {
        result = navigation_ ? PreviewEvents::apply(*navigation_, event) : EventResult::refused("no page is open");
    }
    // An alert the act put up and what runs next took down (a "Saving" alert) still showed.
    auto shownFirst = navigation_ ? PreviewPresented::top(*navigation_) : nullptr;
    RunLoop::main().runUntilIdle();
    // The work just run may have restarted the home screen, so the new stack is picked up before
    // its pages are asked for write failures.
    followRelaunch();
    // Comes before screen(), so that the answer shows the rows as reloaded from what is stored.
    reportWriteFailures();
    nlohmann::json answer = screen();
    answer["passed"] = navigation_ ? PreviewPresented::passing(shownFirst, PreviewPresented::top(*navigation_), images_)
                                   : nlohmann::json(nullptr);
    answer["ok"] = result->ok();
    if (!result->ok()) answer["error"] = result->reason();
    return answer;
}

void PreviewSession::reportWriteFailures() {
    if (!navigation_) return;
    // Goes through the whole stack, since a page below the top one can have failed to store a
    // value too.
    for (const auto& controller : navigation_->viewControllers()) {
        auto page = std::dynamic_pointer_cast<PSViewController>(controller);
        if (!page) continue;
        for (const auto& failure : page->takePreferenceWriteFailures()) {
            report("the value of \"" + failure.key + "\" was not stored: " + failure.reason, true);
            // The row shows what is stored, not what the finger left on it.
            auto list = std::dynamic_pointer_cast<PSListController>(page);
            // The failure holds its row weakly: if the row is gone by now, only the message
            // remains.
            if (auto row = failure.row.lock(); row && list) list->reloadSpecifier(row);
        }
    }
}

void PreviewSession::recordNotification(const std::string& name, const char* center) {
    // Seconds on the page's clock, not the wall clock: with openedAt_ at 100, a post at 102.5 is
    // stored as 2.5. Both times are read before waiting for the lock.
    const double seconds = RunLoop::main().now() - openedAt_;
    std::lock_guard lock(mutex_);
    if (notifications_.size() >= kMaximumNotifications) notifications_.erase(notifications_.begin());
    notifications_.push_back({name, seconds, wallClockTime(), center});
}

std::vector<PreviewSession::PostedNotification> PreviewSession::notifications() const {
    // Returns a copy made under the lock, so the caller can go through it while the hooks append
    // on other threads.
    std::lock_guard lock(mutex_);
    return notifications_;
}

std::vector<PreviewSession::Request> PreviewSession::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string PreviewSession::language() const {
    if (!options_.language.empty()) return options_.language;
    const auto preferred = Bundle::preferredLanguages();
    return preferred.empty() ? std::string("en") : preferred.front();
}

// Counts from the same start as PostedNotification::seconds, so the difference of the two is a
// post's age.
double PreviewSession::clockSeconds() const { return RunLoop::main().now() - openedAt_; }

void PreviewSession::report(const std::string& text, bool isError) {
    std::lock_guard lock(mutex_);
    // Each message once: a page that fails to load is asked again on every redraw.
    for (const Message& message : messages_) {
        // Only the text is compared, so a repeat keeps the first entry's place and its isError.
        // Once a message has been pushed out of the full list, the same text can enter again.
        if (message.text == text) return;
    }
    if (messages_.size() >= kMaximumMessages) messages_.erase(messages_.begin());
    messages_.push_back({text, isError});
}

std::vector<PreviewSession::Message> PreviewSession::messages() const {
    std::vector<Message> all;
    // Kept out of messages_, so it disappears from the answer as soon as checkForEdits() clears
    // it.
    if (!editError_.empty()) all.push_back({editError_, true});
    // The app's fallbacks next: they say how the bundle was opened.
    if (app_) {
        for (const std::string& fallback : app_->fallbacks()) all.push_back({fallback, false});
    }
    // Locked only here: the edit error and the app's fallbacks belong to the main thread, while
    // messages_ is guarded by the mutex.
    std::lock_guard lock(mutex_);
    all.insert(all.end(), messages_.begin(), messages_.end());
    return all;
}

void PreviewSession::noteDomain(const std::string& domain) {
    if (!isPlainDomain(domain)) return;
    std::lock_guard lock(mutex_);
    // A linear search keeps the domains unique and in the order they were first seen.
    if (std::find(domains_.begin(), domains_.end(), domain) == domains_.end()) domains_.push_back(domain);
}

// Adds the domains of the pages now on the stack to those noted earlier, so a page that has since
// been left still counts.
std::vector<std::string> PreviewSession::preferenceDomains() {
    if (navigation_) {
        for (const auto& controller : navigation_->viewControllers()) {
            auto page = std::dynamic_pointer_cast<PSListController>(controller);
            if (!page) continue;
            for (const auto& row : page->loadedSpecifiers()) {
                const Value domain = row->propertyForKey(PSDefaultsKey);
                if (domain.isString()) noteDomain(*domain.asString());
            }
        }
    }
    // Taken only after the loop: noteDomain() locks the same mutex, which isn't recursive, so
    // holding it during the loop would deadlock.
    std::lock_guard lock(mutex_);
    return domains_;
}

}  // namespace ovp::preview
