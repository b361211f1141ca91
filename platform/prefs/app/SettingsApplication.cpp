// SettingsApplication: generateURL over the app's position source.
#include "platform/prefs/app/SettingsApplication.h"

#include "platform/foundation/defaults/NSUserDefaults.h"

namespace ovp {

// Asks the installed source for the position, mirrors the answer into the standard defaults, and
// returns it; the selector answers an empty Value when there is none.
OVP_DEFINE_CLASS(SettingsApplication) {
    builder.method("generateURL", [](SettingsApplication& self) {
        auto url = self.generateURL();
        return url ? Value(*url) : Value();
    });
}

std::optional<std::string> SettingsApplication::generateURL() {
    std::optional<std::string> position = positionSource_ ? positionSource_() : std::nullopt;
    auto defaults = NSUserDefaults::standardUserDefaults();
    if (position) {
        defaults->setObject(Value(*position), kPreferencePositionKey);
    } else {
        // Without this, a position stored by an earlier call would remain readable.
        defaults->removeObjectForKey(kPreferencePositionKey);
    }
    return position;
}

}  // namespace ovp
