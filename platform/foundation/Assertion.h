// The platform's assertion handler (NSAssertionHandler) and its parameter assertion. A
// failed assertion is a programming error, never a data error: it raises
// InternalInconsistencyException (NSInternalInconsistencyException) with the assertion's
// description, which callers are not expected to catch.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ovp {

class InternalInconsistencyException : public std::logic_error {
public:
    using std::logic_error::logic_error;
    static constexpr const char* kName = "NSInternalInconsistencyException";
};

class NSAssertionHandler {
public:
    // The description of a failed parameter assertion; "%@" is the condition's text.
    static constexpr const char* kParameterAssertionFormat = "Invalid parameter not satisfying: %@";

    static NSAssertionHandler& currentHandler();

    [[noreturn]] void handleFailureInMethod(std::string_view selector, std::string_view className,
                                            std::string_view file, int line, const std::string& description);
    [[noreturn]] void handleFailureInFunction(std::string_view function, std::string_view file, int line,
                                              const std::string& description);

    // kParameterAssertionFormat filled with the condition's text.
    static std::string parameterDescription(std::string_view condition);
};

}  // namespace ovp

// NSParameterAssert: the condition's own text goes into the description.
#define OVP_PARAMETER_ASSERT(condition) OVP_PARAMETER_ASSERT_TEXT((condition), #condition)

// For conditions whose C++ spelling differs from the text the description must carry
// ("destination != nil" for an empty path).
#define OVP_PARAMETER_ASSERT_TEXT(condition, text)                                                     \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            ::ovp::NSAssertionHandler::currentHandler().handleFailureInFunction(                       \
                __func__, __FILE__, __LINE__, ::ovp::NSAssertionHandler::parameterDescription(text)); \
        }                                                                                              \
    } while (false)
