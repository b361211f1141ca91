// OvPSettingsStore: the settings cache of one OvPListController and everything that moves
// values between it, the preference files and the system preference store: loading a
// domain's file into the cache, writing one setting (cache, CFPreferences, NSUserDefaults,
// file), the bundle's defaults list, and the typed readings of the cache.
//
// Domains: the page's own domain is its bundle identifier. A write names its domain: a row's
// write goes to the row's `defaults` domain (that domain's store entry and file, and no other
// file changes), the page's direct writes and saves to the page's own domain. The cache holds
// one domain's file at a time; a write to another domain first loads that one. The cache
// itself is a shared, read-only snapshot of the file's parsed content until a value is stored
// in it, so reading every row of a large page does not copy the file's dictionary per row.
//
// One change is one file write: the system preference store, the user defaults domain and
// the preference file are one file, and each step writes only what the file does not hold
// yet, so the first step writes (atomically, under the domain's lock) and the others find the
// value there. Writes answer whether the value landed, with the reason when it did not.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/Value.h"
#include "platform/ui/drawing/UIColor.h"
#include "src/core/OvPPreferenceFile.h"

namespace ovp {

class OvPSettingsStore {
public:
    OvPSettingsStore();

    // The page's own domain (the bundle identifier of its preference bundle); "" while the
    // page has no bundle.
    const std::string& bundleIdentifier() const { return bundleIdentifier_; }
    void setBundleIdentifier(std::string identifier) { bundleIdentifier_ = std::move(identifier); }

    // preferencePath: the file of the page's own domain.
    std::string preferencePath() const { return OvPPreferenceFile::devicePathForDomain(bundleIdentifier_); }
    // The file path of the most recent write; nothing before the first.
    const std::optional<std::string>& currentPreferencePath() const { return currentPreferencePath_; }
    // The domain of the most recent write (the bundle identifier before the first).
    const std::string& currentDomain() const { return currentDomain_ ? *currentDomain_ : bundleIdentifier_; }
    // setCurrentPreferencePathWithSpecifier: for a row of that domain, then reloadSettings.
    void setCurrentDomain(const std::string& domain);
    // reloadSettings: the cache becomes the current domain's file.
    void reloadSettings();
    // The cache becomes the domain's file (empty when missing, unreadable or not a plain name).
    void loadDomain(const std::string& domain);

    const Dictionary& settings() const { return *settings_; }
    // setSettings: (a child page's cache handed up).
    void setSettings(Dictionary settings);
    void setSettings(OvPPreferenceFile::Snapshot settings);
    OvPPreferenceFile::Snapshot settingsSnapshot() const { return settings_; }

    // setPreferenceValue:forKey:andSave: into `domain`: the cache, the system preference
    // store, the user defaults and, with `save`, the file. A null value removes the key.
    Status setPreferenceValue(const Value& value, const std::string& key, bool save, const std::string& domain);
    // save: what the cache holds goes to the domain's file, merged under the store's lock
    // (the keys stored since the cache was loaded, and those where it differs from what was
    // loaded, as after setSettings). A cache that holds another domain's file has nothing of
    // this domain to save.
    Status save(const std::string& domain);

    // globalDefaults: the bundle's "defaults.plist" dictionary, read on first use and kept; while
    // the bundle has none, every call looks again.
    const Dictionary* globalDefaults(const Bundle* bundle);
    // defaultValueForSpecifier: for a row's key and its own `default`: the defaults list wins.
    Value defaultValue(const Bundle* bundle, const Value& key, const Value& rowDefault);

    // The typed readings of the cache (OvPListController(Settings)).
    Value objectForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    float floatForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    int32_t intForKey(const std::string& key) const;
    std::shared_ptr<UIColor> colorForKey(const std::string& key) const;

private:
    std::string bundleIdentifier_;
    std::optional<std::string> currentDomain_;
    std::optional<std::string> currentPreferencePath_;
    OvPPreferenceFile::Snapshot settings_;
    // The file content the cache was loaded from (null when it was not), and its domain.
    OvPPreferenceFile::Snapshot loaded_;
    std::optional<std::string> cacheDomain_;
    std::set<std::string> changedKeys_;  // stored since the cache was last loaded
    bool replaced_ = false;              // set whole by setSettings since the last load
    std::optional<Dictionary> globalDefaults_;
};

}  // namespace ovp
