// A tweak with a backups row, opened in the headless Settings app on a fresh device root with a
// manual clock, for the tests of the backup pages: its preference file, its backup folder, and
// share strings made for it (or for another tweak).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/archive/KeyedArchiver.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/text/Base64.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "src/backup/OvPBackupListViewController.h"
#include "src/backup/OvPShareString.h"
#include "src/core/OvPPreferenceFile.h"
#include "src/util/NSDataCompression.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp::test {

class BackupPagesTest : public CorePageTest {
protected:
    static constexpr const char* kTweak = CoreTestBundle::kIdentifier;
    static constexpr const char* kPosted = "com.example.tweak/restored";

    // Options of the backups row beyond its detail class.
    virtual Dictionary backupRowOptions() {
        return Dictionary{{"defaultsPath", Value("defaults.plist")}, {"PostNotification", Value(kPosted)}};
    }

    void SetUp() override {
        CorePageTest::SetUp();
        preferences = root / "var/mobile/Library/Preferences/com.example.tweak.plist";
        backups = root / "var/mobile/Library/Preferences/OvPreferences/Backups/com.example.tweak";
        Dictionary row{{"cell", Value("PSLinkCell")}, {"label", Value("Backups")},
                       {"detail", Value("OvPBackupListViewController")}};
        for (const auto& [key, value] : backupRowOptions()) row.set(key, value);
        files.addPage("Root", {
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Enabled")}, {"key", Value("enabled")},
                  {"defaults", Value(kTweak)}, {"default", Value(false)}}),
            Value(row),
        });
        files.writePlist("defaults.plist", Dictionary{{"enabled", Value(true)}, {"speed", Value(1)}});
        auto opened = SettingsApp::open(files.path().string());
        ASSERT_TRUE(opened) << opened.error().description;
        app = *opened;
        ASSERT_TRUE(app->tapRow(app->rootPage()->specifiers().back()));
        list = std::dynamic_pointer_cast<OvPBackupListViewController>(app->topController());
        ASSERT_TRUE(list) << "the backups row opens the backup list";
    }

    // The result is dereferenced unchecked, so settings must hold only values that a property list
    // can store.
    static Bytes plistBytes(const Dictionary& settings) {
        return *PropertyList::write(Value(settings), PropertyListFormat::Xml);
    }
    void writeSettings(const Dictionary& settings) {
        std::filesystem::create_directories(preferences.parent_path());
        writeBytes(preferences, plistBytes(settings));
    }
    // An empty folder means the tweak's own backup folder. The name comes without its extension,
    // and the bytes are written as given, so they need not be valid settings.
    void writeBackup(const std::string& name, const Bytes& bytes, const std::filesystem::path& folder = {}) {
        auto where = folder.empty() ? backups : folder;
        std::filesystem::create_directories(where);
        writeBytes(where / (name + ".plist"), bytes);
    }
    // Passing another tweak identifier makes a well-formed string that belongs to a different
    // tweak.
    static std::string shareString(const std::string& name, const Bytes& plist, const std::string& tweak = kTweak) {
        OvPBackupBundle bundle;
        bundle.name = name;
        bundle.bundle = tweak;
        bundle.plist = plist;
        return *OvPShareString::encode(bundle);
    }

    // The share string of any archived root (not only of a well-formed bundle).
    static std::string shareStringOf(const Value& root) {
        // Builds the layers by hand, a keyed archive, then LZFSE, then Base64, so a test can wrap
        // a root that OvPBackupBundle could not express.
        auto archive = KeyedArchiver::archivedDataWithRootObject(root);
        return Base64::encode(*NSDataCompression::compressedDataUsingAlgorithm(*archive, CompressionTypeLZFSE));
    }

    // The names of the rows of the list, in order.
    std::vector<std::string> rowNames() {
        std::vector<std::string> names;
        for (const auto& row : list->specifiers()) names.push_back(row->name());
        return names;
    }
    // The alert a page shows now, if any (the topmost presentation).
    static std::shared_ptr<UIAlertController> shownAlert(UIViewController& page) {
        // An alert may be presented on top of another presented controller, so the chain is
        // followed to its end. The cast gives null when nothing is presented or the topmost
        // controller is not an alert.
        std::shared_ptr<UIViewController> shown = page.presentedViewController();
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return std::dynamic_pointer_cast<UIAlertController>(shown);
    }
    // Accepts null: no alert and an alert without a message both read as an empty string, so a
    // failed comparison shows up as a test failure and not a crash.
    static std::string messageOf(const std::shared_ptr<UIAlertController>& alert) {
        return alert && alert->message() ? *alert->message() : std::string();
    }

    std::filesystem::path preferences;
    std::filesystem::path backups;
    std::shared_ptr<SettingsApp> app;
    std::shared_ptr<OvPBackupListViewController> list;
};

}  // namespace ovp::test
