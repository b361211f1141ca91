// OvPListController(Settings): typed readings of a page's settings cache (see the header).
#include "src/core/OvPListControllerSettings.h"

#include "src/core/OvPListController.h"

namespace ovp {
namespace {
// The cache through a const page: the store's readings do not change it.
const OvPSettingsStore& storeOf(const OvPListController& page) {
    // The cast is needed because store() cannot be called on a const page. The result is handed
    // out as a const reference, which limits the getters below to the store's const readings.
    return const_cast<OvPListController&>(page).store();
}
}  // namespace

// Hands back the stored value in whatever type it has; the typed getters below leave conversion to
// the store.
Value OvPListControllerSettings::objectForKey(const OvPListController& page, const std::string& key) {
    return storeOf(page).objectForKey(key);
}
// Despite the name it makes the same call as objectForKey, so a number kept under the key comes
// back as a number. Callers have to check the type themselves.
Value OvPListControllerSettings::stringForKey(const OvPListController& page, const std::string& key) {
    return storeOf(page).objectForKey(key);
}
bool OvPListControllerSettings::boolForKey(const OvPListController& page, const std::string& key) {
    return storeOf(page).boolForKey(key);
}
float OvPListControllerSettings::floatForKey(const OvPListController& page, const std::string& key) {
    return storeOf(page).floatForKey(key);
}
double OvPListControllerSettings::doubleForKey(const OvPListController& page, const std::string& key) {
    return storeOf(page).doubleForKey(key);
}
int32_t OvPListControllerSettings::intForKey(const OvPListController& page, const std::string& key) {
    return storeOf(page).intForKey(key);
}
std::shared_ptr<UIColor> OvPListControllerSettings::colorForKey(const OvPListController& page,
                                                                const std::string& key) {
    return storeOf(page).colorForKey(key);
}

// Each selector forwards to the static function of the same name, so a call by selector and a
// direct C++ call give the same reading. A getter added above can be called by selector only once
// it is chained here too.
void OvPListControllerSettings::registerMethods(ClassBuilder<OvPListController>& builder) {
    using S = OvPListControllerSettings;
    using P = const OvPListController&;
    builder.method("objectForKey:", [](P page, const std::string& key) { return S::objectForKey(page, key); })
        .method("stringForKey:", [](P page, const std::string& key) { return S::stringForKey(page, key); })
        .method("boolForKey:", [](P page, const std::string& key) { return S::boolForKey(page, key); })
        .method("floatForKey:", [](P page, const std::string& key) { return S::floatForKey(page, key); })
        .method("doubleForKey:", [](P page, const std::string& key) { return S::doubleForKey(page, key); })
        .method("intForKey:", [](P page, const std::string& key) { return S::intForKey(page, key); })
        .method("colorForKey:", [](P page, const std::string& key) { return S::colorForKey(page, key); });
}

}  // namespace ovp
