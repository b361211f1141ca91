// The recording page class of the Settings framework tests (see RecordingPage.h).
#include "tests/platform/prefs/pages/RecordingPage.h"

#include "platform/prefs/specifiers/PSKeys.h"

namespace ovp::test {

// Rows reach the page by these texts, so each must match what the tests put in a row's keys,
// colons included.
OVP_DEFINE_CLASS(RecordingPage) {
    builder.method("readPreferenceValue:", OVP_IMPL(readPreferenceValue))
        .method("setPreferenceValue:specifier:", OVP_IMPL(setPreferenceValue))
        .method("tapped:", OVP_IMPL(tapped))
        .method("cancelled:", OVP_IMPL(cancelled))
        .method("deleteRow:", OVP_IMPL(deleteRow))
        .method("choiceValues", OVP_IMPL(choiceValues))
        .method("choiceTitles", OVP_IMPL(choiceTitles));
}

Value RecordingPage::readPreferenceValue(const std::shared_ptr<PSSpecifier>& specifier) {
    // Counted before the lookup, so reads that end in the default count too.
    ++reads;
    std::string key = specifier->propertyForKey(PSKeyNameKey).stringValue();
    // Presence decides, not the value: a stored false or 0 still wins over the default.
    if (const Value* value = stored.find(key)) return *value;
    return specifier->propertyForKey(PSDefaultValueKey);
}

void RecordingPage::setPreferenceValue(const Value& value, const std::shared_ptr<PSSpecifier>& specifier) {
    std::string key = specifier->propertyForKey(PSKeyNameKey).stringValue();
    // The log keeps every write in order, while `stored` holds only the latest value per key for
    // later reads.
    writes.emplace_back(key, value);
    stored.set(key, value);
}

}  // namespace ovp::test
