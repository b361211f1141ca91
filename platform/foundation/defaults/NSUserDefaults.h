// NSUserDefaults: a domain of the system preference store as an object. Reads and writes
// go straight to the domain's file through the PreferenceStore (locked, atomic), so
// every process sees a change at once; synchronize has nothing left to do. The standard
// defaults are those of the application the library runs in, the Settings application
// ("com.apple.Preferences"). A null Value given to setObject removes the key.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace ovp {

class NSUserDefaults {
public:
    static constexpr const char* kStandardDomain = "com.apple.Preferences";

    static std::shared_ptr<NSUserDefaults> standardUserDefaults();
    // The defaults of one domain; nullptr for a domain that is not a valid name (one
    // holding "/" or "..", for instance).
    static std::shared_ptr<NSUserDefaults> initWithSuiteName(const std::string& suiteName);

    const std::string& suiteName() const { return domain_; }

    // The stored value, or null.
    Value objectForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    // These answer whether the change was stored (Foundation's answer nothing).
    bool setObject(const Value& value, const std::string& key);
    // setObject:forKey:inDomain: a value in another domain.
    bool setObject(const Value& value, const std::string& key, const std::string& domain);
    bool removeObjectForKey(const std::string& key);
    // True when the domain can be read.
    bool synchronize();

private:
    explicit NSUserDefaults(std::string domain) : domain_(std::move(domain)) {}

    std::string domain_;
};

}  // namespace ovp
