// The platform's error object: a domain, a code and a readable description, as the
// file, parser and network stand-ins report failures. Result<T> carries either a value
// or such an error, so that nothing throws across the library's boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace ovp {

struct Error {
    std::string domain;       // e.g. "NSCocoaErrorDomain", "NSPOSIXErrorDomain", "OvPPropertyList"
    int64_t code = 0;
    std::string description;  // one line, names the file or value that failed
    // For a parser of text: the 1-based line where parsing stopped; 0 when not known (binary
    // input, or an error that is not about a place in the text).
    size_t line = 0;

    Error() = default;
    Error(std::string errorDomain, int64_t errorCode, std::string text)
        : domain(std::move(errorDomain)), code(errorCode), description(std::move(text)) {}

    bool operator==(const Error&) const = default;
};

// The error domains the platform reports in.
inline constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";

// Either a value or an error. `if (result)` tests for the value.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}          // NOLINT: implicit on purpose
    Result(Error error) : state_(std::move(error)) {}      // NOLINT: implicit on purpose

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(state_); }

    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> state_;
};

// A Result for operations that produce nothing but may fail.
struct Success {};
using Status = Result<Success>;
inline Status success() { return Success{}; }

}  // namespace ovp
