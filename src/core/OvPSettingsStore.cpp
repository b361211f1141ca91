// OvPSettingsStore: the page's settings cache and the writes through it (see the header).
#include "src/core/OvPSettingsStore.h"

#include <cerrno>

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/defaults/NSUserDefaults.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/plist/PropertyList.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {

OvPSettingsStore::OvPSettingsStore() : settings_(std::make_shared<const Dictionary>()) {}

void OvPSettingsStore::setCurrentDomain(const std::string& domain) {
    currentDomain_ = domain;
    currentPreferencePath_ = OvPPreferenceFile::devicePathForDomain(domain);
    reloadSettings();
}

void OvPSettingsStore::reloadSettings() { loadDomain(currentDomain()); }

void OvPSettingsStore::loadDomain(const std::string& domain) {
    settings_ = OvPPreferenceFile::read(domain);
    loaded_ = settings_;
    cacheDomain_ = domain;
    changedKeys_.clear();
    replaced_ = false;
}

void OvPSettingsStore::setSettings(Dictionary settings) {
    setSettings(std::make_shared<const Dictionary>(std::move(settings)));
}

void OvPSettingsStore::setSettings(OvPPreferenceFile::Snapshot settings) {
    settings_ = settings ? std::move(settings) : std::make_shared<const Dictionary>();
    // A handed-up cache is the page's own settings; against another domain's file there is
    // nothing to compare it with, so all of it is to be saved.
    if (cacheDomain_ != bundleIdentifier_) loaded_ = nullptr;
    cacheDomain_ = bundleIdentifier_;
    changedKeys_.clear();
    replaced_ = true;
}

namespace {

// Why a value did not reach the store, for a step that answers only true or false.
Error storeRefusal(const std::string& domain) {
    if (auto path = PreferenceStore::pathForDomain(domain); !path) return path.error();
    if (auto content = PreferenceStore::readShared(domain); !content) return content.error();
    return Error(kPOSIXErrorDomain, EIO, "the system preference store did not take the value for " + domain);
}

}  // namespace

Status OvPSettingsStore::setPreferenceValue(const Value& value, const std::string& key, bool save,
                                           const std::string& domain) {
    if (cacheDomain_ != domain) loadDomain(domain);
    // The snapshot may be shared with the read cache and other pages: copy before storing.
    auto changed = std::make_shared<Dictionary>(*settings_);
    if (value.isNull()) {
        changed->remove(key);
    } else {
        changed->set(key, value);
    }
    settings_ = std::move(changed);
    changedKeys_.insert(key);

    // Here the store, the user defaults and the file are one file: the first of these steps
    // writes it, and each later one finds the value there and writes nothing.
    const bool stored = CFPreferencesSetValue(key, value, domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    const bool defaulted = NSUserDefaults::standardUserDefaults()->setObject(value, key, domain);
    if (save) return this->save(domain);
    if (!stored || !defaulted) return storeRefusal(domain);
    return success();
}

Status OvPSettingsStore::save(const std::string& domain) {
    if (cacheDomain_ && *cacheDomain_ != domain) return success();
    std::set<std::string> keys = changedKeys_;
    if (replaced_) keys.merge(OvPPreferenceFile::differingKeys(*settings_, loaded_.get()));
    auto written = OvPPreferenceFile::save(domain, *settings_, keys);
    if (!written) return written.error();  // the cache keeps the values; the caller reports it
    settings_ = std::move(*written);
    loaded_ = settings_;
    cacheDomain_ = domain;
    changedKeys_.clear();
    replaced_ = false;
    return success();
}

const Dictionary* OvPSettingsStore::globalDefaults(const Bundle* bundle) {
    if (globalDefaults_) return &*globalDefaults_;
    if (!bundle) return nullptr;
    auto path = bundle->pathForResource("defaults", "plist");
    if (!path) return nullptr;
    auto content = PropertyList::readFile(*path);
    // A defaults list that is there but unreadable counts as an empty one.
    globalDefaults_ = content && content->isDictionary() ? *content->asDictionary() : Dictionary();
    return &*globalDefaults_;
}

Value OvPSettingsStore::defaultValue(const Bundle* bundle, const Value& key, const Value& rowDefault) {
    if (const Dictionary* defaults = globalDefaults(bundle); defaults && key.isString()) {
        if (const Value* found = defaults->find(*key.asString()); found && !found->isNull()) return *found;
    }
    return rowDefault;
}

Value OvPSettingsStore::objectForKey(const std::string& key) const { return settings_->get(key); }
bool OvPSettingsStore::boolForKey(const std::string& key) const { return settings_->get(key).boolValue(); }
float OvPSettingsStore::floatForKey(const std::string& key) const { return settings_->get(key).floatValue(); }
double OvPSettingsStore::doubleForKey(const std::string& key) const { return settings_->get(key).doubleValue(); }
int32_t OvPSettingsStore::intForKey(const std::string& key) const { return settings_->get(key).intValue(); }

std::shared_ptr<UIColor> OvPSettingsStore::colorForKey(const std::string& key) const {
    const Value& value = settings_->get(key);
    if (value.isNull()) return UIColorOvPreferences::ovp_colorFromHexString("#FF0000");
    const std::string* text = value.asString();
    return UIColorOvPreferences::ovp_colorFromHexString(text ? std::optional<std::string_view>(*text) : std::nullopt);
}

}  // namespace ovp
