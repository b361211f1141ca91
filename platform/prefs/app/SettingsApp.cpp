// The headless Settings app for one preference bundle (see SettingsApp.h).
#include "platform/prefs/app/SettingsApp.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/PathUtilities.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/pages/PSListItemsController.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"
#include "platform/ui/app/UIScreen.h"

namespace ovp {
namespace fs = std::filesystem;

namespace {

// How deep and how wide the search for the bundle's plists goes.
constexpr int kPlistSearchDepth = 3;
// Counts everything the walk visits, folders and other files included, not just plists.
constexpr size_t kMaximumScannedEntries = 4096;

// A missing property and one that is not a string both read as "", so the checks below need only
// test for an empty string.
std::string stringProperty(const PSSpecifier& row, const char* key) {
    const Value& value = row.propertyForKey(key);
    return value.isString() ? *value.asString() : std::string();
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// A file that cannot be read or parsed is simply not a page. The `items` array is what sets a
// page's plist apart from others in the resources, such as an Info.plist.
bool isSpecifierPlist(const fs::path& path) {
    auto bytes = FileSystem::readFile(path, SpecifierPlistLoader::kMaximumPlistFileSize);
    if (!bytes) return false;
    auto value = PropertyList::read(*bytes);
    return value && value->isDictionary() && value->asDictionary()->get("items").isArray();
}

bool carriesEntry(const Bundle& bundle, const std::string& name) {
    auto plist = SpecifierPlistLoader::readPlist(bundle, name);
    return plist && plist->get("entry").isDictionary();
}

// Gives nullptr for an empty name, an unknown class and a class that is not a list page alike, so
// callers can go on to their next candidate with a single test.
Class* namedPageClass(const std::string& name) {
    Class* found = name.empty() ? nullptr : Class::named(name);
    return found && found->isSubclassOfClass(Class::of<PSListController>()) ? found : nullptr;
}

}  // namespace

// The app is held by a shared_ptr before start runs, because start calls shared_from_this for its
// callbacks. Any error on the way drops the half-built app, and the destructor copes with members
// that were never set.
Result<std::shared_ptr<SettingsApp>> SettingsApp::open(const std::string& path, const Options& options) {
    auto location = PreferenceBundleLocator::locate(path, options.entryFile);
    if (!location) return location.error();
    std::shared_ptr<SettingsApp> app(new SettingsApp());
    app->location_ = std::move(*location);
    if (options.standInsFile) {
        auto standIns = BundleStandIns::read(*options.standInsFile);
        if (!standIns) return standIns.error();
        app->standIns_ = std::move(*standIns);
    }
    for (const std::string& message : app->location_.fallbacks) app->report(message);
    std::error_code failure;
    // The error_code form makes a path that is itself a file, or one that cannot be examined,
    // count as false instead of throwing. The file found here is only mentioned, never read.
    if (!options.standInsFile && fs::is_regular_file(fs::path(path) / kStandInsFileName, failure)) {
        app->report("the bundle's folder holds " + inQuotes(kStandInsFileName) +
                    ", which answers only when named as the stand-in file (--standins): without it, what the "
                    "bundle's own code does (its data sources, actions and firm-press watchers) does nothing here");
    }
    app->startOptions_ = options;
    app->installApplication();
    auto started = app->start(options);
    if (!started) return started.error();
    return app;
}

SettingsApp::~SettingsApp() {
    if (navigation_) navigation_->setWillPush({});
    if (standInPageClass_) BundleStandIns::releasePageClass(standInPageClass_);
}

// The library's page class is looked up by name at run time, so the app works without the library
// being registered and then uses the framework's own list page.
Class* SettingsApp::basePageClass() {
    Class* library = namedPageClass("OvPListController");
    return library ? library : Class::of<PSListController>();
}

std::shared_ptr<UINavigationController> SettingsApp::navigationController() const { return navigation_; }

std::shared_ptr<UIViewController> SettingsApp::topController() const {
    return navigation_ ? navigation_->topViewController() : nullptr;
}

// Null when the stack is empty and also when the top controller is not a list page, such as some
// other kind of detail page.
std::shared_ptr<PSListController> SettingsApp::topPage() const {
    return std::dynamic_pointer_cast<PSListController>(topController());
}

// The set refuses repeats while the vector keeps the order of first appearance. The checks can
// therefore report the same message for every row that shares a problem, and it is listed once.
void SettingsApp::report(const std::string& message) {
    if (reported_.insert(message).second) fallbacks_.push_back(message);
}

// Collects the names of the bundle's pages, relative to the resources folder and without the
// extension: Sub/Extra.plist becomes "Sub/Extra". The later choice of a root page, guessPlistName
// and pushPlist all work from this list, so a plist left out here cannot be reached through them.
void SettingsApp::findPlists() {
    const fs::path resources(bundle()->resourcePath());
    std::error_code error;
    size_t seen = 0;
    // With the error_code forms, a folder that cannot be read ends the walk instead of throwing,
    // and the names found so far are kept.
    for (fs::recursive_directory_iterator it(resources, fs::directory_options::none, error), end;
         !error && it != end && seen < kMaximumScannedEntries; it.increment(error), ++seen) {
        // Entries directly in the resources folder have depth 0. With a limit of 3,
        // a/b/c/Page.plist (depth 3) is still looked at, while a folder a/b/c/d is not entered.
        if (it.depth() >= kPlistSearchDepth) it.disable_recursion_pending();
        const fs::path& path = it->path();
        if (it->is_directory(error)) {
            // A localised copy such as en.lproj/Root.plist would otherwise be listed as a page of
            // its own named "en.lproj/Root".
            if (path.extension() == ".lproj") it.disable_recursion_pending();
            continue;
        }
        if (path.extension() != ".plist" || !isSpecifierPlist(path)) continue;
        std::string name = path.lexically_relative(resources).replace_extension().generic_string();
        if (SpecifierPlistLoader::isConfinedName(name)) plistNames_.push_back(name);
    }
    // Directory order is unspecified. Sorting makes the fallback to the first plist, and ties in
    // guessPlistName, come out the same on every run.
    std::sort(plistNames_.begin(), plistNames_.end());
}

Class* SettingsApp::standInPageClass() const { return standInPageClass_ ? standInPageClass_ : basePageClass(); }

std::string SettingsApp::standInName() const {
    std::string name = basePageClass()->name();
    if (standIns_) name += " with the stand-ins of " + standIns_->path();
    return name;
}

Status SettingsApp::start(const Options& options) {
    findPlists();
    if (standIns_) {
        // These functions end up in a class record that lives as long as the process. A strong
        // pointer there would keep the app alive, and its destructor, which gives the class back,
        // would never run.
        std::weak_ptr<SettingsApp> weakApp = shared_from_this();
        BundleStandIns::Host host;
        host.pushPlist = [weakApp](const std::string& plistName) {
            auto app = weakApp.lock();
            return app && app->pushPlist(plistName) != nullptr;
        };
        host.note = [weakApp](const std::string& message) {
            if (auto app = weakApp.lock()) app->report(message);
        };
        Class* base = location_.plistOnly ? Class::of<PSListController>() : basePageClass();
        standInPageClass_ = standIns_->makePageClass(base, std::move(host));
    }
    // Every page's strings table is looked at once, whichever way its page gets loaded.
    for (const std::string& name : plistNames_) checkStringsTable(name);
    // A requested plist that cannot be resolved fails the opening here, before any page is built.
    if (options.plistName) {
        auto path = SpecifierPlistLoader::pathForPlist(*bundle(), *options.plistName);
        if (!path) return path.error();
    }
    if (!location_.plistOnly) {
        auto has = [&](const std::string& name) {
            return std::find(plistNames_.begin(), plistNames_.end(), name) != plistNames_.end();
        };
        // The root plist is chosen in steps: "Root", then the entry's `bundle` name, then the
        // bundle's other names, then a plist that carries an `entry` dictionary, then the first
        // plist by name.
        if (has("Root")) {
            rootPlistName_ = "Root";
        } else {
            std::vector<std::string> names = PreferenceBundleLocator::bundleNames(*bundle());
            const Value& entryBundle = location_.entry.get(PSBundlePathKey);
            // Put at the front so that the name the entry itself uses is tried before the names
            // derived from the bundle.
            if (entryBundle.isString()) names.insert(names.begin(), *entryBundle.asString());
            for (const std::string& name : names) {
                if (has(name)) {
                    rootPlistName_ = name;
                    break;
                }
            }
            // Once a name is set, the emptiness test keeps the remaining plists from being read.
            // With "About" and "Main", where only Main holds an entry, Main is chosen; if neither
            // does, the next line takes About.
            for (const std::string& name : plistNames_) {
                if (rootPlistName_.empty() && carriesEntry(*bundle(), name)) rootPlistName_ = name;
            }
            if (rootPlistName_.empty() && !plistNames_.empty()) rootPlistName_ = plistNames_.front();
        }
    }

    rootPage_ = makeRootPage();
    navigation_ = std::make_shared<SettingsNavigationController>();
    std::weak_ptr<SettingsApp> weakApp = shared_from_this();
    // The app owns the navigation controller, so a strong capture here would make a cycle and
    // neither would be freed.
    navigation_->setWillPush([weakApp](const std::shared_ptr<UIViewController>& controller) {
        if (auto app = weakApp.lock()) app->preparePage(controller);
    });
    // The rows are set before the controller goes into the stack and the window, so the page
    // already has its content when it first appears.
    loadRootRows(*rootPage_, options);
    navigation_->initWithRootViewController(rootPage_);
    window_ = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    // The window shows first and takes the stack second, as the app's launch does: the root page
    // hears viewWillAppear (where a page applies its tint) before its table lays out its cells,
    // so the first cells get what the page's appearance settings say.
    window_->makeKeyAndVisible();
    window_->setRootViewController(navigation_);
    return success();
}

std::shared_ptr<PSListController> SettingsApp::makeRootPage() {
    Class* pageClass = nullptr;
    if (location_.plistOnly) {
        // The entry file is the page; the framework's own page shows it.
        pageClass = standInPageClass_ ? standInPageClass_ : Class::of<PSListController>();
    } else {
        const Value& detail = location_.entry.get(PSDetailControllerClassKey);
        const Value& principal = bundle()->infoDictionary().get("NSPrincipalClass");
        std::string detailName = detail.isString() ? *detail.asString() : std::string();
        std::string principalName = principal.isString() ? *principal.asString() : std::string();
        std::vector<std::string> missing;
        // Only names that were given and not found go into `missing`. If both fail, the message
        // joins them: the detail class and NSPrincipalClass "are not available".
        if ((pageClass = namedPageClass(detailName)) == nullptr) {
            if (!detailName.empty()) missing.push_back("the entry's detail class " + inQuotes(detailName));
            if ((pageClass = namedPageClass(principalName)) == nullptr) {
                if (!principalName.empty()) missing.push_back("NSPrincipalClass " + inQuotes(principalName));
                pageClass = standInPageClass();
                // loadRootRows reads this flag: only a page that replaces the bundle's own code
                // has its rows filled from a plist the app picked.
                rootIsStandIn_ = true;
            }
        }
        // Silent only when the entry's own detail class was found. An entry that names no class is
        // reported even if NSPrincipalClass supplies one, because that choice is a guess.
        if (!missing.empty() || detailName.empty()) {
            std::string what = missing.empty() ? std::string("the entry names no page class")
                                               : missing.front() + (missing.size() > 1 ? " and " + missing[1] : "") +
                                                     (missing.size() > 1 ? " are" : " is") + " not available";
            report("root page: " + what + "; using " + (rootIsStandIn_ ? standInName() : pageClass->name()));
        }
    }
    // As on the device, the page knows its bundle and its specifier when its init (and a
    // library page's setup) runs.
    auto entryRow = SpecifierPlistLoader::specifierFromDictionary(location_.entry, nullptr, nullptr, "");
    auto page = std::dynamic_pointer_cast<PSListController>(
        PSListController::makeController(pageClass, entryRow, nullptr, bundle()));
    // If the chosen class yields no list page, the framework's page takes its place, so that start
    // has a page to load rows into.
    if (!page) page = std::dynamic_pointer_cast<PSListController>(
        PSListController::makeController(Class::of<PSListController>(), entryRow, nullptr, bundle()));
    return page;
}

void SettingsApp::loadRootRows(PSListController& page, const Options& options) {
    std::string title;
    if (options.plistName) {
        page.setSpecifiers(page.loadSpecifiersFromPlistName(*options.plistName, page.shared_from_this()));
        checkStringsTable(*options.plistName);
    } else if (location_.plistOnly) {
        std::string table = fs::path(location_.entryPath).stem().string();
        auto self = page.shared_from_this();
        page.setSpecifiers(SpecifierPlistLoader::specifiersFromPlist(location_.entryFile, self, bundle().get(), table,
                                                                     &title));
        if (!title.empty()) page.setTitle(title);
    } else if (page.specifiers().empty() && rootIsStandIn_) {
        if (rootPlistName_.empty()) {
            report("root page: the bundle has no specifier plist; the page is empty");
        } else {
            if (rootPlistName_ != "Root") {
                report("root page: the bundle has no Root.plist; showing " + rootPlistName_ + ".plist");
            }
            page.setSpecifiers(page.loadSpecifiersFromPlistName(rootPlistName_, page.shared_from_this()));
            checkStringsTable(rootPlistName_);
        }
    }
    // A page that set no title of its own takes the name of the entry's row, as a page opened from
    // that row would; without a row the title is empty.
    if (!page.title() || page.title()->empty()) page.setTitle(page.specifier() ? page.specifier()->name() : "");
}

// Each plist name is examined once, however many pages load it. The check only reports; it does
// not touch the texts the page shows.
void SettingsApp::checkStringsTable(const std::string& plistName) {
    if (std::find(checkedTables_.begin(), checkedTables_.end(), plistName) != checkedTables_.end()) return;
    checkedTables_.push_back(plistName);
    // The table a lookup reads is the first preferred language folder that has it.
    for (const std::string& folder : bundle()->preferredLocalizations()) {
        fs::path table = fs::path(bundle()->resourcePath()) / (folder + ".lproj") / (plistName + ".strings");
        // A language folder without this table is passed over, and the loop ends at the first one
        // that has it, readable or not. A broken table in a later language is therefore not
        // reported, as it is not the one in use.
        if (!FileSystem::isRegularFile(table)) continue;
        // The device drops a table that does not parse, and so does the lookup here; saying where
        // parsing stopped is what an author needs to mend it.
        auto bytes = FileSystem::readFile(table, Bundle::kMaximumResourceFileSize);
        std::string why;
        // `why` stays empty when the table was read and parsed, and that alone decides whether
        // anything is reported.
        if (!bytes) {
            why = bytes.error().description;
        } else if (auto parsed = PropertyList::readStrings(*bytes); !parsed) {
            why = parsed.error().description;
        }
        if (!why.empty()) {
            report("strings table " + folder + ".lproj/" + plistName + ".strings cannot be read (" + why +
                   "); the texts of " + plistName + ".plist show untranslated");
        }
        return;
    }
}

void SettingsApp::preparePage(const std::shared_ptr<UIViewController>& controller) {
    // A controller that was already prepared is left alone, so pushing it again does not reload or
    // recheck its rows.
    for (const auto& seen : prepared_) {
        if (seen.lock() == controller) return;
    }
    // The list holds weak pointers, so controllers that are gone are dropped here and do not pile
    // up as pages come and go.
    prepared_.erase(std::remove_if(prepared_.begin(), prepared_.end(), [](const auto& seen) { return seen.expired(); }),
                    prepared_.end());
    prepared_.push_back(controller);
    auto page = std::dynamic_pointer_cast<PSListController>(controller);
    if (!page) return;
    if (!page->bundle()) page->setBundle(bundle());
    auto row = page->specifier();
    // pendingPlists_ pairs a row with the plist its page should show, written by checkRow and
    // pushPlist. Rows are matched by identity, not by name. The pair stays after use, so opening
    // the same row again fills the new page as well.
    for (const auto& [pending, plistName] : pendingPlists_) {
        if (!row || pending.lock() != row || plistName.empty()) continue;
        // A page that already loaded rows of its own keeps them; the remembered plist is only for
        // a page that has none.
        if (page->loadedSpecifiers().empty()) {
            page->setSpecifiers(page->loadSpecifiersFromPlistName(plistName, page));
            checkStringsTable(plistName);
        }
        break;
    }
    checkRows(*page);
}

void SettingsApp::checkRows(PSListController& page) {
    for (const auto& row : page.specifiers()) {
        if (row) checkRow(page, row);
    }
}

// Picks the plist with the longest file name that occurs in the class name, case included. For
// "SampleAdvancedController" and the plists Adv, Advanced and Root, Adv matches first, Advanced
// replaces it because 8 letters beat 3, and Root is too short to be considered. On equal lengths
// the first name in sorted order stays; no match gives "".
std::string SettingsApp::guessPlistName(const std::string& className) const {
    std::string best;
    for (const std::string& name : plistNames_) {
        std::string stem = PathUtilities::lastPathComponent(name);
        if (stem.size() > PathUtilities::lastPathComponent(best).size() && className.find(stem) != std::string::npos) {
            best = name;
        }
    }
    return best;
}

// Looks for everything the row names that does not exist here. Missing detail classes, getters and
// setters are replaced in the row itself, so this must run before the row is used; the other
// problems are only reported.
void SettingsApp::checkRow(PSListController& page, const std::shared_ptr<PSSpecifier>& row) {
    const Value& cell = row->propertyForKey(PSTableCellClassKey);
    std::string plain = PSStringFromCellType(kPSPlainRowCellType);
    // Rows made in code (list items) carry no `cell` key; only plist rows of no kind are plain.
    if (cell.isNull()) {
        if (row->cellType() == kPSPlainRowCellType) report("rows without a `cell` key show as " + plain);
    } else if (!cell.isString() || !PSCellTypeForName(*cell.asString())) {
        report("`cell` " + inQuotes(cell.stringValue()) + " is not a cell type; its rows show as " + plain);
    }

    std::string cellClass = stringProperty(*row, PSCellClassKey);
    if (!cellClass.empty()) {
        Class* found = Class::named(cellClass);
        if (!found || !found->isSubclassOfClass(Class::of<PSTableCell>())) {
            report("cell class " + inQuotes(cellClass) + " is not available; its " +
                   PSStringFromCellType(row->cellType()) + " rows use " +
                   PSTableCell::standardCellClassForType(row->cellType())->name());
        }
    }

    std::string detail = stringProperty(*row, PSDetailControllerClassKey);
    Class* detailClass = detail.empty() ? nullptr : Class::named(detail);
    if (!detail.empty() && (!detailClass || !detailClass->isSubclassOfClass(Class::of<UIViewController>()))) {
        bool list = row->cellType() == PSLinkListCell;
        Class* standIn = list ? Class::of<PSListItemsController>() : standInPageClass();
        row->setDetailControllerClass(standIn);
        std::string plistName = list ? std::string() : guessPlistName(detail);
        // Keeps one pair per row, so checking a row again does not add a second. Lists, and
        // classes with no matching plist, are stored with an empty name, which preparePage skips.
        bool known = std::any_of(pendingPlists_.begin(), pendingPlists_.end(),
                                 [&](const auto& pending) { return pending.first.lock() == row; });
        if (!known) pendingPlists_.emplace_back(row, plistName);
        std::string shows = list ? std::string("its choices")
                          : plistName.empty() ? std::string("no rows (no plist of the bundle matches the name)")
                                              : plistName + ".plist";
        report("detail class " + inQuotes(detail) + " is not available; its page is " +
               (list ? std::string(standIn->name()) : standInName()) + " showing " + shows);
    }

    auto target = row->target();
    std::string targetClass = target ? target->className() : page.className();
    // The default getter is left out of the test, since it is what the row would fall back to
    // anyway. A row without a target is not judged, as there is no object to ask.
    if (target && !row->getter().empty() && row->getter() != kPSDefaultGetterSelector &&
        !target->respondsToSelector(row->getter())) {
        report("getter " + inQuotes(row->getter()) + " is not answered by " + targetClass + "; its rows read through " +
               kPSDefaultGetterSelector);
        row->setGetter(kPSDefaultGetterSelector);
    }
    // The same rule as for the getter: after the replacement, a changed value goes through the
    // default setter instead of to a method the target does not have.
    if (target && !row->setter().empty() && row->setter() != kPSDefaultSetterSelector &&
        !target->respondsToSelector(row->setter())) {
        report("setter " + inQuotes(row->setter()) + " is not answered by " + targetClass + "; its rows store through " +
               kPSDefaultSetterSelector);
        row->setSetter(kPSDefaultSetterSelector);
    }
    // Unlike the getter and setter, an action has no default to fall back to, so the row keeps its
    // selector and only the note tells why a tap has no effect.
    if (target && !row->action().empty() && !target->respondsToSelector(row->action())) {
        report("action " + inQuotes(row->action()) + " is not answered by " + targetClass +
               "; tapping its rows does nothing");
    }

    // Header and footer follow one rule, so a single loop covers both keys; `what` only supplies
    // the word for the message.
    for (const auto& [key, what] : {std::pair{PSHeaderCellClassGroupKey, "header"}, std::pair{PSFooterCellClassGroupKey, "footer"}}) {
        std::string viewClass = stringProperty(*row, key);
        if (viewClass.empty()) continue;
        Class* found = Class::named(viewClass);
        if (!found || !found->isSubclassOfClass(Class::of<UIView>())) {
            report(std::string(what) + " view class " + inQuotes(viewClass) + " is not available; the group shows its " +
                   what + " text");
        }
    }

    std::string domain = stringProperty(*row, PSDefaultsKey);
    if (!domain.empty() && !PreferenceStore::isValidDomain(domain)) {
        report("preference domain " + inQuotes(domain) + " is not a plain name; its rows store nothing");
    }
}

// The view is loaded first because the tap goes through the page's table. False also covers a row
// that is not on the top page, for which no index path is found.
bool SettingsApp::tapRow(const std::shared_ptr<PSSpecifier>& row) {
    auto page = topPage();
    if (!page || !row) return false;
    page->loadViewIfNeeded();
    auto path = page->indexPathForSpecifier(row);
    auto table = page->table();
    return path && table && table->hostTapRow(path);
}

bool SettingsApp::goBack() { return navigation_ && navigation_->popViewControllerAnimated(true) != nullptr; }

std::shared_ptr<PSListController> SettingsApp::pushPlist(const std::string& plistName) {
    auto parent = topPage();
    if (!parent || std::find(plistNames_.begin(), plistNames_.end(), plistName) == plistNames_.end()) return nullptr;
    Class* pageClass = standInPageClass();
    // The page is opened through a link row made for the purpose, as if the user had tapped one,
    // and the row's name is the last part of the plist's name: "Extra" for "Sub/Extra".
    auto row = PSSpecifier::preferenceSpecifierNamed(PathUtilities::lastPathComponent(plistName), parent, "", "",
                                                     pageClass, PSLinkCell, nullptr);
    // Must be recorded before the push: preparePage runs during it and finds the plist through
    // this row. Recorded later, the page would come up without rows.
    pendingPlists_.emplace_back(row, plistName);
    auto page = std::dynamic_pointer_cast<PSListController>(parent->controllerForSpecifier(row));
    if (!page) return nullptr;
    parent->pushController(page, true);
    // Success is judged by what is on top afterwards, so a push that did not take effect is
    // reported as nullptr.
    return topPage() == page ? page : nullptr;
}

}  // namespace ovp
