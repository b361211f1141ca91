// OvPListController(Policy): the prompt, the answers and the guarded rows (see the header).
#include "src/core/OvPListControllerPolicy.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "src/core/OvPPolicyAgreements.h"

namespace ovp {
namespace {

// Decides, when a page appears or its button is pressed, whether to show the policy, disable the
// guarded rows or do nothing. The stored answer for the page's bundle drives that choice in
// policyAlert, and the alert's buttons write a new answer back under the same identifier. A
// refusal disables the rows at once and again on later appearances. Registration runs in a static
// initializer, and the sender's presence is what tells a button press from an appearance.
[[maybe_unused]] const bool kRegistered = [] {
    category<OvPListController>().method("policyAlert:", [](OvPListController& page, const Value& sender) {
        OvPListControllerPolicy::policyAlert(page, !sender.isNull());
    });
    return true;
}();

// A missing bundle and a bundle without an identifier both become empty text, which the button
// handlers test before they store anything.
std::string bundleIdentifierOf(OvPListController& page) {
    auto bundle = page.preferenceBundle();
    auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    return identifier.value_or("");
}

PSSpecifierArray guardedRows(OvPListController& page) {
    auto own = page.specifier();
    const Value key = own ? own->propertyForKey("policyDisableKey") : Value();
    if (!key.isString()) return {};
    return page.specifiersForKey(*key.asString());
}

// Without a text `policyDisableKey`, or with no row under that key, the list is empty and the page
// is not touched.
void disableGuardedRows(OvPListController& page) {
    PSSpecifierArray rows = guardedRows(page);
    if (rows.empty()) return;
    page.applyChanges([&page, rows] { page.setSpecifiers(rows, false); }, true);
}

}  // namespace

void OvPListControllerPolicy::policyAlert(OvPListController& page, bool fromButton) {
    const std::string identifier = bundleIdentifierOf(page);
    const std::optional<bool> answer = OvPPolicyAgreements::answerOf(identifier);
    // No answer and a refusal both read as not agreed here, so `answer` is kept as well to tell
    // them apart.
    const bool agreed = answer.value_or(false);
    if (!fromButton && agreed) return;
    // Only a refusal gets this far with an answer. A button press passes by, so someone who
    // refused can read the text again and change the choice.
    if (!fromButton && answer) {
        disableGuardedRows(page);
        return;
    }
    auto own = page.specifier();
    if (!own) return;
    const Value title = own->propertyForKey("policyTitle");
    const Value message = own->propertyForKey("policyMessage");
    if (!title.isString() || !message.isString()) return;
    const Value duration = own->propertyForKey("policyDuration");
    // Absent gives 10, a stored 0 stays 0, and -5 is raised to 0 so the delay is never negative.
    const int64_t seconds = duration.isNull() ? kDefaultDuration : std::max<int64_t>(0, duration.intValue());

    auto alert = UIAlertController::alertControllerWithTitle(*title.asString(), *message.asString(),
                                                             UIAlertControllerStyle::Alert);
    // Reached only from the button, because an agreed page that merely appears has already
    // returned.
    if (agreed) {
        alert->addAction(UIAlertAction::actionWithTitle("Dismiss", UIAlertActionStyle::Default));
    } else {
        std::weak_ptr<OvPListController> weakPage =
            std::static_pointer_cast<OvPListController>(page.shared_from_this());
        std::weak_ptr<UIAlertController> weakAlert = alert;
        DispatchQueue::main().after(static_cast<double>(seconds), [weakPage, weakAlert, identifier] {
            // If the alert has gone by the time the delay ends, there is nothing to add buttons
            // to.
            auto shown = weakAlert.lock();
            if (!shown) return;
            shown->addAction(UIAlertAction::actionWithTitle(
                "Agree", UIAlertActionStyle::Default, [identifier](const std::shared_ptr<UIAlertAction>&) {
                    // Without an identity there is nothing to keep the answer under.
                    if (!identifier.empty()) (void)OvPPolicyAgreements::store(identifier, true);
                }));
            shown->addAction(UIAlertAction::actionWithTitle(
                "Disagree", UIAlertActionStyle::Destructive,
                [weakPage, identifier](const std::shared_ptr<UIAlertAction>&) {
                    // The answer is stored before the page is looked up, so a refusal is kept even
                    // if the page no longer exists.
                    if (!identifier.empty()) (void)OvPPolicyAgreements::store(identifier, false);
                    if (auto target = weakPage.lock()) disableGuardedRows(*target);
                }));
        });
    }
    page.presentViewController(alert, true);
}

}  // namespace ovp
