// SettingsApp: where the user is, as a position URL, and the restart that rebuilds the pages
// and follows such a URL back (see SettingsApplication.h for the URL's form).
#include <filesystem>
#include <vector>

#include "platform/foundation/net/UrlComponents.h"
#include "platform/foundation/text/PercentEncoding.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/app/SettingsApplication.h"
#include "platform/ui/app/FBSSystemService.h"

namespace ovp {

std::string SettingsApp::bundleName() const {
    return std::filesystem::path(bundle()->bundlePath()).stem().string();
}

std::optional<std::string> SettingsApp::positionURL() const {
    if (!navigation_) return std::nullopt;
    std::string path;
    const auto& controllers = navigation_->viewControllers();
    for (size_t i = 1; i < controllers.size(); ++i) {
        auto page = std::dynamic_pointer_cast<PSViewController>(controllers[i]);
        auto row = page ? page->specifier() : nullptr;
        const std::string identifier = row ? row->identifier() : std::string();
        if (identifier.empty()) break;  // a page opened from code: the position ends before it
        if (!path.empty()) path += '/';
        path += PercentEncoding::queryValue(identifier);
    }
    std::string url = "prefs:root=" + PercentEncoding::queryValue(bundleName());
    if (!path.empty()) url += "&path=" + path;
    return url;
}

void SettingsApp::installApplication() {
    auto application = std::make_shared<SettingsApplication>();
    std::weak_ptr<SettingsApp> weakApp = shared_from_this();
    application->setPositionSource([weakApp]() -> std::optional<std::string> {
        auto app = weakApp.lock();
        return app ? app->positionURL() : std::nullopt;
    });
    UIApplication::setSharedApplication(application);
    FBSSystemService::hostSetRelaunchHandler([weakApp](const FBSSystemService::Relaunch& relaunch) {
        if (auto app = weakApp.lock()) app->relaunch(relaunch.target);
    });
}

size_t SettingsApp::relaunch(const std::optional<Url>& target) {
    ++relaunches_;
    if (navigation_) navigation_->setWillPush({});
    plistNames_.clear();
    rootPlistName_.clear();
    pendingPlists_.clear();
    prepared_.clear();
    checkedTables_.clear();
    if (!start(startOptions_)) return 0;
    if (!target) return 0;

    // The target names this bundle and the rows to tap, in order, from the root page. The
    // path is split at "/" before its parts are decoded, so an identifier may hold "%2F".
    auto components = UrlComponents::componentsWithString(target->absoluteString());
    if (!components || components->scheme().value_or("") != "prefs") return 0;
    // "prefs:root=X&path=Y" carries its items where a path would stand.
    const std::string query = components->percentEncodedQuery().value_or(components->percentEncodedPath());
    std::optional<std::string> root;
    std::vector<std::string> identifiers;
    bool hasPath = false;
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string item = query.substr(at, end - at);
        at = end + 1;
        const size_t equals = item.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = item.substr(0, equals), value = item.substr(equals + 1);
        if (name == "root") root = PercentEncoding::removingPercentEncoding(value);
        if (name != "path") continue;
        hasPath = true;
        identifiers.clear();
        size_t part = 0;
        while (part <= value.size()) {
            size_t stop = value.find('/', part);
            if (stop == std::string::npos) stop = value.size();
            identifiers.push_back(PercentEncoding::removingPercentEncoding(value.substr(part, stop - part)).value_or(""));
            part = stop + 1;
        }
    }
    if (root != bundleName() || !hasPath) return 0;
    size_t followed = 0;
    for (const std::string& identifier : identifiers) {
        auto page = topPage();
        if (!page || identifier.empty()) break;
        std::shared_ptr<PSSpecifier> row;
        for (const auto& candidate : page->specifiers()) {
            if (candidate && candidate->identifier() == identifier) {
                row = candidate;
                break;
            }
        }
        if (!row || !tapRow(row) || topPage() == page) break;
        ++followed;
    }
    return followed;
}

}  // namespace ovp
