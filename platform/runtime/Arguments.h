// Arguments: the Values a message carries to a method, read by position. A position the
// sender did not fill reads as a null Value, as a missing argument reads nil, so a
// method called with fewer arguments than its selector names never reads past the end.
#pragma once

#include <cstddef>
#include <span>

#include "platform/foundation/Value.h"

namespace ovp {

class Arguments {
public:
    Arguments() = default;
    Arguments(std::span<const Value> values) : values_(values) {}  // NOLINT: implicit on purpose

    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    const Value& operator[](size_t index) const {
        return index < values_.size() ? values_[index] : Value::null();
    }
    std::span<const Value> values() const { return values_; }

private:
    std::span<const Value> values_;
};

}  // namespace ovp
