// PropertyListWriteRefusal: how the XML and binary writers refuse a value. The first refusal
// is kept as Foundation's write-invalid error (kCocoaErrorDomain), its text led by the form
// ("XML property list: null is not a property-list value"), and the refusals both forms
// share, values no property list holds and nesting past the limit, are worded here once.
// One per write, on the writing thread.
#pragma once

#include <string>
#include <utility>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/plist/PropertyList.h"

namespace ovp {

class PropertyListWriteRefusal {
public:
    explicit PropertyListWriteRefusal(std::string form) : form_(std::move(form)) {}

    // Keeps the refusal; false, for `return fail(...)`.
    bool fail(std::string description) {
        error_ = Error(kCocoaErrorDomain, kPropertyListWriteInvalidError, form_ + ": " + std::move(description));
        return false;
    }
    // A value of a kind no property list holds (null, an object, or none known).
    bool failKind(Value::Type type) {
        switch (type) {
            case Value::Type::Null: return fail("null is not a property-list value");
            case Value::Type::Object: return fail("an object is not a property-list value");
            default: return fail("unknown value");
        }
    }
    bool tooDeep() {
        return fail("containers nested deeper than " + std::to_string(PropertyListLimits::kMaxDepth));
    }

    const Error& error() const { return error_; }

private:
    std::string form_;
    Error error_;
};

}  // namespace ovp
