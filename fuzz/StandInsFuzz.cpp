// Fuzz target: a stand-in file (`--standins FILE`), any bytes as the file. The reader refuses
// what is not a stand-in file with an error naming the file; a file it accepts answers, on a
// small bundle's pages, for the bundle's data sources, getter and actions without fault: the
// selectors it names answer what their `returns` says, the rest keep the app's fallbacks.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/FuzzTemporaryFiles.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/app/BundleStandIns.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/ui/host/UIHost.h"

namespace {

namespace fs = std::filesystem;

// A bundle whose rows need its own code: a list's data sources, a getter, actions that show
// an alert, open an address and push a page, and one action no file names.
const fs::path& folder() {
    static const fs::path made = [] {
        const fs::path& base = ovp::fuzz::temporaryFolder("standins");
        ovp::fuzz::writeFile(base / "Own.bundle/Info.plist",
                             "{ CFBundleIdentifier = com.test.own; CFBundleExecutable = Own; "
                             "NSPrincipalClass = OwnRootController; }");
        ovp::fuzz::writeFile(base / "Own.bundle/Root.plist",
                             "{ title = Own; items = ("
                             " { cell = PSLinkListCell; label = Theme; key = theme; defaults = com.test.own;"
                             "   default = dark; detail = PSListItemsController;"
                             "   titlesDataSource = \"themeTitles:\"; valuesDataSource = themeValues; },"
                             " { cell = PSTitleValueCell; label = Version; get = \"versionOf:\"; },"
                             " { cell = PSButtonCell; label = About; action = \"showAbout:\"; },"
                             " { cell = PSButtonCell; label = Site; action = openSite; },"
                             " { cell = PSButtonCell; label = Help; action = \"showHelp:\"; },"
                             " { cell = PSButtonCell; label = Unknown; action = \"notInTheFile:\"; } ); }");
        ovp::fuzz::writeFile(base / "Own.bundle/Help.plist",
                             "{ title = Help; items = ( { cell = PSStaticTextCell; label = Read; } ); }");
        fs::create_directories(base / "root");
        ovp::DeviceRoot::setRoot((base / "root").string());
        ovp::Bundle::setPreferredLanguages({"en"});
        return base;
    }();
    return made;
}

void exercise(const std::string& file, const ovp::BundleStandIns& standIns) {
    ovp::SettingsApp::Options options;
    options.standInsFile = file;
    auto opened = ovp::SettingsApp::open((folder() / "Own.bundle").string(), options);
    if (!opened) __builtin_trap();  // the file read above; the bundle is fixed
    auto app = *opened;
    auto root = app->rootPage();
    if (!root) __builtin_trap();
    for (const std::string& selector : standIns.selectors()) {
        if (!standIns.answers(selector)) __builtin_trap();
        (void)root->performSelector(selector);
        ovp::RunLoop::main().runUntilIdle();
        if (auto shown = root->presentedViewController()) shown->dismissViewControllerAnimated(false);
    }
    const auto rows = root->specifiers();
    for (const auto& row : rows) {
        (void)row->performGetter();
        for (const ovp::Value& value : row->values()) (void)row->titleForValue(value);
        if (row->cellType() != ovp::PSButtonCell && row->cellType() != ovp::PSLinkListCell) continue;
        app->tapRow(row);
        ovp::RunLoop::main().runUntilIdle();
        if (auto top = app->topController(); top && top->presentedViewController())
            top->presentedViewController()->dismissViewControllerAnimated(false);
        while (app->goBack()) ovp::RunLoop::main().runUntilIdle();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = (folder() / "standins.plist").string();
    ovp::fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    auto standIns = ovp::BundleStandIns::read(file);
    if (!standIns) {
        if (standIns.error().description.rfind("stand-ins " + file, 0) != 0) __builtin_trap();
        return 0;
    }
    ovp::UIHost::reset();
    ovp::RunLoop::main().reset(std::make_shared<ovp::ManualClock>());
    exercise(file, *standIns);
    ovp::UIHost::reset();
    ovp::RunLoop::main().reset(nullptr);
    return 0;
}
