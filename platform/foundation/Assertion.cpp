// NSAssertionHandler: raises InternalInconsistencyException for failed assertions.
#include "platform/foundation/Assertion.h"

namespace ovp {

NSAssertionHandler& NSAssertionHandler::currentHandler() {
    // The handler keeps no state, so one serves every thread.
    static NSAssertionHandler handler;
    return handler;
}

void NSAssertionHandler::handleFailureInMethod(std::string_view, std::string_view, std::string_view, int,
                                               const std::string& description) {
    throw InternalInconsistencyException(description);
}

void NSAssertionHandler::handleFailureInFunction(std::string_view, std::string_view, int,
                                                 const std::string& description) {
    throw InternalInconsistencyException(description);
}

std::string NSAssertionHandler::parameterDescription(std::string_view condition) {
    // Built by pieces: an in-place replace made GCC's optimiser warn of overlapping copies.
    const std::string_view format = kParameterAssertionFormat;
    const size_t placeholder = format.find("%@");
    if (placeholder == std::string_view::npos) return std::string(format);
    std::string description(format.substr(0, placeholder));
    description.append(condition);
    description.append(format.substr(placeholder + 2));
    return description;
}

}  // namespace ovp
