// OvPBackupPages: the steps the backup list and the backup item page share: their one-button
// alerts, the debugging title their failed file steps carry ("%s\n [Line %d] ;" from the
// running operation and its line), their button rows, the page tint of views inside alerts,
// and what follows a restore (the settings page refreshed, the reload notification, the
// row's Darwin notification and its callback).
//
// Thread: main only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/navigation/UIAlertController.h"

namespace ovp {

class OvPBackupPages {
public:
    OvPBackupPages() = delete;

    // "%s\n [Line %d] ;".
    static std::string debugTitle(const char* operation, int line);
    // Presents an alert (alert style) with one cancel-style button over whatever `page`
    // shows; returns it.
    static std::shared_ptr<UIAlertController> presentAlert(UIViewController& page, std::optional<std::string> title,
                                                           std::optional<std::string> message,
                                                           const std::string& button = "OK");
    // A button row sending `action` to `target`.
    static std::shared_ptr<PSSpecifier> buttonRow(const std::string& name, const std::shared_ptr<Object>& target,
                                                  const std::string& action);
    // The tint of UIView and UITableView and the text colour of UITextField inside alerts;
    // null removes them.
    static void setAlertAppearance(const std::shared_ptr<UIColor>& tint);
    // After a restore: `settingsPage` refreshes all its rows without animation,
    // "kOvPReloadSettings" goes to the default center, `row`'s PostNotification to the Darwin
    // notify center, and its callbackAction to `callbackReceiver` when that answers it.
    static void announceRestore(const std::shared_ptr<UIViewController>& settingsPage,
                                const std::shared_ptr<PSSpecifier>& row,
                                const std::shared_ptr<Object>& callbackReceiver);
};

}  // namespace ovp
