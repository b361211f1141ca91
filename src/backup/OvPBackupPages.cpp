// The steps the backup pages share (see OvPBackupPages.h).
#include "src/backup/OvPBackupPages.h"

#include <vector>

#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/notify/NotificationCenter.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIAppearance.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/tables/UITableView.h"
#include "src/core/OvPListController.h"

namespace ovp {

// Holds the static steps that the backup pages call around their file work: alert texts and
// alerts, button rows, alert colours and the follow-up to a restore. The functions keep no state
// of their own. Alerts go to the top of the page's presentation chain, while the colours go into
// the appearance settings shared by later alerts. The restore follow-up runs from the settings
// page outwards: its rows, the in-process notification, then the row's own notification and
// callback.
std::string OvPBackupPages::debugTitle(const char* operation, int line) {
    return std::string(operation) + "\n [Line " + std::to_string(line) + "] ;";
}

std::shared_ptr<UIAlertController> OvPBackupPages::presentAlert(UIViewController& page, std::optional<std::string> title,
                                                                std::optional<std::string> message,
                                                                const std::string& button) {
    auto alert = UIAlertController::alertControllerWithTitle(std::move(title), std::move(message),
                                                             UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle(button, UIAlertActionStyle::Cancel));
    // UIKit does not present from a controller that is already presenting, so the loop walks to
    // the end of the chain. If the page shows a sheet and the sheet shows an alert, the new alert
    // is presented from that alert.
    UIViewController* presenter = &page;
    while (auto shown = presenter->presentedViewController()) presenter = shown.get();
    presenter->presentViewController(alert, true);
    return alert;
}

std::shared_ptr<PSSpecifier> OvPBackupPages::buttonRow(const std::string& name, const std::shared_ptr<Object>& target,
                                                       const std::string& action) {
    auto row = PSSpecifier::preferenceSpecifierNamed(name, target, "", "", nullptr, PSButtonCell, nullptr);
    // The action is stored twice, as the button action and under PSActionKey, so a change to one
    // must be made to the other.
    row->setButtonAction(action);
    row->setProperty(Value(action), PSActionKey);
    return row;
}

void OvPBackupPages::setAlertAppearance(const std::shared_ptr<UIColor>& tint) {
    // Appearance values reach a view when it enters a window, so set them before presenting the
    // alert they should colour.
    std::vector<Class*> alerts{Class::of<UIAlertController>()};
    UIAppearance::forClass<UIView>(alerts)->setTintColor(tint);
    UIAppearance::forClass<UITableView>(alerts)->setTintColor(tint);
    UIAppearance::forClass<UITextField>(alerts)->setTextColor(tint);
}

void OvPBackupPages::announceRestore(const std::shared_ptr<UIViewController>& settingsPage,
                                     const std::shared_ptr<PSSpecifier>& row,
                                     const std::shared_ptr<Object>& callbackReceiver) {
    if (settingsPage) settingsPage->performSelector("refreshAllSpecifiersAnimated:", Value(false));
    NotificationCenter::defaultCenter().postNotificationName(OvPListController::kReloadSettingsNotification);
    // Without a row, the page refresh and the reload notification have still happened; only the
    // row's own steps are skipped.
    if (!row) return;
    const Value posted = row->propertyForKey(PSValueChangedNotificationKey);
    if (const std::string* name = posted.asString()) DarwinNotifyCenter::center().postNotification(*name);
    const Value callback = row->propertyForKey("callbackAction");
    const std::string* method = callback.asString();
    // A missing, non-text or empty callback name, a null receiver, or one that does not answer the
    // selector simply ends the restore without a callback.
    if (method && !method->empty() && callbackReceiver && callbackReceiver->respondsToSelector(*method)) {
        callbackReceiver->performSelector(*method);
    }
}

}  // namespace ovp
