// UIAlertController(Ov): main-queue changes of a progress alert (see the header).
#include "src/util/UIAlertControllerOv.h"

#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/views/NSLayoutConstraint.h"
#include "platform/ui/views/UIActivityIndicatorView.h"

namespace ovp {
namespace {

// Applies changes to an alert's texts, dismiss button and spinner. The queued operations wrap
// their change in a closure for onMain, and the two indicator functions do the actual work on the
// spinner at once. No separate flag records the spinner: the content view controller under this
// key is the only state, and it is read when a queued step runs. A static initialiser also exposes
// the operations as runtime methods that forward to the same static functions.
constexpr const char* kContentKey = "contentViewController";

std::optional<std::string> textOrNil(const Value& value) {
    // A value that is not a string becomes nullopt, which the combined update treats as "leave
    // alone".
    if (const std::string* text = value.asString()) return *text;
    return std::nullopt;
}

std::shared_ptr<UIAlertController> alertOf(UIAlertController& alert) {
    // The runtime methods receive a plain reference, while the queue needs an owner. The alert
    // must already be held by a shared_ptr for this to work.
    return std::static_pointer_cast<UIAlertController>(alert.shared_from_this());
}

// Runs the change on the main queue; the alert is held until then, as a queued block holds it.
void onMain(const std::shared_ptr<UIAlertController>& alert, std::function<void(UIAlertController&)> change) {
    // A null alert drops the change silently.
    if (!alert) return;
    // Queued even when the caller is on the main thread already, so the change is not visible yet
    // when the call returns.
    DispatchQueue::main().async([alert, change = std::move(change)] { change(*alert); });
}

// Exists for its side effect: initialising the constant registers the methods at program start.
// The selector strings are what runtime callers use, so they must keep their spelling and their
// one colon per argument.
[[maybe_unused]] const bool kRegistered = [] {
    using C = UIAlertControllerOv;
    category<UIAlertController>()
        .method("addDismissActionWithTitle:",
                [](UIAlertController& alert, const Value& title) {
                    C::addDismissActionWithTitle(alertOf(alert), title.stringValue());
                })
        .method("setActivity:", [](UIAlertController& alert, bool activity) { C::setActivity(alertOf(alert), activity); })
        .method("updateTitle:",
                [](UIAlertController& alert, const Value& title) { C::updateTitle(alertOf(alert), textOrNil(title)); })
        .method("updateMessage:",
                [](UIAlertController& alert, const Value& message) {
                    C::updateMessage(alertOf(alert), textOrNil(message));
                })
        .method("title:message:activity:dismiss:",
                [](UIAlertController& alert, const Value& title, const Value& message, bool activity,
                   const Value& dismiss) {
                    C::titleMessageActivityDismiss(alertOf(alert), textOrNil(title), textOrNil(message), activity,
                                                   textOrNil(dismiss));
                })
        .method("addActivityIndicator", [](UIAlertController& alert) { C::addActivityIndicator(alert); })
        .method("removeActivityIndicator", [](UIAlertController& alert) { C::removeActivityIndicator(alert); });
    return true;
}();

}  // namespace

void UIAlertControllerOv::addDismissActionWithTitle(const std::shared_ptr<UIAlertController>& alert,
                                                    std::string title) {
    // The title is moved into the closure because the call returns before the button is made.
    onMain(alert, [title = std::move(title)](UIAlertController& target) {
        target.addAction(UIAlertAction::actionWithTitle(title, UIAlertActionStyle::Cancel));
    });
}

void UIAlertControllerOv::setActivity(const std::shared_ptr<UIAlertController>& alert, bool activity) {
    onMain(alert, [activity](UIAlertController& target) {
        if (activity) {
            addActivityIndicator(target);
        } else {
            removeActivityIndicator(target);
        }
    });
}

void UIAlertControllerOv::updateTitle(const std::shared_ptr<UIAlertController>& alert, std::optional<std::string> title) {
    // A nullopt title is passed on to setTitle here, whereas titleMessageActivityDismiss skips it.
    onMain(alert, [title = std::move(title)](UIAlertController& target) { target.setTitle(title); });
}

void UIAlertControllerOv::updateMessage(const std::shared_ptr<UIAlertController>& alert,
                                        std::optional<std::string> message) {
    onMain(alert, [message = std::move(message)](UIAlertController& target) { target.setMessage(message); });
}

void UIAlertControllerOv::titleMessageActivityDismiss(const std::shared_ptr<UIAlertController>& alert,
                                                      std::optional<std::string> title,
                                                      std::optional<std::string> message, bool activity,
                                                      std::optional<std::string> dismissTitle) {
    // The shared pointer is captured next to `target` because the nested setActivity needs an
    // owner to queue with.
    onMain(alert, [alert, title = std::move(title), message = std::move(message), activity,
                   dismissTitle = std::move(dismissTitle)](UIAlertController& target) {
        if (title) target.setTitle(title);
        if (message) target.setMessage(message);
        if (dismissTitle) target.addAction(UIAlertAction::actionWithTitle(*dismissTitle, UIAlertActionStyle::Cancel));
        // Read inside the queued step, so it reflects changes queued earlier and not the state at
        // the time of the call.
        const bool showing = static_cast<bool>(target.contentViewController());
        if (activity && !showing) {
            setActivity(alert, true);  // a further step, behind what is queued already
        } else if (!activity && showing) {
            // Already on the main queue, so the key is cleared directly and the spinner goes
            // within this same step.
            target.setValueForKey(Value(), kContentKey);
        }
    });
}

void UIAlertControllerOv::addActivityIndicator(UIAlertController& alert) {
    auto content = std::make_shared<UIViewController>();
    auto holder = content->view();
    auto indicator = std::make_shared<UIActivityIndicatorView>();
    indicator->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle::Gray);
    // Otherwise the constraints derived from the autoresizing mask would conflict with the
    // centring ones below.
    indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
    indicator->startAnimating();
    if (holder) {
        // The indicator has to be in the holder before the constraints are added, as a
        // constraint's two views need a common ancestor.
        holder->addSubview(indicator);
        // Multiplier 1.0 and constant 0.0 make the centres equal: in a holder 270 points wide the
        // indicator's centre lies at 135.
        holder->addConstraint(NSLayoutConstraint::constraintWithItem(
            indicator, NSLayoutAttribute::CenterX, NSLayoutRelation::Equal, holder, NSLayoutAttribute::CenterX, 1.0, 0.0));
        holder->addConstraint(NSLayoutConstraint::constraintWithItem(
            indicator, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal, holder, NSLayoutAttribute::CenterY, 1.0, 0.0));
    }
    // Set last, once the content is fully built. The assignment replaces an earlier controller, so
    // repeated calls do not stack spinners.
    alert.setValueForKey(Value(std::static_pointer_cast<Object>(content)), kContentKey);
}

// An empty value clears the key, whichever controller was stored there.
void UIAlertControllerOv::removeActivityIndicator(UIAlertController& alert) { alert.setValueForKey(Value(), kContentKey); }

}  // namespace ovp
