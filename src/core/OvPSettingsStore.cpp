// OvPSettingsStore: the page's settings cache and the writes through it (see the header).
#include "src/core/OvPSettingsStore.h"

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/defaults/NSUserDefaults.h"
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
    changedKeys_.clear();
}

void OvPSettingsStore::setSettings(Dictionary settings) {
    setSettings(std::make_shared<const Dictionary>(std::move(settings)));
}

void OvPSettingsStore::setSettings(OvPPreferenceFile::Snapshot settings) {
    settings_ = settings ? std::move(settings) : std::make_shared<const Dictionary>();
    changedKeys_.clear();
}

void OvPSettingsStore::setPreferenceValue(const Value& value, const std::string& key, bool save) {
    // The snapshot may be shared with the read cache and other pages: copy before storing.
    auto changed = std::make_shared<Dictionary>(*settings_);
    if (value.isNull()) {
        changed->remove(key);
    } else {
        changed->set(key, value);
    }
    settings_ = std::move(changed);
    changedKeys_.insert(key);

    const std::string& domain = currentDomain();
    CFPreferencesSetValue(key, value, domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    NSUserDefaults::standardUserDefaults()->setObject(value, key, domain);
    if (save) this->save();
}

void OvPSettingsStore::save() {
    if (changedKeys_.empty()) return;
    auto written = OvPPreferenceFile::save(currentDomain(), *settings_, changedKeys_);
    if (!written) return;  // a failed write is not reported; the cache keeps the values
    settings_ = std::move(*written);
    changedKeys_.clear();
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
