// The Settings framework's page base and its own value storage (see PSViewController.h).
#include "platform/prefs/pages/PSViewController.h"

#include <utility>

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/prefs/specifiers/PSKeys.h"

namespace ovp {
namespace {

// Turns a row's string properties into a store key and domain, then reads or writes the system
// preference store with them. The instance methods receive a row's message and pass it to the
// static default functions; a failed write comes back as an error and waits in writeFailures_
// until it is taken or pushed out by newer ones. A property that is not a string reads as empty
// text, which the callers treat as absent.
std::string stringProperty(const PSSpecifier& specifier, const char* key) {
    Value value = specifier.propertyForKey(key);
    return value.isString() ? *value.asString() : std::string();
}

}  // namespace

OVP_DEFINE_CLASS(PSViewController) {
    builder.property("specifier", OVP_IMPL(specifier), OVP_IMPL(setSpecifier))
        .property("parentController", OVP_IMPL(parentController), OVP_IMPL(setParentController))
        .property("rootController", OVP_IMPL(rootController), OVP_IMPL(setRootController))
        .method("readPreferenceValue:", OVP_IMPL(readPreferenceValue))
        .method("setPreferenceValue:specifier:", OVP_IMPL(setPreferenceValue));
}

void PSViewController::setSpecifier(const std::shared_ptr<PSSpecifier>& specifier) { specifier_ = specifier; }

void PSViewController::setParentController(const std::shared_ptr<UIViewController>& parent) {
    parentController_ = parent;
}

void PSViewController::setRootController(const std::shared_ptr<UIViewController>& root) { rootController_ = root; }

Value PSViewController::readPreferenceValue(const std::shared_ptr<PSSpecifier>& specifier) {
    OVP_REPLACEABLE(Value, "readPreferenceValue:", specifier);
    return specifier ? defaultReadPreferenceValue(*specifier) : Value();
}

void PSViewController::setPreferenceValue(const Value& value, const std::shared_ptr<PSSpecifier>& specifier) {
    OVP_REPLACEABLE(void, "setPreferenceValue:specifier:", value, specifier);
    if (!specifier) return;
    if (auto stored = defaultSetPreferenceValue(value, *specifier); !stored) {
        const Value key = specifier->propertyForKey(PSKeyNameKey);
        // The row is held weakly, so a noted failure does not keep a row alive after its page has
        // dropped it.
        notePreferenceWriteFailure({key.stringValue(), stringProperty(*specifier, PSDefaultsKey),
                                    stored.error().description, WeakRef<PSSpecifier>(specifier)});
    }
}

void PSViewController::notePreferenceWriteFailure(PreferenceWriteFailure failure) {
    // Room is made before adding, so the list stays within its limit: the 33rd failure pushes out
    // the first.
    if (writeFailures_.size() >= kMaximumWriteFailures) writeFailures_.erase(writeFailures_.begin());
    writeFailures_.push_back(std::move(failure));
}

std::vector<PSViewController::PreferenceWriteFailure> PSViewController::takePreferenceWriteFailures() {
    // The exchange hands over the list and leaves an empty one in a single step, so a failure is
    // not reported twice.
    return std::exchange(writeFailures_, {});
}

Value PSViewController::defaultReadPreferenceValue(const PSSpecifier& specifier) {
    std::string key = stringProperty(specifier, PSKeyNameKey);
    std::string domain = stringProperty(specifier, PSDefaultsKey);
    if (!key.empty() && PreferenceStore::isValidDomain(domain)) {
        Value stored = CFPreferencesCopyAppValue(key, domain);
        // Null alone means unset. A stored false or 0 is returned here and wins over the row's
        // default.
        if (!stored.isNull()) return stored;
    }
    return specifier.propertyForKey(PSDefaultValueKey);
}

Status PSViewController::defaultSetPreferenceValue(const Value& value, const PSSpecifier& specifier) {
    std::string key = stringProperty(specifier, PSKeyNameKey);
    std::string domain = stringProperty(specifier, PSDefaultsKey);
    // Having nowhere to store counts as success, so setPreferenceValue notes no failure for such a
    // row.
    if (key.empty() || domain.empty()) return success();
    // The store's own answer, with its reason; nothing is posted for a value that is not stored.
    if (auto stored = PreferenceStore::setValue(domain, key, value); !stored) return stored.error();
    // Synchronising comes before the post, so a listener that reads the domain on the notification
    // can find the new value.
    CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    std::string notification = stringProperty(specifier, PSValueChangedNotificationKey);
    if (!notification.empty()) {
        CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(), notification);
    }
    return success();
}

}  // namespace ovp
