// SettingsApplication: the running application of the headless Settings app, as bundles see
// it through UIApplication::sharedApplication(). Like the device's Settings application it
// answers "generateURL": it writes where the user is, as a URL string, under
// "kPreferencePositionKey" in the application's standard user defaults (and answers it):
//
//     prefs:root=BUNDLE&path=ROW/ROW
//
// BUNDLE is the bundle's folder name without its extension, and each ROW the identifier of
// the row that opened the next page on the navigation stack (percent-encoded). The home
// screen restart opens such a URL again (SettingsApp::relaunch follows it).
//
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/app/UIApplication.h"

namespace ovp {

class SettingsApplication : public UIApplication {
    OVP_CLASS(SettingsApplication, UIApplication)
public:
    static constexpr const char* kPreferencePositionKey = "kPreferencePositionKey";
    using PositionSource = std::function<std::optional<std::string>()>;

    SettingsApplication() = default;
    void setPositionSource(PositionSource source) { positionSource_ = std::move(source); }

    // The position URL, also stored under kPreferencePositionKey; nothing (and the key
    // removed) when no page is shown.
    std::optional<std::string> generateURL();

private:
    PositionSource positionSource_;
};

}  // namespace ovp
