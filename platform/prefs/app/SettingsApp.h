// SettingsApp: the headless Settings app for one preference bundle. It finds the bundle and
// its entry (PreferenceBundleLocator), makes the bundle's root page with the entry's row as
// the page's own specifier, and shows it in a navigation stack inside a key window, so that
// pages get their appearance operations in the platform's order and a link row's tap pushes
// the page it opens.
//
// The bundle's own code is not here, so classes it names are missing. Instead of failing,
// the app falls back in a fixed order and reports each fallback once (fallbacks()):
// - the root page: the entry's `detail`, then the bundle's NSPrincipalClass, then the
//   library's base page (OvPListController; PSListController while that is not linked in).
//   A page standing in for the bundle's controller loads the bundle's first page plist
//   ("Root", else the plist named after the bundle, else one carrying an `entry`), as the
//   bundle's controller would; a plist-only entry is its own page;
// - a link row whose detail class is missing opens the base page (PSListItemsController for
//   a link-list row), which loads the bundle plist whose name the class name holds
//   ("BetterAlarmTimerController" -> "Timer");
// - a row whose cellClass is missing gets the standard cell of its cell type; rows with no
//   `cell`, or `cell` = PSDefaultCell / PSTableCell / any other text, show as plain rows;
// - a row getter or setter its target does not answer is replaced by the framework's
//   readPreferenceValue: / setPreferenceValue:specifier:; actions nobody answers, missing
//   header or footer view classes and preference domains that are not plain names are
//   reported, and do nothing.
// A stand-in file (Options::standInsFile, BundleStandIns) answers for the bundle's code: the
// pages standing in for its controllers then answer the selectors the file names.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/net/Url.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/app/BundleStandIns.h"
#include "platform/prefs/app/PreferenceBundleLocator.h"
#include "platform/prefs/app/SettingsNavigationController.h"
#include "platform/ui/views/UIWindow.h"

namespace ovp {

class SettingsApp : public std::enable_shared_from_this<SettingsApp> {
public:
    // The name a stand-in file has beside a bundle. Opened without a stand-in file, the app
    // reports one lying in the bundle's folder: the bundle's own code it answers for (a page
    // watching for firm presses, say) would otherwise do nothing without a word.
    static constexpr const char* kStandInsFileName = "standins.plist";

    struct Options {
        std::optional<std::string> entryFile;  // an explicit entry instead of the search
        std::optional<std::string> plistName;  // show this plist as the first page
        // A stand-in file (BundleStandIns) answering for the bundle's own code.
        std::optional<std::string> standInsFile;
    };

    // Opens the bundle at `path` (see PreferenceBundleLocator::locate). An error when no
    // bundle is found, or the named plist is not a readable plist of the bundle.
    static Result<std::shared_ptr<SettingsApp>> open(const std::string& path, const Options& options);
    static Result<std::shared_ptr<SettingsApp>> open(const std::string& path) { return open(path, Options{}); }

    SettingsApp(const SettingsApp&) = delete;
    SettingsApp& operator=(const SettingsApp&) = delete;
    ~SettingsApp();

    const PreferenceBundleLocation& location() const { return location_; }
    std::shared_ptr<Bundle> bundle() const { return location_.bundle; }
    std::shared_ptr<UIWindow> window() const { return window_; }
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<PSListController> rootPage() const { return rootPage_; }
    // The controller on top of the stack, and it as a list page when it is one.
    std::shared_ptr<UIViewController> topController() const;
    std::shared_ptr<PSListController> topPage() const;
    // The fallbacks taken so far, each reported once, in the order they happened.
    const std::vector<std::string>& fallbacks() const { return fallbacks_; }
    // The stand-in file in use, if any.
    const std::optional<BundleStandIns>& standIns() const { return standIns_; }

    // The bundle's specifier plists (plists whose root has `items`), by name without ".plist",
    // sorted; subfolders are part of the name ("Applications/Instagram").
    const std::vector<std::string>& specifierPlistNames() const { return plistNames_; }
    // The plist the root page shows ("" for a plist-only entry).
    const std::string& rootPlistName() const { return rootPlistName_; }
    // The library's base page class, or PSListController while it is not linked in.
    static Class* basePageClass();

    // What a finger does: a tap on a row of the top page (true when the table took it), and
    // the back button (true when a page was popped).
    bool tapRow(const std::shared_ptr<PSSpecifier>& row);
    bool goBack();
    // Pushes a page showing one of the bundle's plists on top of the stack, as a bundle
    // controller pushing it would; nullptr when the plist is not one of the bundle's.
    std::shared_ptr<PSListController> pushPlist(const std::string& plistName);
    // The plist a stand-in page shows for a missing page class: the bundle plist whose name
    // the class name holds, the longest such ("BetterAlarmTimerController" -> "Timer"); ""
    // when none does.
    std::string guessPlistName(const std::string& className) const;

    // The home screen restart, as the system service plays it (FBSSystemService hands every
    // relaunch to the app that opened last): the pages are made afresh from the bundle and
    // the files, the navigation stack holds the root page alone, and with a target URL (a
    // position URL, SettingsApplication.h) the rows it names are tapped in order. Answers
    // how many pages it reopened.
    size_t relaunch(const std::optional<Url>& target);
    // How many restarts the app has been through.
    size_t relaunchCount() const { return relaunches_; }
    // Where the user is, as the Settings application's generateURL writes it.
    std::optional<std::string> positionURL() const;
    // The bundle's folder name without its extension, the "root" of a position URL.
    std::string bundleName() const;

private:
    SettingsApp() = default;

    Status start(const Options& options);
    // Makes the app's SettingsApplication the shared application and the app the player
    // of home-screen restarts.
    void installApplication();
    std::shared_ptr<PSListController> makeRootPage();
    void loadRootRows(PSListController& page, const Options& options);
    // Gets a page ready as it is pushed: its pending plist, then the checks of its rows.
    void preparePage(const std::shared_ptr<UIViewController>& controller);
    void checkRows(PSListController& page);
    void checkRow(PSListController& page, const std::shared_ptr<PSSpecifier>& row);
    void report(const std::string& message);
    // Reports a strings table of the plist that exists but does not parse.
    void checkStringsTable(const std::string& plistName);
    void findPlists();

    PreferenceBundleLocation location_;
    std::vector<std::string> plistNames_;
    std::string rootPlistName_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<SettingsNavigationController> navigation_;
    std::shared_ptr<PSListController> rootPage_;
    bool rootIsStandIn_ = false;  // the root page's class is not the bundle's own
    std::optional<BundleStandIns> standIns_;
    Class* standInPageClass_ = nullptr;  // the stand-in file's page class, when there is a file
    // The class of a page standing in for the bundle's missing controllers.
    Class* standInPageClass() const;
    // How a stand-in page class is named in notes.
    std::string standInName() const;
    std::vector<std::string> fallbacks_;
    std::set<std::string> reported_;
    // Rows whose detail class fell back, with the plist their page loads ("" for none).
    std::vector<std::pair<WeakRef<PSSpecifier>, std::string>> pendingPlists_;
    std::vector<WeakRef<UIViewController>> prepared_;
    std::vector<std::string> checkedTables_;
    Options startOptions_;
    size_t relaunches_ = 0;
};

}  // namespace ovp
