// OvPServiceSettings: the shared record behind a mutex.
#include "src/services/OvPServiceSettings.h"

#include <mutex>

#include "platform/foundation/net/Url.h"

namespace ovp {
namespace {

// One record for the whole process sits behind one mutex: readers get a copy and setCurrent()
// replaces it whole, so nobody sees a half-changed record. Both are built on first use, which also
// works during static initialisation.
std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

OvPServiceSettings& shared() {
    static OvPServiceSettings settings;
    return settings;
}

}  // namespace

OvPServiceSettings OvPServiceSettings::current() {
    std::lock_guard guard(lock());
    return shared();
}

void OvPServiceSettings::setCurrent(const OvPServiceSettings& settings) {
    std::lock_guard guard(lock());
    shared() = settings;
}

// Takes no lock itself: setCurrent() does, and the mutex is not recursive.
void OvPServiceSettings::reset() {
    setCurrent(OvPServiceSettings());
}

UrlSessionConfiguration OvPServiceSettings::sessionConfiguration(bool ephemeral) const {
    auto configuration = ephemeral ? UrlSessionConfiguration::ephemeralSessionConfiguration()
                                   : UrlSessionConfiguration::defaultSessionConfiguration();
    configuration.setTimeoutIntervalForRequest(requestTimeout);
    configuration.setTimeoutIntervalForResource(requestTimeout);
    configuration.setMaximumResponseSize(maximumReplySize);
    return configuration;
}

// Empty when the link does not parse or has no scheme.
std::string OvPServiceSettings::packageManagerScheme() const {
    auto url = Url::URLWithString(packageManagerURL);
    std::string scheme = url && url->scheme() ? *url->scheme() : "";
    for (char& c : scheme) {
        // ASCII letters only, whatever the locale: 'C' (67) becomes 'c' (99).
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return scheme;
}

}  // namespace ovp
