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
    std::string description = kParameterAssertionFormat;
    size_t placeholder = description.find("%@");
    description.replace(placeholder, 2, condition);
    return description;
}

}  // namespace ovp
