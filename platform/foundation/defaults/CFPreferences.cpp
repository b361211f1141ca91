// CFPreferences on the preference store's files.
#include "platform/foundation/defaults/CFPreferences.h"

#include "platform/foundation/defaults/PreferenceStore.h"

namespace ovp {

namespace {
// Turns CFPreferences calls into PreferenceStore calls and reduces their results to a bool or a
// null Value, so the reason for a failure is dropped. Both setters go through
// CFPreferencesSetValue, and nothing is kept between calls.
bool isCurrentUserAnyHost(const std::string& userName, const std::string& hostName) {
    // std::string compares the characters, so a caller's own copy of the constant's text matches
    // too.
    return userName == kCFPreferencesCurrentUser && hostName == kCFPreferencesAnyHost;
}
}  // namespace

bool CFPreferencesSetValue(const std::string& key, const Value& value, const std::string& applicationID,
                           const std::string& userName, const std::string& hostName) {
    if (!isCurrentUserAnyHost(userName, hostName)) return false;
    return PreferenceStore::setValue(applicationID, key, value).ok();
}

bool CFPreferencesSetAppValue(const std::string& key, const Value& value, const std::string& applicationID) {
    return CFPreferencesSetValue(key, value, applicationID, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
}

Value CFPreferencesCopyAppValue(const std::string& key, const std::string& applicationID) {
    auto settings = PreferenceStore::read(applicationID);
    if (!settings) return Value();
    return settings->get(key);
}

bool CFPreferencesSynchronize(const std::string& applicationID, const std::string& userName,
                              const std::string& hostName) {
    // The user and host test comes first, so a refused pair does not touch the file.
    return isCurrentUserAnyHost(userName, hostName) && PreferenceStore::read(applicationID).ok();
}

}  // namespace ovp
