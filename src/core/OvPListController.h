// OvPListController: the library's base settings page. On top of the framework's list page it
// keeps the tweak's settings in a cache of the preference file, mirrors every row write into
// the system preference store, resolves defaults from the bundle's defaults list, announces
// changes (a debounced Darwin notification per row, a callback on the row's target, reloads of
// rows bound to the same key, `loadPlist` pages), shows and hides rows by group toggles,
// reloads on the in-process notification "kOvPReloadSettings", and runs the page's lifecycle
// (tint, bar button, header, title icon, handing its cache to the parent page on the way out).
//
// Operations of later features (copy-to button, policy prompt, header view, cell enabling)
// are sent by selector, so the classes and categories that provide them take effect when they
// are linked in; until then those sends do nothing.
//
// Domains: a row's value is read from and written to the row's own `defaults` domain (its
// file, its store domain); a row without `defaults` uses the bundle identifier. See
// OvPSettingsStore.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notify/NotificationCenter.h"
#include "platform/prefs/pages/PSListController.h"
#include "src/core/OvPNotificationQueue.h"
#include "src/core/OvPSettingsStore.h"
#include "src/core/OvPRowQueries.h"

namespace ovp {

class OvPListController : public PSListController {
    OVP_CLASS(OvPListController, PSListController)
public:
    // The in-process notification that makes every open page reload its cache.
    static constexpr const char* kReloadSettingsNotification = "kOvPReloadSettings";

    OvPListController() = default;
    ~OvPListController() override;

    // Lifecycle ------------------------------------------------------------------------------
    // init: the framework's initialisation, then setup.
    std::shared_ptr<UIViewController> init() override;
    // initWithPlistName:inBundle:
    std::shared_ptr<OvPListController> initWithPlistName(const std::string& plistName,
                                                         const std::shared_ptr<Bundle>& bundle);
    virtual void setup();
    // The rows it has, else those of the page specifier's `pushToPlist` plist ("Root" without one).
    PSSpecifierArray specifiers() override;
    // The tweak's preference bundle: the one set up, else (set after init here) the page's or
    // its parent's framework bundle.
    std::shared_ptr<Bundle> preferenceBundle();
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    virtual void setupHeader();
    void _returnKeyPressed(const Value& sender);
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    bool shouldReloadSpecifiersOnResume() override { return false; }

    // The store -------------------------------------------------------------------------------
    std::string preferencePath();
    std::string preferencePathForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    // The domain of a row: its `defaults`, else the bundle identifier.
    std::string domainForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    void setCurrentPreferencePathWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    void reloadSettings();
    Value readPreferenceValue(const std::shared_ptr<PSSpecifier>& specifier) override;
    void setPreferenceValue(const Value& value, const std::shared_ptr<PSSpecifier>& specifier) override;
    // setPreferenceValue:forKey:andSave:
    void setPreferenceValue(const Value& value, const std::string& key, bool save);
    void save();
    // The bundle's defaults list, or nothing.
    std::optional<Dictionary> globalDefaults();
    Value defaultValueForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    const Dictionary& settings() const { return store_.settings(); }
    void setSettings(const Dictionary& settings) { store_.setSettings(settings); }
    OvPSettingsStore& store() { return store_; }
    std::string cacheDirectoryPath();

    // Change propagation ------------------------------------------------------------------------
    void queueNotificationIfNecessary(const std::optional<std::string>& name);
    void queueNotificationFromArrayIfNecessary(const Array& names);
    // Spelling kept on purpose (the selector bundles send).
    void performCallbackForspecifier(const std::shared_ptr<PSSpecifier>& specifier);
    void checkForUpdatesWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier, bool animated);
    void refreshAllSpecifiersAnimated(bool animated);
    // Spelling kept on purpose (the selector bundles send).
    void recievedNotification(const Notification& notification);
    bool refreshQueued() const { return refreshQueued_; }
    const OvPNotificationQueue& notificationQueue() const { return notificationQueue_; }

    // Group toggles and row queries ---------------------------------------------------------------
    void toggleGroupForSpecifierIfNecessary(const std::shared_ptr<PSSpecifier>& specifier);
    PSSpecifierArray specifiersForKey(const std::optional<std::string>& key);
    // specifiersInGroup:excludingTypes: and specifiersInGroup:explicitTypes:
    PSSpecifierArray specifiersInGroupExcludingTypes(int64_t group, const Array& types);
    PSSpecifierArray specifiersInGroupExplicitTypes(int64_t group, const Array& types);
    OvPRowQueries::Predicate specifierFilterWithOptions(const Dictionary& options, bool exclude);
    std::shared_ptr<PSSpecifier> groupSpecifierForGroup(const PSSpecifierArray& group);
    // setSpecifier:enabled: and setSpecifiers:enabled: (the framework's one-argument forms stay).
    using PSListController::setSpecifier;
    using PSListController::setSpecifiers;
    void setSpecifier(const std::shared_ptr<PSSpecifier>& specifier, bool enabled);
    void setSpecifiers(const PSSpecifierArray& specifiers, bool enabled);
    void applyChanges(const std::function<void()>& changes, bool animated);
    // setProperty:forSpecifiers: the value becomes every row's setting key.
    void setProperty(const Value& value, const PSSpecifierArray& specifiers);
    void resetSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    void refreshCellWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    void setBundleValueInSpecifiers();

    // Cell decoration (OvPListControllerCells) -------------------------------------------------
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override;
    void willDisplayCell(UITableView& tableView, const std::shared_ptr<UITableViewCell>& cell,
                         const std::shared_ptr<NSIndexPath>& indexPath) override;
    void setCellForRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath, bool enabled);
    void avatarForCell(const std::shared_ptr<PSTableCell>& cell);

private:
    void decorateCell(const std::shared_ptr<PSTableCell>& cell, const std::shared_ptr<NSIndexPath>& indexPath);
    void applyFontRule(PSTableCell& cell);

    // Replaces every loaded row's `sublabel` with its translation in the table.
    void localizeSublabels(const PSSpecifierArray& rows, const std::string& table);
    // The value state that decides a row's toggles: its stored value, else its default.
    bool valueStateOf(const std::shared_ptr<PSSpecifier>& specifier);
    // The store's own domain follows the bundle, which may arrive after init.
    void syncBundleIdentifier();

    std::shared_ptr<Bundle> bundle_;
    std::optional<std::string> cacheDirectoryPath_;
    OvPNotificationQueue notificationQueue_;
    bool refreshQueued_ = false;
    OvPSettingsStore store_;
    bool observing_ = false;
    // Rows whose toggles are being applied: a cell refresh during the rules reads rows again,
    // and rows that name each other must not recurse without end.
    std::vector<const PSSpecifier*> toggling_;
};

}  // namespace ovp
