// OvPCopyKeyConverter: the key rewrite behind "Copy To". Tweaks repeat a block of settings under
// numbered keys (color1, color2, ...); a key's counterpart for another number replaces every
// occurrence of the key's digit string (all its Unicode decimal digits, in order) with the
// destination: color1 -> color2, item12 -> item4, a1b2 -> a1b2 (its digits "12" do not occur in
// it), title -> none.
//
// Also the runtime class "OvPCopyKeyConverter" with the class method "keyForKey:destination:".
// Thread: any (no state).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Runtime.h"

namespace ovp {

class OvPCopyKeyConverter : public Object {
    OVP_CLASS(OvPCopyKeyConverter, Object)
public:
    // The destination key, or nullopt when the key has no decimal digit.
    static std::optional<std::string> keyForKey(std::string_view key, std::string_view destination);
};

}  // namespace ovp
