// `ovp backup`: a tweak's backups from the command line, through the library's own pages in the
// headless Settings app (the bundle's backups row opens the backup list, a backup's row its
// item page), so that scripts and users moving backups between devices get exactly what a tap
// does on the device.
//
//   ovp backup list BUNDLE [--root DIR] [--json]
//   ovp backup create BUNDLE NAME [--root DIR]          prints the stored name
//   ovp backup import BUNDLE [SHARESTRING|-] [--root DIR]   prints the stored name
//   ovp backup restore BUNDLE NAME [--root DIR]         prints the notifications posted
//   ovp backup delete BUNDLE NAME [--root DIR]
//   ovp backup defaults BUNDLE [--root DIR]             restore defaults; prints the notifications
//
// The backup list is the one the bundle's first row with an OvPBackupListViewController
// detail opens (so its defaultsPath, additionalDirectories and PostNotification apply); a
// bundle without such a row gets a plain backup list under its root page. The pages' deferred
// steps (the restore's one second, the debounced notifications) run on a stepped clock. Every
// failure, including what a page says in an alert, is one line on stderr and a non-zero exit;
// the pages change nothing when a step fails.
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/net/Url.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/tables/UITableView.h"
#include "src/backup/OvPBackupFiles.h"
#include "src/backup/OvPBackupItemView.h"
#include "src/backup/OvPBackupListViewController.h"
#include "src/core/OvPListController.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

using json = nlohmann::ordered_json;

struct BackupOptions {
    std::string bundle;
    std::string name;
    std::string text = "-";
    std::string root;
    bool json = false;
};

// Steps of the stepped clock while waiting for deferred work, and how many at most.
constexpr double kStep = 0.25;
constexpr int kMaximumSteps = 200;
constexpr size_t kMaxShareStringSize = size_t{256} << 20;

std::string readStandardInput(const std::string& verb) {
    std::string text;
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (text.size() + count > kMaxShareStringSize) throw CommandError(verb + ": standard input is too large");
        text.append(buffer, count);
    }
    if (std::ferror(stdin)) throw CommandError(verb + ": cannot read standard input");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
}

void finishOutput(const std::string& verb) {
    if (std::fflush(stdout) != 0) throw CommandError(verb + ": cannot write standard output");
}

// The bundle opened on the device root with its backup list on top.
class BackupSession {
public:
    BackupSession(const BackupOptions& options, std::string verb) : verb_(std::move(verb)) {
        if (!options.root.empty()) {
            if (FileSystem::entryExists(options.root) && !FileSystem::isDirectory(options.root)) {
                throw CommandError(verb_ + ": device root " + options.root + " is not a folder");
            }
            DeviceRoot::setRoot(options.root);
        }
        RunLoop::main().reset(std::make_shared<ManualClock>());
        DarwinNotifyCenter::center().clearPostedNotifications();
        auto opened = SettingsApp::open(options.bundle);
        if (!opened) throw CommandError(verb_ + ": " + options.bundle + ": " + opened.error().description);
        app_ = *opened;
        openList();
        if (!list_->bundleID()) {
            throw CommandError(verb_ + ": " + options.bundle + " has no bundle identifier, so its backups belong to no tweak");
        }
    }

    OvPBackupListViewController& list() { return *list_; }
    const std::shared_ptr<OvPBackupListViewController>& listPage() { return list_; }
    SettingsApp& app() { return *app_; }

    // Throws with what an alert the page shows says.
    void failOnAlert(UIViewController& page) {
        auto alert = shownAlert(page);
        if (!alert) return;
        std::string said = alert->message().value_or("");
        const std::string title = alert->title().value_or("");
        // The debugging titles of failed file steps name code, not the problem.
        if (title.find("[Line ") == std::string::npos && !title.empty()) said = title + (said.empty() ? "" : ": " + said);
        throw CommandError(verb_ + ": " + said);
    }
    static std::shared_ptr<UIAlertController> shownAlert(UIViewController& page) {
        std::shared_ptr<UIViewController> shown = page.presentedViewController();
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return std::dynamic_pointer_cast<UIAlertController>(shown);
    }
    // Taps a button of the alert or sheet the page shows.
    void choose(UIViewController& page, const std::string& button) {
        auto alert = shownAlert(page);
        if (!alert || !alert->hostChooseActionTitled(button)) {
            throw CommandError(verb_ + ": the page did not offer \"" + button + "\"");
        }
        RunLoop::main().runUntilIdle();
    }
    // Runs the pages' deferred work: `seconds` of it, then until no notification is pending.
    void runDeferredWork(double seconds) {
        RunLoop::main().advance(seconds);
        auto root = std::dynamic_pointer_cast<OvPListController>(app_->rootPage());
        for (int step = 0; step < kMaximumSteps; ++step) {
            const auto timer = root ? root->notificationQueue().timer() : nullptr;
            if (!timer || !timer->isValid()) break;
            RunLoop::main().advance(kStep);
        }
        RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<PSSpecifier> backupRow(const std::string& name) {
        auto row = list_->specifierForBackupNamed(name);
        if (!row) throw CommandError(verb_ + ": there is no backup named \"" + name + "\" (see ovp backup list)");
        return row;
    }
    static void printNotifications() {
        for (const auto& name : DarwinNotifyCenter::center().postedNotifications()) printLine(name);
    }

private:
    void openList() {
        Class* listClass = Class::of<OvPBackupListViewController>();
        auto root = app_->rootPage();
        for (const auto& row : root->specifiers()) {
            Class* detail = row ? row->detailControllerClass() : nullptr;
            if (detail && detail->isSubclassOfClass(listClass) && app_->tapRow(row)) break;
        }
        list_ = std::dynamic_pointer_cast<OvPBackupListViewController>(app_->topController());
        if (list_) return;
        // No backups row: a plain backup list under the root page, as such a row would open it.
        auto row = PSSpecifier::preferenceSpecifierNamed("Backups", root, "", "", listClass, PSLinkCell, nullptr);
        auto page = root->controllerForSpecifier(row);
        root->pushController(page, false);
        RunLoop::main().runUntilIdle();
        list_ = std::dynamic_pointer_cast<OvPBackupListViewController>(app_->topController());
        if (!list_) throw CommandError(verb_ + ": the backup list did not open");
    }

    std::string verb_;
    std::shared_ptr<SettingsApp> app_;
    std::shared_ptr<OvPBackupListViewController> list_;
};

std::string devicePathOf(const PSSpecifier& row) {
    auto url = Url::URLWithString(row.propertyForKey(OvPBackupListViewController::kFileURLKey).stringValue());
    return url ? url->path() : std::string();
}

void listBackups(const BackupOptions& options) {
    BackupSession session(options, "backup list");
    auto& list = session.list();
    json backups = json::array();
    for (const auto& row : list.specifiers()) {
        if (!row || row->cellType() != PSLinkCell) continue;
        const std::string path = devicePathOf(*row);
        const bool readOnly = !row->propertyForKey(OvPBackupListViewController::kInternalBackupDirectoryKey).boolValue();
        auto picture = DeviceRoot::hostPath(OvPBackupFiles::picturePathForPlistPath(path));
        json entry = json::object();
        entry["name"] = row->name();
        entry["path"] = path;
        entry["readOnly"] = readOnly;
        entry["picture"] = picture && FileSystem::isRegularFile(*picture);
        backups.push_back(entry);
    }
    if (options.json) {
        json out = json::object();
        out["tweak"] = *list.bundleID();
        out["directory"] = list.backupDirectory().value_or("");
        out["restoresDefaults"] = list.defaultsSource().has_value();
        out["backups"] = backups;
        printLine(out.dump(2, ' ', false, json::error_handler_t::replace));
    } else {
        for (const auto& entry : backups) {
            std::string line = entry["name"].get<std::string>() + "\t" + entry["path"].get<std::string>();
            if (entry["readOnly"].get<bool>()) line += "\tread-only";
            printLine(line);
        }
    }
    finishOutput("backup list");
}

void createBackup(const BackupOptions& options) {
    BackupSession session(options, "backup create");
    auto& list = session.list();
    auto stored = OvPBackupFiles::usableName(options.name);
    if (!stored) throw CommandError("backup create: \"" + options.name + "\" cannot be a backup name");
    list.createBackup();
    auto prompt = BackupSession::shownAlert(list);
    if (!prompt || prompt->textFields().empty()) session.failOnAlert(list);
    if (!prompt || prompt->textFields().empty()) throw CommandError("backup create: the page asked for no name");
    prompt->textFields().front()->setText(options.name);
    session.choose(list, "Create Backup");
    session.failOnAlert(list);
    if (!list.specifierForBackupNamed(*stored)) throw CommandError("backup create: the backup did not appear");
    printLine(*stored);
    finishOutput("backup create");
}

void importBackup(const BackupOptions& options) {
    const std::string text = options.text == "-" ? readStandardInput("backup import") : options.text;
    BackupSession session(options, "backup import");
    auto& list = session.list();
    UIPasteboard::generalPasteboard()->setString(text);
    list.importBackupFromPasteboard();
    session.failOnAlert(list);
    if (!list.lastImportedName()) {
        const std::string what = options.text == "-" ? "standard input" : "the share string";
        throw CommandError("backup import: " + what + " is " + list.lastImportFailure() + "; nothing was imported");
    }
    printLine(*list.lastImportedName());
    finishOutput("backup import");
}

void restoreBackup(const BackupOptions& options) {
    BackupSession session(options, "backup restore");
    auto row = session.backupRow(options.name);
    if (!session.app().tapRow(row)) throw CommandError("backup restore: the backup's page did not open");
    auto item = std::dynamic_pointer_cast<OvPBackupItemView>(session.app().topController());
    if (!item) throw CommandError("backup restore: the backup's page did not open");
    item->restore();
    session.choose(*item, "Restore");
    session.failOnAlert(*item);
    session.runDeferredWork(OvPBackupItemView::kRestoreDelay);
    BackupSession::printNotifications();
    finishOutput("backup restore");
}

void deleteBackup(const BackupOptions& options) {
    BackupSession session(options, "backup delete");
    auto& list = session.list();
    auto row = session.backupRow(options.name);
    if (OvPEditableListController::isLocked(row)) {
        throw CommandError("backup delete: \"" + options.name + "\" is a read-only backup of another folder");
    }
    const std::string path = devicePathOf(*row);
    auto table = list.table();
    if (!table || !table->hostDeleteRow(list.indexPathForSpecifier(row))) {
        throw CommandError("backup delete: the list did not let \"" + options.name + "\" be deleted");
    }
    RunLoop::main().runUntilIdle();
    auto host = DeviceRoot::hostPath(path);
    if (!host || FileSystem::entryExists(*host)) throw CommandError("backup delete: " + path + " could not be removed");
    finishOutput("backup delete");
}

void restoreDefaults(const BackupOptions& options) {
    BackupSession session(options, "backup defaults");
    auto& list = session.list();
    if (!list.defaultsSource()) {
        throw CommandError("backup defaults: the backups row of " + options.bundle +
                           " names no defaults (its defaultsPath is missing or leaves the bundle)");
    }
    list.restoreDefaultsAlert();
    session.choose(list, "Restore Defaults");
    session.failOnAlert(list);
    session.runDeferredWork(OvPBackupListViewController::kRestoreDelay);
    BackupSession::printNotifications();
    finishOutput("backup defaults");
}

CLI::App* addCommand(CLI::App* backup, const char* name, const char* description,
                     const std::shared_ptr<BackupOptions>& options) {
    auto* command = backup->add_subcommand(name, description);
    command->add_option("BUNDLE", options->bundle, "preference bundle folder")->required();
    command->add_option("--root", options->root, "device root folder (default: the shared one)");
    return command;
}

const VerbRegistration registration(35, {"backup"}, [](CLI::App& app) {
    auto* backup = app.add_subcommand("backup", "List, create, import, restore and delete a tweak's backups");
    backup->require_subcommand(1);
    auto options = std::make_shared<BackupOptions>();

    auto* list = addCommand(backup, "list", "List the backups the backup list shows", options);
    list->add_flag("--json", options->json, "Print one JSON object");
    list->callback([options] { listBackups(*options); });

    auto* create = addCommand(backup, "create", "Back up the current settings under a name", options);
    create->add_option("NAME", options->name, "backup name")->required();
    create->callback([options] { createBackup(*options); });

    auto* import = addCommand(backup, "import", "Import a share string as \"Import From Pasteboard\" does", options);
    import->add_option("SHARESTRING", options->text, "the share string, or - (the default) for standard input");
    import->callback([options] { importBackup(*options); });

    auto* restore = addCommand(backup, "restore", "Restore a backup over the tweak's settings", options);
    restore->add_option("NAME", options->name, "backup name")->required();
    restore->callback([options] { restoreBackup(*options); });

    auto* remove = addCommand(backup, "delete", "Delete one of the tweak's own backups", options);
    remove->add_option("NAME", options->name, "backup name")->required();
    remove->callback([options] { deleteBackup(*options); });

    auto* defaults = addCommand(backup, "defaults", "Restore the tweak's default settings", options);
    defaults->callback([options] { restoreDefaults(*options); });
});

}  // namespace
}  // namespace ovp::cli
