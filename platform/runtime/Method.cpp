// Method: running one implementation exactly as its class's table holds it.
#include "platform/runtime/Method.h"

#include "platform/runtime/Dispatch.h"

namespace ovp {

const std::string& Method::selector() const {
    static const std::string kNone;
    return entry_ ? entry_->selector : kNone;
}

Value Method::invoke(Object& self, Arguments arguments) const {
    return entry_ ? detail::Dispatch::callDirect(*entry_, self, arguments) : Value();
}

}  // namespace ovp
