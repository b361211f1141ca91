// OvPListController: the base settings page (see the header).
#include "src/core/OvPListController.h"

#include <algorithm>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/core/OvPListControllerCells.h"
#include "src/core/OvPListControllerSettings.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {
namespace {

// Runs a settings page: it loads the rows from a plist, reads and writes their values through one
// store, and passes a change on to whatever depends on it. A row's domain is its own defaults
// entry or else the bundle identifier, so the identifier is synced and the domain selected before
// the store is used for a row. A changed value is stored first, then the row's callback runs, then
// notifications, rows sharing the key, plist swaps and group toggles follow. A reload notification
// only refreshes the store and sets a flag; the rows catch up when the page next appears.
std::optional<std::string> stringProperty(const PSSpecifier& specifier, std::string_view key) {
    const Value value = specifier.propertyForKey(key);
    if (const std::string* text = value.asString()) return *text;
    return std::nullopt;
}

// Accepts a null row and reports no key for it, so callers need no check of their own.
std::optional<std::string> keyOf(const std::shared_ptr<PSSpecifier>& specifier) {
    return specifier ? OvPRowQueries::keyOf(*specifier) : std::nullopt;
}

}  // namespace

// Publishes the page's methods under selector names. Lambdas are used where the C++ form does not
// fit a call by name: the bundle goes out as its path, and a scroll view comes in as a pointer
// that may be null. The overloaded setters spell out their signature so that the right overload is
// bound.
OVP_DEFINE_CLASS(OvPListController) {
    using Self = OvPListController;
    builder.method("init", OVP_IMPL(init))
        .method("setup", OVP_IMPL(setup))
        .method("specifiers", OVP_IMPL(specifiers))
        .method("bundle", [](Self& self) {
            auto bundle = self.preferenceBundle();
            return bundle ? Value(bundle->bundlePath()) : Value();
        })
        .method("viewWillAppear:", OVP_IMPL(viewWillAppear))
        .method("viewDidAppear:", OVP_IMPL(viewDidAppear))
        .method("viewWillDisappear:", OVP_IMPL(viewWillDisappear))
        .method("setupHeader", OVP_IMPL(setupHeader))
        // Spelling kept on purpose: bundles send this selector by this name.
        .method("_returnKeyPressed:", OVP_IMPL(_returnKeyPressed))
        .method("scrollViewWillBeginDragging:", [](Self& self, const std::shared_ptr<UIScrollView>& scrollView) {
            if (scrollView) self.scrollViewWillBeginDragging(*scrollView);
        })
        .method("shouldReloadSpecifiersOnResume", OVP_IMPL(shouldReloadSpecifiersOnResume))
        .method("preferencePath", OVP_IMPL(preferencePath))
        .method("preferencePathForSpecifier:", OVP_IMPL(preferencePathForSpecifier))
        .method("setCurrentPreferencePathWithSpecifier:", OVP_IMPL(setCurrentPreferencePathWithSpecifier))
        .method("reloadSettings", OVP_IMPL(reloadSettings))
        .method("readPreferenceValue:", OVP_IMPL(readPreferenceValue))
        .method("setPreferenceValue:specifier:",
                OVP_IMPL(setPreferenceValue, void(const Value&, const std::shared_ptr<PSSpecifier>&)))
        .method("setPreferenceValue:forKey:andSave:",
                OVP_IMPL(setPreferenceValue, void(const Value&, const std::string&, bool)))
        .method("save", OVP_IMPL(save))
        .method("globalDefaults", OVP_IMPL(globalDefaults))
        .method("defaultValueForSpecifier:", OVP_IMPL(defaultValueForSpecifier))
        .method("settings", [](const Self& self) { return self.settings(); })
        .method("setSettings:", [](Self& self, const Dictionary& settings) { self.setSettings(settings); })
        .method("cacheDirectoryPath", OVP_IMPL(cacheDirectoryPath))
        .method("queueNotificationIfNecessary:", OVP_IMPL(queueNotificationIfNecessary))
        .method("queueNotificationFromArrayIfNecessary:", OVP_IMPL(queueNotificationFromArrayIfNecessary))
        // Spelling kept on purpose: bundles send this selector by this name.
        .method("performCallbackForspecifier:", OVP_IMPL(performCallbackForspecifier))
        .method("checkForUpdatesWithSpecifier:animated:", OVP_IMPL(checkForUpdatesWithSpecifier))
        .method("refreshAllSpecifiersAnimated:", OVP_IMPL(refreshAllSpecifiersAnimated))
        // Spelling kept on purpose: bundles send this selector by this name.
        .method("recievedNotification:", [](Self& self, const Value& notification) {
            // By name the notification arrives as its name.
            const std::string* name = notification.asString();
            // The null second field does no harm here, because recievedNotification() looks at the
            // name alone.
            self.recievedNotification(Notification{name ? *name : std::string(), nullptr});
        })
        .method("toggleGroupForSpecifierIfNecessary:", OVP_IMPL(toggleGroupForSpecifierIfNecessary))
        .method("specifiersForKey:", OVP_IMPL(specifiersForKey))
        .method("specifiersInGroup:excludingTypes:", OVP_IMPL(specifiersInGroupExcludingTypes))
        .method("specifiersInGroup:explicitTypes:", OVP_IMPL(specifiersInGroupExplicitTypes))
        .method("groupSpecifierForGroup:", OVP_IMPL(groupSpecifierForGroup))
        .method("setSpecifier:enabled:",
                OVP_IMPL(setSpecifier, void(const std::shared_ptr<PSSpecifier>&, bool)))
        .method("setSpecifiers:enabled:", OVP_IMPL(setSpecifiers, void(const PSSpecifierArray&, bool)))
        .method("setProperty:forSpecifiers:", OVP_IMPL(setProperty))
        .method("resetSpecifier:", OVP_IMPL(resetSpecifier))
        .method("refreshCellWithSpecifier:", OVP_IMPL(refreshCellWithSpecifier))
        .method("setBundleValueInSpecifiers", OVP_IMPL(setBundleValueInSpecifiers));
    OvPListControllerSettings::registerMethods(builder);
    OvPListControllerCells::registerMethods(builder);
}

// The registered observer captures a plain `this`, so it has to be removed before the page is
// gone; otherwise a later reload notification would call into a destroyed object.
OvPListController::~OvPListController() {
    if (observing_) NotificationCenter::defaultCenter().removeObserver(this);
}

// Lifecycle ------------------------------------------------------------------------------------

std::shared_ptr<UIViewController> OvPListController::init() {
    auto self = PSListController::init();
    setup();
    return self;
}

std::shared_ptr<OvPListController> OvPListController::initWithPlistName(const std::string& plistName,
                                                                        const std::shared_ptr<Bundle>& bundle) {
    PSListController::init();
    setup();
    // Stored after setup(), because setup() assigns bundle_ itself and would overwrite the
    // caller's bundle.
    bundle_ = bundle;
    auto self = std::static_pointer_cast<OvPListController>(shared_from_this());
    auto rows = loadSpecifiersFromPlistName(plistName, self, bundle);
    localizeSublabels(rows, plistName);
    // The base class is named explicitly because this class has a setSpecifiers() of its own,
    // which enables or disables rows. Once the rows are set here, specifiers() returns them and
    // does not go on to load "Root".
    PSListController::setSpecifiers(rows);
    return self;
}

// Can be run again: observing_ keeps the observer from being added twice, while the bundle, the
// store's domain and the tint are set afresh. The bundle is the page's own or, failing that, its
// parent's.
void OvPListController::setup() {
    if (!observing_) {
        observing_ = true;
        NotificationCenter::defaultCenter().addObserver(
            this, kReloadSettingsNotification, nullptr,
            [this](const Notification& notification) { recievedNotification(notification); });
    }
    bundle_ = bundle();
    if (!bundle_) {
        if (auto parent = std::dynamic_pointer_cast<PSViewController>(parentController())) bundle_ = parent->bundle();
    }
    // Has to precede loadDomain(), whose argument is the identifier put into the store here.
    syncBundleIdentifier();
    store_.loadDomain(store_.bundleIdentifier());
    // Clearing the tint makes viewWillAppear() choose one, since it does so only while the page
    // has none.
    PSViewControllerTint::setOvp_tintColor(*this, nullptr);
}

// A bundle that was found is kept, but a failed lookup is not remembered: bundle_ stays null and
// the next call tries the page and its parent again.
std::shared_ptr<Bundle> OvPListController::preferenceBundle() {
    if (!bundle_) {
        // Here the framework hands a page its bundle after init; take it once it is there.
        bundle_ = bundle();
        if (!bundle_) {
            if (auto parent = std::dynamic_pointer_cast<PSViewController>(parentController())) bundle_ = parent->bundle();
        }
    }
    return bundle_;
}

// Called ahead of store operations because the bundle may turn up only after setup(), which would
// leave the store with an outdated identifier. Without a bundle or an identifier the store gets an
// empty string.
void OvPListController::syncBundleIdentifier() {
    auto bundle = preferenceBundle();
    auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
    store_.setBundleIdentifier(identifier.value_or(std::string()));
}

// Returns the loaded rows, or loads them on first use from the plist named by the page's
// `pushToPlist`, with "Root" as the fallback. An empty list counts as not loaded, so a page whose
// plist yields no rows loads it again on each call.
PSSpecifierArray OvPListController::specifiers() {
    OVP_REPLACEABLE(PSSpecifierArray, "specifiers");
    if (!loadedSpecifiers().empty()) return loadedSpecifiers();
    auto own = specifier();
    std::string plistName = "Root";
    if (own) {
        if (auto pushed = stringProperty(*own, "pushToPlist")) plistName = *pushed;
    }
    auto rows = loadSpecifiersFromPlistName(plistName, shared_from_this(), preferenceBundle());
    localizeSublabels(rows, plistName);
    PSListController::setSpecifiers(rows);
    return rows;
}

// Replaces each text sublabel with its translation from the strings table named like the plist.
// The sublabel serves both as the lookup key and as the fallback, so a text without a translation
// stays as written.
void OvPListController::localizeSublabels(const PSSpecifierArray& rows, const std::string& table) {
    auto bundle = preferenceBundle();
    if (!bundle) return;
    for (const auto& row : rows) {
        if (!row) continue;
        auto sublabel = stringProperty(*row, "sublabel");
        if (!sublabel) continue;
        row->setProperty(Value(bundle->localizedStringForKey(*sublabel, *sublabel, table)), "sublabel");
    }
}

void OvPListController::viewWillAppear(bool animated) {
    auto own = specifier();
    // A tint the page already has is kept. Otherwise the page's specifier decides, and the global
    // tint is used only when there is no specifier or it has no tintColor.
    if (!PSViewControllerTint::ovp_tintColor(*this)) {
        auto tint = own ? stringProperty(*own, "tintColor") : std::nullopt;
        // Tests for presence, not for text: a tintColor that is not a string still takes this
        // branch and reaches the colour parser as nullopt, not as the global tint.
        if (own && !own->propertyForKey("tintColor").isNull()) {
            PSViewControllerTint::setOvp_tintColor(
                *this, UIColorOvPreferences::ovp_colorFromHexString(tint ? std::optional<std::string_view>(*tint)
                                                                         : std::nullopt));
        } else {
            PSViewControllerTint::setOvp_tintColor(*this, PSViewControllerTint::ovp_globalTintColor(*this));
        }
    }
    PSViewControllerTint::setTintEnabled(*this, true);
    if (auto tint = PSViewControllerTint::ovp_tintColor(*this)) {
        const std::string text = UIColorOvPreferences::ovp_hexStringFromColor(tint);
        // Passes the page's tint on to its rows as a hex string; rows with a tintColor of their
        // own keep it.
        for (const auto& row : specifiers()) {
            if (row && row->propertyForKey("tintColor").isNull()) row->setProperty(Value(text), "tintColor");
        }
    }
    PSListController::viewWillAppear(animated);
    // Catches up on a reload notification that arrived since the last refresh.
    // refreshAllSpecifiersAnimated() clears the flag again.
    if (refreshQueued_) refreshAllSpecifiersAnimated(false);

    auto self = shared_from_this();
    // There is one right-hand button, so the order of the tests matters: a page with both
    // `copyToTitlesAndKeys` and `policyTitle` gets "Copy To".
    if (own && !own->propertyForKey("copyToTitlesAndKeys").isNull()) {
        navigationItem()->setRightBarButtonItem(
            UIBarButtonItem::itemWithTitle("Copy To", UIBarButtonItemStyle::Plain, self, "copyToPressed:"));
    } else if (own && !own->propertyForKey("policyTitle").isNull()) {
        navigationItem()->setRightBarButtonItem(
            UIBarButtonItem::itemWithTitle("Policy", UIBarButtonItemStyle::Plain, self, "policyAlert:"));
    }
    setupHeader();
    if (own) {
        if (auto icon = stringProperty(*own, "icon")) {
            auto bundle = preferenceBundle();
            // The title view is replaced only if the image loads; with a missing icon file the
            // normal title stays.
            if (auto image = UIImage::imageNamed(*icon, bundle.get())) {
                auto view = std::make_shared<UIImageView>();
                view->initWithImage(image);
                navigationItem()->setTitleView(view);
            }
        }
    }
}

void OvPListController::viewDidAppear(bool animated) {
    PSListController::viewDidAppear(animated);
    // Sent on each appearance, with a null argument because no button was pressed.
    performSelector("policyAlert:", Value());
}

void OvPListController::viewWillDisappear(bool animated) {
    PSListController::viewWillDisappear(animated);
    PSViewControllerTint::setTintEnabled(*this, false);
    // A parent of another class has no such store, so nothing is handed over to it. Otherwise the
    // parent reloads the row that led here and takes over a snapshot of this page's settings.
    if (auto parent = std::dynamic_pointer_cast<OvPListController>(parentController())) {
        parent->reloadSpecifier(specifier());
        parent->store().setSettings(store_.settingsSnapshot());
    }
}

// Looks the header class up by name and builds it for the page's specifier and the table's width.
// If the class is missing, cannot be created or gives no view, the header is set to null, which
// also removes an earlier one.
void OvPListController::setupHeader() {
    auto tableView = table();
    if (!tableView) return;
    std::shared_ptr<UIView> header;
    if (Class* headerClass = Class::named("OvPHeaderView")) {
        if (auto made = headerClass->createInstance()) {
            header = made->performSelector("initWithSpecifier:tableWidth:", Value(specifier()),
                                           Value(tableView->bounds().width()))
                         .objectAs<UIView>();
        }
    }
    tableView->setTableHeaderView(header);
}

void OvPListController::_returnKeyPressed(const Value&) {
    // Passing false asks the active field to end editing without forcing it, so a field may
    // refuse.
    if (auto root = view()) root->endEditing(false);
}

void OvPListController::scrollViewWillBeginDragging(UIScrollView&) {
    if (auto root = view()) root->endEditing(false);
}

// The store ------------------------------------------------------------------------------------

std::string OvPListController::preferencePath() {
    syncBundleIdentifier();
    return store_.preferencePath();
}

std::string OvPListController::preferencePathForSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    return OvPPreferenceFile::devicePathForDomain(domainForSpecifier(specifier));
}

// The row's own defaults entry wins if it is text. A null row, or one without such an entry,
// belongs to the bundle identifier's domain.
std::string OvPListController::domainForSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    syncBundleIdentifier();
    if (specifier) {
        if (auto domain = stringProperty(*specifier, PSDefaultsKey)) return *domain;
    }
    return store_.bundleIdentifier();
}

// Selects the domain for the writes that follow. setPreferenceValue() for a row calls it before
// storing, as the overload taking a key has no domain argument.
void OvPListController::setCurrentPreferencePathWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    store_.setCurrentDomain(domainForSpecifier(specifier));
}

void OvPListController::reloadSettings() {
    syncBundleIdentifier();
    store_.reloadSettings();
}

// Returns the stored value, or the row's default if nothing is stored. Reading also has a side
// effect: a row that controls others applies its group toggles, so the state of dependent rows
// follows from the first read.
Value OvPListController::readPreferenceValue(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return Value();
    // Neighbouring rows may belong to different domains, so the row's domain is loaded before its
    // key is looked up.
    store_.loadDomain(domainForSpecifier(specifier));
    Value value;
    if (auto key = keyOf(specifier)) value = store_.objectForKey(*key);
    if (value.isNull()) value = defaultValueForSpecifier(specifier);
    toggleGroupForSpecifierIfNecessary(specifier);
    return value;
}

// Stores the value before the callback and the updates run, so both find the new value in the
// store. A row without a key stores nothing but still gets its callback and updates.
void OvPListController::setPreferenceValue(const Value& value, const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return;
    setCurrentPreferencePathWithSpecifier(specifier);
    if (auto key = keyOf(specifier)) setPreferenceValue(value, *key, true);
    performCallbackForspecifier(specifier);
    checkForUpdatesWithSpecifier(specifier, true);
}

void OvPListController::setPreferenceValue(const Value& value, const std::string& key, bool save) {
    syncBundleIdentifier();
    store_.setPreferenceValue(value, key, save);
}

void OvPListController::save() { store_.save(); }

// Hands out a copy, so the caller does not depend on a dictionary owned by the store. No defaults
// gives nullopt, which differs from an empty dictionary.
std::optional<Dictionary> OvPListController::globalDefaults() {
    auto bundle = preferenceBundle();
    const Dictionary* defaults = store_.globalDefaults(bundle.get());
    return defaults ? std::optional<Dictionary>(*defaults) : std::nullopt;
}

Value OvPListController::defaultValueForSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return Value();
    auto bundle = preferenceBundle();
    return store_.defaultValue(bundle.get(), specifier->propertyForKey(PSKeyNameKey),
                               specifier->propertyForKey(PSDefaultValueKey));
}

std::string OvPListController::cacheDirectoryPath() {
    // The user's caches directory of the device (the user domain's Library/Caches).
    if (!cacheDirectoryPath_) cacheDirectoryPath_ = "/var/mobile/Library/Caches";
    return *cacheDirectoryPath_;
}

// Change propagation ---------------------------------------------------------------------------

void OvPListController::queueNotificationIfNecessary(const std::optional<std::string>& name) {
    // The pending post holds the page, as the timer's operation holds the controller.
    notificationQueue_.queueNotificationIfNecessary(name, shared_from_this());
}

void OvPListController::queueNotificationFromArrayIfNecessary(const Array& names) {
    notificationQueue_.queueNotificationFromArrayIfNecessary(names);
}

// Sends the row's `callbackAction` to its target without an argument. A missing or empty name, or
// a target that does not respond to it, means no call.
void OvPListController::performCallbackForspecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return;
    auto callback = stringProperty(*specifier, "callbackAction");
    if (!callback || callback->empty()) return;
    auto target = specifier->target();
    if (ovp::respondsToSelector(target, *callback)) target->performSelector(*callback);
}

// Spreads the effects of a row's value: it queues the row's notification, reloads other rows with
// the same key, swaps the page's rows if the row has `loadPlist`, and applies group toggles. The
// steps work on the page's current rows, so their order matters.
void OvPListController::checkForUpdatesWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier, bool animated) {
    if (!specifier) return;
    queueNotificationIfNecessary(stringProperty(*specifier, PSValueChangedNotificationKey));
    for (const auto& row : specifiersForKey(keyOf(specifier))) {
        // The row itself is skipped; only its twins under the same key need to be shown again.
        if (!row->isEqualToSpecifier(specifier)) reloadSpecifier(row, true);
    }
    if (specifier->propertyForKey("loadPlist").boolValue()) {
        const auto key = keyOf(specifier);
        // The row's stored value is the name of the plist to show, which is why the value has to
        // be stored before this method runs.
        const Value named = key ? store_.objectForKey(*key) : Value();
        // Without a stored plist name there is nothing to load: the page keeps its rows.
        if (const std::string* plistName = named.asString()) {
            if (auto parent = std::dynamic_pointer_cast<OvPListController>(parentController())) {
                parent->store().setSettings(store_.settingsSnapshot());
            }
            // The old rows go before the new ones are added; otherwise the page would show both
            // sets.
            removeContiguousSpecifiers(specifiers());
            auto rows = loadSpecifiersFromPlistName(*plistName, shared_from_this(), preferenceBundle());
            addSpecifiersFromArray(rows, false);
        }
    }
    // Comes last so that the toggles act on the rows a plist swap has just brought in. If the swap
    // removed the deciding row itself, it has no index path and its group is taken as empty.
    applyChanges([&] { toggleGroupForSpecifierIfNecessary(specifier); }, animated);
}

void OvPListController::refreshAllSpecifiersAnimated(bool) {
    reload();
    // The walk uses its own copy of the list, because a row with `loadPlist` can replace the
    // page's rows in the middle of the loop. The copy also keeps the removed rows alive until the
    // loop ends.
    const PSSpecifierArray walk = specifiers();
    for (const auto& row : walk) checkForUpdatesWithSpecifier(row, false);
    refreshQueued_ = false;
}

// Brings the store up to date at once but leaves the rows alone; viewWillAppear() sees
// refreshQueued_ and refreshes them. The name is checked because a call by selector can carry any
// notification name.
void OvPListController::recievedNotification(const Notification& notification) {
    if (notification.name != kReloadSettingsNotification) return;
    syncBundleIdentifier();
    store_.loadDomain(store_.bundleIdentifier());
    refreshQueued_ = true;
}

// Group toggles and row queries ------------------------------------------------------------------

bool OvPListController::valueStateOf(const std::shared_ptr<PSSpecifier>& specifier) {
    Value value;
    // Reads the store directly, not through readPreferenceValue(), which would apply the group
    // toggles again.
    if (auto key = keyOf(specifier)) value = store_.objectForKey(*key);
    if (value.isNull()) value = defaultValueForSpecifier(specifier);
    return value.boolValue();
}

// Works out which rows the given row's value switches on or off and applies the result to each.
// The group is the section the row stands in, while the page's full list is passed along as well.
void OvPListController::toggleGroupForSpecifierIfNecessary(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return;
    static constexpr const char* kDecidingKeys[] = {"isGroupToggle", "isInvertedGroupToggle", "enableSpecifiers",
                                                    "disableSpecifiers", "alsoSetKeys", "alsoSetKeysInverted"};
    bool decides = false;
    // Presence is enough here: a key set to false still makes the row a deciding one, and
    // toggleChanges() settles the outcome.
    for (const char* key : kDecidingKeys) decides = decides || !specifier->propertyForKey(key).isNull();
    if (!decides) return;  // the common row: no lookups at all

    // Stops endless recursion, as updating a cell can read its value and reading applies toggles.
    // With row A in progress, a change to B may start B's own toggles, but if those lead back to A
    // the call returns here.
    if (std::find(toggling_.begin(), toggling_.end(), specifier.get()) != toggling_.end()) return;
    toggling_.push_back(specifier.get());
    PSSpecifierArray group;
    if (auto path = indexPathForSpecifier(specifier)) group = specifiersInGroup(path->section());
    for (const auto& [row, enabled] :
         OvPRowQueries::toggleChanges(specifier, valueStateOf(specifier), group, specifiers())) {
        setSpecifier(row, enabled);
    }
    // The list works as a stack: a nested call removes its own entry before it returns, so the
    // last one is this row. From [A], toggling B gives [A, B], then [A] again, then an empty list.
    toggling_.pop_back();
}

PSSpecifierArray OvPListController::specifiersForKey(const std::optional<std::string>& key) {
    return OvPRowQueries::specifiersForKey(specifiers(), key);
}

// Starts from the rows of one section and drops those of the listed types; the explicit variant
// below keeps only those.
PSSpecifierArray OvPListController::specifiersInGroupExcludingTypes(int64_t group, const Array& types) {
    return OvPRowQueries::excludingTypes(specifiersInGroup(group), types);
}

PSSpecifierArray OvPListController::specifiersInGroupExplicitTypes(int64_t group, const Array& types) {
    return OvPRowQueries::explicitTypes(specifiersInGroup(group), types);
}

OvPRowQueries::Predicate OvPListController::specifierFilterWithOptions(const Dictionary& options,
                                                                             bool exclude) {
    return OvPRowQueries::specifierFilterWithOptions(options, exclude);
}

std::shared_ptr<PSSpecifier> OvPListController::groupSpecifierForGroup(const PSSpecifierArray& group) {
    return OvPRowQueries::groupSpecifierForGroup(group);
}

void OvPListController::setSpecifier(const std::shared_ptr<PSSpecifier>& specifier, bool enabled) {
    if (!specifier) return;
    // The height is adjusted on the specifier first, so it is already in place when the cell is
    // updated on the next line.
    OvPRowQueries::applyEnabledHeight(*specifier, enabled);
    performSelector("setCellForRowAtIndexPath:enabled:", Value(indexPathForSpecifier(specifier)), Value(enabled));
}

void OvPListController::setSpecifiers(const PSSpecifierArray& specifiers, bool enabled) {
    for (const auto& row : specifiers) setSpecifier(row, enabled);
}

// Animated changes are wrapped in one beginUpdates()/endUpdates() pair, so the table treats them
// as a single batch. An empty function is turned away first, because calling it would throw.
void OvPListController::applyChanges(const std::function<void()>& changes, bool animated) {
    if (!changes) return;
    if (!animated) {
        changes();
        return;
    }
    beginUpdates();
    changes();
    endUpdates();
}

// The property written is fixed: the value lands under PSKeyNameKey, the entry from which
// defaultValueForSpecifier() takes a row's key. Null rows are skipped.
void OvPListController::setProperty(const Value& value, const PSSpecifierArray& specifiers) {
    for (const auto& row : specifiers) {
        if (row) row->setProperty(value, PSKeyNameKey);
    }
}

// Stores the default as an ordinary change and does not remove the key, so the callback, the
// notification and the group toggles run as they do for an edit.
void OvPListController::resetSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return;
    setPreferenceValue(defaultValueForSpecifier(specifier), specifier);
    // Needed because checkForUpdatesWithSpecifier() reloads other rows with the key but leaves out
    // the row itself.
    refreshCellWithSpecifier(specifier);
}

// Uses the same selector as setSpecifier() with the enabled flag fixed at true, and leaves the
// row's height property untouched.
void OvPListController::refreshCellWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    performSelector("setCellForRowAtIndexPath:enabled:", Value(indexPathForSpecifier(specifier)), Value(true));
}

// Writes the bundle's path into each row. Without a bundle the value is null, which replaces a
// path set earlier.
void OvPListController::setBundleValueInSpecifiers() {
    auto bundle = preferenceBundle();
    const Value path = bundle ? Value(bundle->bundlePath()) : Value();
    for (const auto& row : specifiers()) {
        if (row) row->setProperty(path, PSBundlePathKey);
    }
}

}  // namespace ovp
