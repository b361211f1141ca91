// OvPListController(Settings): the typed getters tweak code calls on a page. Each reads the
// page's settings cache only: no file read and no default lookup. Absent values give nil, NO,
// 0, 0.0 or, for colours, opaque red ("#FF0000"). Also answered by selector ("boolForKey:", ...).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/UIColor.h"

namespace ovp {

class OvPListController;

class OvPListControllerSettings {
public:
    static Value objectForKey(const OvPListController& page, const std::string& key);
    // The same object as objectForKey, unconverted.
    static Value stringForKey(const OvPListController& page, const std::string& key);
    static bool boolForKey(const OvPListController& page, const std::string& key);
    static float floatForKey(const OvPListController& page, const std::string& key);
    static double doubleForKey(const OvPListController& page, const std::string& key);
    static int32_t intForKey(const OvPListController& page, const std::string& key);
    static std::shared_ptr<UIColor> colorForKey(const OvPListController& page, const std::string& key);

    // Adds the selectors to the class (called from its declaration).
    static void registerMethods(ClassBuilder<OvPListController>& builder);
};

}  // namespace ovp
