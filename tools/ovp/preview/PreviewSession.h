// PreviewSession: one bundle opened in the headless Settings app for the web preview and for
// `ovp run`. It holds the app (window and navigation stack), collects what an author needs to see
// beside the page (load errors, the guesses made for classes that are not here, the Darwin
// notifications the bundle posted, the preference files it writes, the pasteboard, the HTTP
// requests made) and answers the preview's two questions: what is on the screen now, and what
// happens on a user's act.
//
// Besides the acts on the phone (PreviewEvents), it takes the side panel's: "advance" {seconds}
// moves the page's clock on so timers and delayed steps fire without waiting; "language" {code}
// shows the bundle in another language (the page is rebuilt, keeping the navigation path);
// "pasteboard" {text} or {data: base64 picture} puts something on the general pasteboard.
//
// Live edits: checkForEdits() (the preview calls it a few times a second) rebuilds the page when
// a file of the bundle changed on disk, keeping the navigation path; a plist or strings table that
// no longer parses is reported and the last good page stays.
//
// Everything here runs on the main thread (the thread that runs RunLoop::main()); the server
// hands requests over through the main queue. The notification and request hooks may run on
// other threads and only append to locked lists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/Bundle.h"
#include "platform/prefs/app/SettingsApp.h"
#include "tools/ovp/preview/PreviewEvents.h"
#include "tools/ovp/preview/PreviewImages.h"

namespace ovp {
class UINavigationController;
}  // namespace ovp

namespace ovp::preview {

class PreviewSession {
public:
    struct Options {
        std::optional<std::string> plistName;  // the plist shown as the root page
        // The device's language; empty leaves the host's preferred languages as they are.
        std::string language;
        // A stand-in file answering for the bundle's own code (SettingsApp::Options).
        std::optional<std::string> standInsFile;
    };
    struct Message {
        std::string text;
        bool isError = false;
    };
    struct PostedNotification {
        std::string name;
        double seconds = 0;  // since the session opened, on the run loop's clock
        std::string time;    // the wall-clock time of the post, "HH:MM:SS.mmm" UTC
        // "darwin" for the system-wide center, "process" for the library's in-process
        // "kOvPReloadSettings" (posted after a restore).
        std::string center = "darwin";
    };
    struct Request {
        std::string method;
        std::string url;  // without credentials
        int64_t status = 0;
        std::string error;
        std::string time;
    };

    // Most files of a bundle watched for edits.
    static constexpr size_t kMaximumWatchedFiles = 2048;

    // `appOptions`: how the Settings app opens the bundle (its first page's plist, ...).
    explicit PreviewSession(std::string bundlePath);
    PreviewSession(std::string bundlePath, Options options);
    // A session with the app's options and the default language.
    PreviewSession(std::string bundlePath, SettingsApp::Options appOptions);
    ~PreviewSession();
    PreviewSession(const PreviewSession&) = delete;
    PreviewSession& operator=(const PreviewSession&) = delete;

    // Opens the bundle in the headless Settings app, which makes the root page and shows it.
    // A bundle that does not load leaves an empty screen with the error among the messages.
    void open();
    // False when the bundle did not open.
    bool isOpen() const { return app_ != nullptr; }

    // The screen as JSON (see PreviewScreen).
    nlohmann::json screen();
    // Applies a user's act, runs what the run loop has due, and answers the new screen with
    // "ok" and, when the act could not be done, "error".
    nlohmann::json handleEvent(const nlohmann::json& event);

    // Rebuilds the page when a file of the bundle changed since the last look; true when it did.
    bool checkForEdits();

    std::shared_ptr<UINavigationController> navigationController() const { return navigation_; }
    std::shared_ptr<Bundle> bundle() const { return bundle_; }
    std::shared_ptr<SettingsApp> app() const { return app_; }
    // The pictures the screen names by id (GET /api/image/ID).
    PreviewImages& images() { return images_; }
    // The language shown: the chosen one, else the host's first preferred language, else "en".
    std::string language() const;
    const std::string& bundlePath() const { return bundlePath_; }

    // Safe from any thread: the notify center's hook calls it on the posting thread.
    void recordNotification(const std::string& name, const char* center = "darwin");
    std::vector<PostedNotification> notifications() const;
    std::vector<Request> requests() const;

    void report(const std::string& text, bool isError);
    // The Settings app's fallbacks, then the preview's own messages; on the main thread.
    std::vector<Message> messages() const;

    // The preference domains the bundle's pages name (`defaults` of their rows) and its identity.
    std::vector<std::string> preferenceDomains();
    // Seen rows' domains are remembered here, as pages come and go.
    void noteDomain(const std::string& domain);
    // Seconds on the page's clock since the session opened.
    double clockSeconds() const;

private:
    // The side panel's acts; nothing for an act on the phone.
    std::optional<EventResult> applyPanelEvent(const nlohmann::json& event);
    bool openApp();
    // Opens the app again and walks the navigation path the old one showed; false (the old one
    // stays) when the bundle does not open.
    bool rebuild();
    // The files of the bundle with their sizes and change times.
    std::map<std::filesystem::path, std::pair<uintmax_t, int64_t>> bundleFiles() const;
    // The first changed plist or strings table that does not parse, as a message.
    std::optional<std::string> brokenEdit(const std::map<std::filesystem::path, std::pair<uintmax_t, int64_t>>& now);
    // Shows the app's navigation stack again after a home screen restart replaced it.
    void followRelaunch();
    // Writes the pages could not store (noted on the pages) become error messages.
    void reportWriteFailures();

    std::string bundlePath_;
    Options options_;
    std::shared_ptr<Bundle> bundle_;
    std::shared_ptr<SettingsApp> app_;
    std::shared_ptr<UINavigationController> navigation_;
    double openedAt_ = 0;
    PreviewImages images_;
    std::map<std::filesystem::path, std::pair<uintmax_t, int64_t>> files_;
    std::string editError_;  // the edit on disk that does not parse, while it does not

    mutable std::mutex mutex_;  // guards the lists below
    std::vector<PostedNotification> notifications_;
    std::vector<Request> requests_;
    std::vector<Message> messages_;
    std::vector<std::string> domains_;
};

}  // namespace ovp::preview
