// The system preference store's CoreFoundation interface (CFPreferences), on the
// PreferenceStore's files. Every set is written through at once under the domain's lock,
// and every copy reads the file afresh, so a value set in one process is read by another
// through these functions immediately; CFPreferencesSynchronize has nothing left to
// flush and only reports whether the domain is usable.
//
// The store keeps the current user's settings for any host, the only kind the library
// uses: other user or host names are refused (false, nothing written). A null Value
// removes the key. The setters answer whether the value was stored (the system's own
// functions answer nothing); a domain with "/" or ".." is refused.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace ovp {

inline constexpr const char* kCFPreferencesCurrentUser = "kCFPreferencesCurrentUser";
inline constexpr const char* kCFPreferencesAnyHost = "kCFPreferencesAnyHost";

bool CFPreferencesSetValue(const std::string& key, const Value& value, const std::string& applicationID,
                           const std::string& userName, const std::string& hostName);
// The current user, any host.
bool CFPreferencesSetAppValue(const std::string& key, const Value& value, const std::string& applicationID);
// The stored value, or null when there is none (or the domain cannot be read).
Value CFPreferencesCopyAppValue(const std::string& key, const std::string& applicationID);
// True when the domain's file can be read (a missing file is an empty domain).
bool CFPreferencesSynchronize(const std::string& applicationID, const std::string& userName,
                              const std::string& hostName);

}  // namespace ovp
