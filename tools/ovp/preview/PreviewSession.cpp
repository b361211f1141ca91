// PreviewSession: see the header.
#include "tools/ovp/preview/PreviewSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "tools/ovp/preview/PreviewEvents.h"
#include "tools/ovp/preview/PreviewScreen.h"

namespace ovp::preview {

namespace {

// The messages and notification lists stay bounded however long the preview runs.
constexpr size_t kMaximumMessages = 200;
constexpr size_t kMaximumNotifications = 500;

// Refuses names that would lead to another folder if used as a file name: "com.example.app"
// passes, while "", "a/b" and "..x" do not.
bool isPlainDomain(const std::string& domain) {
    return !domain.empty() && domain.find('/') == std::string::npos && domain.find("..") == std::string::npos;
}

std::string wallClockTime() {
    using namespace std::chrono;
    // Seconds and milliseconds come from one reading of the clock, so they belong together:
    // 3723045 ms after the epoch gives "01:02:03.045".
    const auto now = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(now);
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    // The reentrant form is needed because notifications may be recorded on several threads, and
    // gmtime() shares one buffer.
    gmtime_r(&whole, &parts);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(milliseconds));
    return text;
}

}  // namespace

PreviewSession::PreviewSession(std::string bundlePath) : bundlePath_(std::move(bundlePath)) {}

PreviewSession::PreviewSession(std::string bundlePath, SettingsApp::Options appOptions)
    : bundlePath_(std::move(bundlePath)), appOptions_(std::move(appOptions)) {}

// The hook holds a raw `this`, so it is removed before the session goes away.
PreviewSession::~PreviewSession() { DarwinNotifyCenter::center().setPostHook({}); }

void PreviewSession::open() {
    openedAt_ = RunLoop::main().now();
    // Installed after openedAt_, which the hook subtracts, and before the app opens, so that what
    // the bundle posts while loading is recorded too.
    DarwinNotifyCenter::center().setPostHook([this](const std::string& name) { recordNotification(name); });

    auto opened = SettingsApp::open(bundlePath_, appOptions_);
    if (!opened) {
        report("the bundle " + bundlePath_ + " does not load: " + opened.error().description, true);
        // navigation_ stays null from here on, which handleEvent() answers with "no page is open".
        return;
    }
    app_ = *opened;
    bundle_ = app_->bundle();
    navigation_ = app_->navigationController();
    if (bundle_) {
        if (auto identifier = bundle_->bundleIdentifier()) noteDomain(*identifier);
    }
    // Lets work queued by the opening finish before the first screen is built.
    RunLoop::main().runUntilIdle();
}

nlohmann::json PreviewSession::screen() { return PreviewScreen::build(*this); }

nlohmann::json PreviewSession::handleEvent(const nlohmann::json& event) {
    std::string error;
    if (!navigation_) {
        error = "no page is open";
    } else {
        error = PreviewEvents::apply(*navigation_, event);
    }
    // What the act set off has to run before the screen is built, or the answer would show the
    // state before it. A failed act answers with a full screen as well, plus "error".
    RunLoop::main().runUntilIdle();
    nlohmann::json answer = screen();
    answer["ok"] = error.empty();
    if (!error.empty()) answer["error"] = error;
    return answer;
}

void PreviewSession::recordNotification(const std::string& name) {
    // openedAt_ is read without the lock: open() writes it before it installs the hook.
    const double seconds = RunLoop::main().now() - openedAt_;
    std::lock_guard lock(mutex_);
    // The oldest entry makes room, so the 501st notification drops the first.
    if (notifications_.size() >= kMaximumNotifications) notifications_.erase(notifications_.begin());
    notifications_.push_back({name, seconds, wallClockTime()});
}

std::vector<PreviewSession::PostedNotification> PreviewSession::notifications() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller can walk it while other threads go on posting.
    return notifications_;
}

void PreviewSession::report(const std::string& text, bool isError) {
    std::lock_guard lock(mutex_);
    // Each message once: a page that fails to load is asked again on every redraw.
    for (const Message& message : messages_) {
        // Only the text counts: a repeat with another isError is dropped and the first one's flag
        // stays. A message pushed out by newer ones can be reported again.
        if (message.text == text) return;
    }
    if (messages_.size() >= kMaximumMessages) messages_.erase(messages_.begin());
    messages_.push_back({text, isError});
}

std::vector<PreviewSession::Message> PreviewSession::messages() const {
    std::vector<Message> all;
    // The app's fallbacks first: they say how the bundle was opened.
    if (app_) {
        for (const std::string& fallback : app_->fallbacks()) all.push_back({fallback, false});
    }
    // The lock covers only the preview's own messages. app_ is read outside it, which is why this
    // belongs on the main thread.
    std::lock_guard lock(mutex_);
    all.insert(all.end(), messages_.begin(), messages_.end());
    return all;
}

void PreviewSession::noteDomain(const std::string& domain) {
    // Unsuitable names are ignored silently; the others keep the order in which they were first
    // seen.
    if (!isPlainDomain(domain)) return;
    std::lock_guard lock(mutex_);
    if (std::find(domains_.begin(), domains_.end(), domain) == domains_.end()) domains_.push_back(domain);
}

std::vector<std::string> PreviewSession::preferenceDomains() {
    if (navigation_) {
        for (const auto& controller : navigation_->viewControllers()) {
            auto page = std::dynamic_pointer_cast<PSListController>(controller);
            // The stack can hold controllers that are not settings lists; they have no rows to
            // ask.
            if (!page) continue;
            for (const auto& row : page->loadedSpecifiers()) {
                const Value domain = row->propertyForKey(PSDefaultsKey);
                if (domain.isString()) noteDomain(*domain.asString());
            }
        }
    }
    // Taken only after the loop, because noteDomain() locks the same mutex and std::mutex is not
    // recursive: holding it earlier would deadlock. Domains noted from pages since closed are
    // still in the list.
    std::lock_guard lock(mutex_);
    return domains_;
}

}  // namespace ovp::preview
