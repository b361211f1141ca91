// NSUserDefaults on the preference store's files.
#include "platform/foundation/defaults/NSUserDefaults.h"

#include "platform/foundation/defaults/PreferenceStore.h"

namespace ovp {

// Ties a domain name to an object whose reads and writes each become one PreferenceStore call. The
// name is its only state, so two objects for one domain see the same settings.
std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
    // Built once, on the first call, and shared from then on. The private constructor rules out
    // make_shared.
    static const std::shared_ptr<NSUserDefaults> standard(new NSUserDefaults(kStandardDomain));
    return standard;
}

std::shared_ptr<NSUserDefaults> NSUserDefaults::initWithSuiteName(const std::string& suiteName) {
    if (!PreferenceStore::isValidDomain(suiteName)) return nullptr;
    return std::shared_ptr<NSUserDefaults>(new NSUserDefaults(suiteName));
}

Value NSUserDefaults::objectForKey(const std::string& key) const {
    auto settings = PreferenceStore::read(domain_);
    return settings ? settings->get(key) : Value();
}

bool NSUserDefaults::boolForKey(const std::string& key) const { return objectForKey(key).boolValue(); }

bool NSUserDefaults::setObject(const Value& value, const std::string& key) { return setObject(value, key, domain_); }

bool NSUserDefaults::setObject(const Value& value, const std::string& key, const std::string& domain) {
    // The store checks the domain name itself, so an invalid one gives false here.
    return PreferenceStore::setValue(domain, key, value).ok();
}

bool NSUserDefaults::removeObjectForKey(const std::string& key) { return setObject(Value(), key); }

bool NSUserDefaults::synchronize() { return PreferenceStore::read(domain_).ok(); }

}  // namespace ovp
