// DarwinObserver: the tweak side of Darwin notifications. A tweak (or a tool such as
// `ovp watch`) observes names posted on the device root by any process and gets a
// callback on the observer's own thread, one name at a time, in arrival order.
//
//     auto observer = ovp::DarwinObserver::observe({"com.example.tweak/ReloadPrefs"},
//                                                  [](const std::string& name) { reload(); });
//     if (!observer) report(observer.error());
//
// Observation starts before observe() returns and ends when the observer is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace ovp {

class DarwinListener;

class DarwinObserver {
public:
    using Callback = std::function<void(const std::string& name)>;

    // Observes the names on the current device root. Fails for an empty list, a name
    // that cannot travel (see DarwinNotifyCenter), or a device root this process cannot
    // listen on.
    static Result<std::unique_ptr<DarwinObserver>> observe(std::vector<std::string> names, Callback callback);

    // Stops observing; waits for a running callback unless called from inside one.
    ~DarwinObserver();
    DarwinObserver(const DarwinObserver&) = delete;
    DarwinObserver& operator=(const DarwinObserver&) = delete;

    const std::vector<std::string>& names() const { return names_; }

private:
    DarwinObserver(std::vector<std::string> names, std::unique_ptr<DarwinListener> listener);

    std::vector<std::string> names_;
    std::unique_ptr<DarwinListener> listener_;
};

}  // namespace ovp
