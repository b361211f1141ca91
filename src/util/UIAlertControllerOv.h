// UIAlertController(Ov): an alert used as a progress display that any thread may change. The
// spinner is a grey activity indicator centred in the alert's content view controller (its key
// "contentViewController"): the alert shows one exactly when that is set. Every operation but
// the two immediate ones queues its change on the main queue and returns at once; queued changes
// apply in the order they were queued.
//
// Also methods of the runtime class "UIAlertController" ("addDismissActionWithTitle:",
// "setActivity:", "updateTitle:", "updateMessage:", "title:message:activity:dismiss:",
// "addActivityIndicator", "removeActivityIndicator").
// Thread: any, except addActivityIndicator/removeActivityIndicator (main queue only).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/navigation/UIAlertController.h"

namespace ovp {

class UIAlertControllerOv {
public:
    static void addDismissActionWithTitle(const std::shared_ptr<UIAlertController>& alert, std::string title);
    // True shows a new indicator (replacing one shown), false removes it.
    static void setActivity(const std::shared_ptr<UIAlertController>& alert, bool activity);
    static void updateTitle(const std::shared_ptr<UIAlertController>& alert, std::optional<std::string> title);
    static void updateMessage(const std::shared_ptr<UIAlertController>& alert, std::optional<std::string> message);
    // One step: the title and message when given, the dismiss button when titled, then the
    // indicator brought in line (an indicator already shown is left alone).
    static void titleMessageActivityDismiss(const std::shared_ptr<UIAlertController>& alert,
                                            std::optional<std::string> title, std::optional<std::string> message,
                                            bool activity, std::optional<std::string> dismissTitle);
    // The immediate forms.
    static void addActivityIndicator(UIAlertController& alert);
    static void removeActivityIndicator(UIAlertController& alert);
};

}  // namespace ovp
