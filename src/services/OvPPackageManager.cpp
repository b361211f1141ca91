// OvPPackageManager: the status output reading, the numeric comparison and the alert.
#include "src/services/OvPPackageManager.h"

#include <vector>

#include "platform/foundation/net/DictionaryWithContentsOfUrl.h"
#include "platform/foundation/net/Url.h"
#include "platform/foundation/net/UrlError.h"
#include "platform/foundation/text/StringComparison.h"
#include "platform/ui/app/UIApplication.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "src/services/OvPDeviceInformationManager.h"
#include "src/services/OvPProcessManager.h"
#include "src/services/OvPServiceSettings.h"

namespace ovp {
namespace {

constexpr std::string_view kVersionPrefix = "Version: ";
constexpr std::string_view kStatusPrefix = "Status: ";

// The lines are views into the given text, which must outlive them. "a\r\n\nb\n" gives "a", an
// empty line and "b": the carriage return is cut, inner empty lines are kept, and the final line
// break adds no further line.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find('\n', position);
        std::string_view line = text.substr(position, end == std::string_view::npos ? std::string_view::npos
                                                                                    : end - position);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        position = end == std::string_view::npos ? text.size() : end + 1;
    }
    return lines;
}

// The state word of a "Status: want flag state" line.
std::string_view stateOf(std::string_view statusLine) {
    // "Status: deinstall ok config-files" gives "config-files". The caller passes only lines that
    // begin with "Status: ", so a space is found there.
    const size_t last = statusLine.find_last_of(' ');
    return last == std::string_view::npos ? statusLine : statusLine.substr(last + 1);
}

// A value of another type counts as absent, so a version written as a number in the file is not
// compared at all.
std::optional<std::string> textOf(const Dictionary& file, const char* key) {
    const std::string* text = file.get(key).asString();
    if (!text) return std::nullopt;
    return *text;
}

}  // namespace

OVP_DEFINE_CLASS(OvPPackageManager) {
    builder
        .classMethod("packageVersionForBundleID:",
                     [](const std::string& bundleID) {
                         auto version = OvPPackageManager::packageVersionForBundleID(bundleID);
                         // An absent version reaches callers by name as a null value, not as an
                         // empty text.
                         return version ? Value(*version) : Value();
                     })
        .classMethod("updateAvailableForBundleID:remoteURL:",
                     [](const std::string& bundleID, const std::string& url) {
                         return OvPPackageManager::updateAvailableForBundleID(bundleID, url);
                     })
        .classMethod("versionAlertForBundleIdentifer:remoteURL:", [](const std::string& bundleID, const std::string& url) {
            return OvPPackageManager::versionAlertForBundleIdentifer(bundleID, url);
        });
}

// Reads every line instead of stopping at the first version, because a status line that rules the
// package out must win wherever it stands. "Status: install ok installed" followed by "Version:
// 1.2-1" gives "1.2-1"; with the state "config-files" the same version gives nothing.
std::optional<std::string> OvPPackageManager::versionFromStatusOutput(std::string_view output) {
    std::optional<std::string> version;
    for (std::string_view line : linesOf(output)) {
        if (line.substr(0, kStatusPrefix.size()) == kStatusPrefix) {
            const std::string_view state = stateOf(line);
            if (state == "not-installed" || state == "config-files") return std::nullopt;
        } else if (!version && line.substr(0, kVersionPrefix.size()) == kVersionPrefix) {
            std::string_view text = line.substr(kVersionPrefix.size());
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
            // An empty version field leaves the result unset, so a later version line may still
            // fill it.
            if (!text.empty()) version = std::string(text);
        }
    }
    return version;
}

std::optional<std::string> OvPPackageManager::packageVersionForBundleID(const std::string& bundleID) {
    // The identifier is one argument of the package tool: one that reads as an option (or is
    // empty) would change what the tool does, and no package is named so.
    if (bundleID.empty() || bundleID.front() == '-') return std::nullopt;
    // Without a file handle the tool's error text arrives in the same bytes as its output. That
    // does no harm to the reading, which picks out lines by their prefix; an output with no
    // version line gives nothing.
    auto output = OvPProcessManager::dataFromProcessAtPath(OvPDeviceInformationManager::kPackageManagerPath, nullptr,
                                                           {"-s", bundleID});
    if (!output) return std::nullopt;
    const std::string_view bytes(reinterpret_cast<const char*>(output->data()), output->size());
    // Invalid bytes are replaced rather than refused, so a badly encoded description does not hide
    // the version. The repaired text is a temporary that lives until the call returns, and the
    // version comes back as its own copy.
    return versionFromStatusOutput(OvPDeviceInformationManager::textWithReplacedInvalidBytes(bytes));
}

// Descending means that the first argument orders after the second, so the order of the arguments
// matters. Equal versions give false, and so does an installed version ahead of the published one.
bool OvPPackageManager::isNewerVersion(std::string_view published, std::string_view installed) {
    return StringComparison::compare(published, installed, NSNumericSearch) == ComparisonResult::OrderedDescending;
}

Result<Dictionary> OvPPackageManager::remoteVersionFile(const std::string& remoteURL) {
    auto url = Url::URLWithString(remoteURL);
    // Refuses other schemes before any request is made.
    if (!url || !url->isWebURL()) {
        return Error(kURLErrorDomain, NSURLErrorUnsupportedURL, "\"" + remoteURL + "\" is not an http(s) address");
    }
    return dictionaryWithContentsOfURL(*url, OvPServiceSettings::current().sessionConfiguration());
}

// The remote file is fetched first, so when that fails the package manager is not run. A missing
// version on either side is not a failure: the check succeeds with that field empty and update
// false.
Result<OvPPackageManager::UpdateCheck> OvPPackageManager::checkForUpdate(const std::string& bundleID,
                                                                        const std::string& remoteURL) {
    auto file = remoteVersionFile(remoteURL);
    if (!file) return file.error();
    UpdateCheck check;
    check.published = textOf(*file, kVersionKey);
    check.installed = packageVersionForBundleID(bundleID);
    check.update = check.published && check.installed && isNewerVersion(*check.published, *check.installed);
    return check;
}

// Folds a failed fetch into "no update"; a caller that needs the reason uses checkForUpdate.
bool OvPPackageManager::updateAvailableForBundleID(const std::string& bundleID, const std::string& remoteURL) {
    auto check = checkForUpdate(bundleID, remoteURL);
    return check && check->update;
}

// Returns the file's text unchanged when it is acceptable, otherwise the configured link. Text
// that does not parse, has no scheme or is not text at all takes the configured link too.
std::string OvPPackageManager::updateLinkFor(const Value& messageInfoAppURL) {
    const OvPServiceSettings settings = OvPServiceSettings::current();
    const std::string* text = messageInfoAppURL.asString();
    if (!text) return settings.packageManagerURL;
    auto url = Url::URLWithString(*text);
    if (!url || !url->scheme()) return settings.packageManagerURL;
    std::string scheme = *url->scheme();
    for (char& c : scheme) {
        // Schemes compare without regard to case, so "HTTP" becomes "http" here. Only the local
        // copy is changed, and the configured scheme has to be lower case to match it.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    // The test for an empty scheme keeps it from matching a configured scheme that is itself
    // empty.
    if (url->isWebURL() || (!scheme.empty() && scheme == settings.packageManagerScheme())) return *text;
    return settings.packageManagerURL;
}

std::shared_ptr<UIAlertController> OvPPackageManager::versionAlertForBundleIdentifer(const std::string& bundleID,
                                                                                    const std::string& remoteURL) {
    auto fetched = remoteVersionFile(remoteURL);
    // A failed fetch goes on as an empty dictionary, so each lookup below takes its default and
    // the caller still gets an alert. With no published version it has only the "OK" button.
    const Dictionary file = fetched ? *fetched : Dictionary();
    auto alert = UIAlertController::alertControllerWithTitle(textOf(file, kMessageTitleKey).value_or(kDefaultTitle),
                                                             textOf(file, kMessageBodyKey).value_or(kDefaultMessage),
                                                             UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyle::Cancel, nullptr));

    const auto published = textOf(file, kVersionKey);
    // The package manager is asked only when the file gave a version, which spares the caller the
    // wait when there is nothing to compare.
    const auto installed = published ? packageVersionForBundleID(bundleID) : std::nullopt;
    if (published && installed && isNewerVersion(*published, *installed)) {
        // Settled now and captured by value, so the button's handler depends neither on the
        // fetched file nor on settings that change while the alert is up.
        const std::string link = updateLinkFor(file.get(kMessageInfoAppURLKey));
        const std::string buttonTitle = textOf(file, kMessageButtonTitleKey).value_or("");
        // An empty button title is treated like a missing one, so the button is not left without
        // text.
        alert->addAction(UIAlertAction::actionWithTitle(
            buttonTitle.empty() ? std::string(kDefaultButtonTitle) : buttonTitle, UIAlertActionStyle::Default,
            [link](const std::shared_ptr<UIAlertAction>&) {
                // The link is parsed again on the tap, and one that does not parse opens nothing.
                if (auto url = Url::URLWithString(link)) UIApplication::sharedApplication()->openURL(*url);
            }));
    }
    return alert;
}

}  // namespace ovp
