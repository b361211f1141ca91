// MFMailComposeViewControllerDelegate: what the mail composer tells its delegate when the
// user is done. The selector mailComposeController:didFinishWithResult:error: is
// didFinishWithResult(controller, result, error).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/foundation/Error.h"

namespace ovp {

class MFMailComposeViewController;

enum class MFMailComposeResult : int64_t { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    virtual void didFinishWithResult(MFMailComposeViewController& controller, MFMailComposeResult result,
                                     const std::optional<Error>& error) {
        (void)controller;
        (void)result;
        (void)error;
    }
};

}  // namespace ovp
