// Observing Darwin notifications on a thread of the observer's own.
#include "platform/foundation/notify/DarwinObserver.h"

#include <algorithm>
#include <cerrno>

#include "platform/foundation/notify/DarwinListener.h"
#include "platform/foundation/notify/DarwinNotifyFolder.h"

namespace ovp {

// Checks the whole name list before any listening starts, then gives a DarwinListener a filter
// that passes on the requested names and ignores the rest. The returned observer owns that
// listener, so both end together.
Result<std::unique_ptr<DarwinObserver>> DarwinObserver::observe(std::vector<std::string> names, Callback callback) {
    if (names.empty()) return Error(kPOSIXErrorDomain, EINVAL, "no notification names to observe");
    for (const auto& name : names) {
        if (!DarwinNotifyFolder::isValidName(name)) {
            return Error(kPOSIXErrorDomain, EINVAL, "notification name " + DarwinNotifyFolder::quotedName(name) + " cannot be observed");
        }
    }
    // The lambda takes its own copy of the names because the list itself moves into the observer
    // below. An empty callback is tolerated: nothing is called.
    auto listener = DarwinListener::start([names, callback = std::move(callback)](const std::string& name) {
        if (callback && std::find(names.begin(), names.end(), name) != names.end()) callback(name);
    });
    if (!listener) return listener.error();
    return std::unique_ptr<DarwinObserver>(new DarwinObserver(std::move(names), std::move(*listener)));
}

DarwinObserver::DarwinObserver(std::vector<std::string> names, std::unique_ptr<DarwinListener> listener)
    : names_(std::move(names)), listener_(std::move(listener)) {}

DarwinObserver::~DarwinObserver() = default;

}  // namespace ovp
