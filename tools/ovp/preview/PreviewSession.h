// PreviewSession: one bundle opened in the headless Settings app for the web preview. It holds
// the app (window and navigation stack), collects what an author needs to see beside the page
// (load errors, the guesses made for classes that are not here, the Darwin notifications the
// bundle posted, the preference files it writes) and answers the preview's two questions: what
// is on the screen now, and what happens on a user's act.
//
// Everything here runs on the main thread (the thread that runs RunLoop::main()); the server
// hands requests over through the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/Bundle.h"
#include "platform/prefs/app/SettingsApp.h"

namespace ovp {
class UINavigationController;
}  // namespace ovp

namespace ovp::preview {

class PreviewSession {
public:
    struct Message {
        std::string text;
        bool isError = false;
    };
    struct PostedNotification {
        std::string name;
        double seconds = 0;  // since the session opened, on the run loop's clock
        std::string time;    // the wall-clock time of the post, "HH:MM:SS.mmm" UTC
    };

    // `appOptions`: how the Settings app opens the bundle (its first page's plist, ...).
    explicit PreviewSession(std::string bundlePath);
    PreviewSession(std::string bundlePath, SettingsApp::Options appOptions);
    ~PreviewSession();
    PreviewSession(const PreviewSession&) = delete;
    PreviewSession& operator=(const PreviewSession&) = delete;

    // Opens the bundle in the headless Settings app, which makes the root page and shows it.
    // A bundle that does not load leaves an empty screen with the error among the messages.
    void open();

    // The screen as JSON (see PreviewScreen).
    nlohmann::json screen();
    // Applies a user's act, runs what the run loop has due, and answers the new screen with
    // "ok" and, when the act could not be done, "error".
    nlohmann::json handleEvent(const nlohmann::json& event);

    std::shared_ptr<UINavigationController> navigationController() const { return navigation_; }
    std::shared_ptr<Bundle> bundle() const { return bundle_; }
    std::shared_ptr<SettingsApp> app() const { return app_; }
    const std::string& bundlePath() const { return bundlePath_; }

    // Safe from any thread: the notify center's hook calls it on the posting thread.
    void recordNotification(const std::string& name);
    std::vector<PostedNotification> notifications() const;

    void report(const std::string& text, bool isError);
    // The Settings app's fallbacks, then the preview's own messages; on the main thread.
    std::vector<Message> messages() const;

    // The preference domains the bundle's pages name (`defaults` of their rows) and its identity.
    std::vector<std::string> preferenceDomains();
    // Seen rows' domains are remembered here, as pages come and go.
    void noteDomain(const std::string& domain);

private:
    std::string bundlePath_;
    SettingsApp::Options appOptions_;
    std::shared_ptr<Bundle> bundle_;
    std::shared_ptr<SettingsApp> app_;
    std::shared_ptr<UINavigationController> navigation_;
    double openedAt_ = 0;

    mutable std::mutex mutex_;  // guards the lists below
    std::vector<PostedNotification> notifications_;
    std::vector<Message> messages_;
    std::vector<std::string> domains_;
};

}  // namespace ovp::preview
