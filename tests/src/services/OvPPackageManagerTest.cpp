// OvPPackageManager: the installed version from the package tool's status output (the
// first "Version: " line, nothing for a package without its files), the version order, the
// kinds of failure of the remote version file against a local server, and the update
// alert's texts, button and link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/net/UrlError.h"
#include "platform/foundation/process/LaunchPathMap.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/ui/app/UIApplication.h"
#include "src/services/OvPPackageManager.h"
#include "src/services/OvPServiceSettings.h"
#include "tests/support/PackageDatabase.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Checks OvPPackageManager from its pure parts up to the finished alert: comparing versions,
// reading the package tool's output, fetching a property list from a local scripted server, and
// building an alert from both. Device root, package database, service settings and shared
// application are process-wide, so the fixture sets or resets them around each test. A test
// scripts a reply for a path, passes url(path) to the manager, and reads the check result or the
// alert. Links are checked by running the button's handler and looking at what the shared
// application was asked to open.
class OvPPackageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceRoot::setRoot(folder_ / "device");
        test::installPackageDatabase("device.status");
        UIApplication::resetSharedApplication();
    }
    void TearDown() override {
        // Tests that shorten the timeout or the reply limit rely on this to leave the next test
        // with the usual settings.
        OvPServiceSettings::reset();
        UIApplication::resetSharedApplication();
    }

    std::string url(const std::string& path) const { return server_.url(path); }
    // The titles of an alert's actions, in order.
    static std::vector<std::string> titles(const UIAlertController& alert) {
        std::vector<std::string> out;
        for (const auto& action : alert.actions()) out.push_back(action->title().value_or(""));
        return out;
    }
    // What the update button opens.
    static std::string linkOf(const UIAlertController& alert) {
        // OK is the first action and the update button the second, so an alert with fewer than two
        // actions has no link to follow.
        if (alert.actions().size() < 2) return "";
        // Running the handler stands for a tap. The application records the opened address, and
        // the last record is the one wanted.
        alert.actions()[1]->runHandler();
        const auto& opened = UIApplication::sharedApplication()->openedURLs();
        return opened.empty() ? "" : opened.back().url.absoluteString();
    }

    test::TemporaryFolder folder_;
    test::ScriptedHttpServer server_;
};

TEST_F(OvPPackageManagerTest, VersionOrder) {
    struct Case { const char* published; const char* installed; bool newer; };
    // Parts are compared as numbers: 1.10 is over 1.9 because 10 is more than 9, though as text it
    // would sort lower. The same holds after the dash, where 1.4-10 is over 1.4-9. A version
    // without a dash part is not newer than the same one with it, leading zeros do not count, so
    // 1.02 equals 1.2, and equal versions are no update.
    const Case cases[] = {
        {"1.10", "1.9", true},   {"1.9", "1.10", false}, {"2.0", "1.9.9", true},   {"1.0.1", "1.0", true},
        {"1.0", "1.0.1", false}, {"1.2", "1.2", false},  {"1.4-2", "1.4-1", true}, {"1.4-10", "1.4-9", true},
        {"1.4", "1.4-2", false}, {"1.02", "1.2", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OvPPackageManager::isNewerVersion(c.published, c.installed), c.newer)
            << c.published << " over " << c.installed;
    }
}

TEST_F(OvPPackageManagerTest, InstalledVersionIsTheFirstVersionLine) {
    struct Case { std::string output; std::optional<std::string> version; };
    // The label must stand at the start of a line, so neither "Config-Version: 1.3" nor the
    // indented " Version: 9.9 soon" counts. A carriage return is not part of the version. A
    // deinstalled package gives nothing although its Version line is still there, while output
    // without a Status line is accepted. An empty version is the same as none.
    const Case cases[] = {
        {"Package: a.b\nStatus: install ok installed\nVersion: 1.4-2\n", "1.4-2"},
        {"Version: 1.4-2\nConfig-Version: 1.3\nDescription: x\n Version: 9.9 soon\n", "1.4-2"},
        {"Config-Version: 1.3\nDescription: x\n Version: 9.9 soon\n", std::nullopt},
        {"Version: 2.0\r\nVersion: 3.0\r\n", "2.0"},
        {"Status: deinstall ok config-files\nVersion: 2.1\n", std::nullopt},
        {"dpkg-query: package 'x' is not installed and no information is available\n", std::nullopt},
        {"Version: \n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OvPPackageManager::versionFromStatusOutput(c.output), c.version) << c.output;
    }
}

TEST_F(OvPPackageManagerTest, InstalledVersionThroughThePackageTool) {
    struct Case { const char* package; std::optional<std::string> version; };
    // These go through the tool and the installed test database, not through prepared text. An
    // unknown package and an empty identifier both give no version.
    const Case cases[] = {
        {"com.example.dockcolor", "1.4-2"},   {"com.example.heldtweak", "0.9"},
        {"com.example.oldtweak", std::nullopt}, {"org.coolstar.purged", std::nullopt},
        {"com.example.unknown", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(OvPPackageManager::packageVersionForBundleID(c.package), c.version) << c.package;
}

TEST_F(OvPPackageManagerTest, AnIdentifierThatReadsAsAnOptionIsNotAsked) {
    // A tool that would answer anything: the identifier must not reach it as an option.
    const auto tool = folder_ / "answers-anything";
    // The script ignores its arguments and prints a version whatever it is asked, so a result of
    // nullopt below means that its answer was never used.
    test::writeText(tool, "#!/bin/sh\necho 'Version: 6.6.6'\n");
    // A script needs its execute bit to be started as a program.
    std::filesystem::permissions(tool, std::filesystem::perms(0755));
    LaunchPathMap::map("/usr/bin/dpkg", tool);
    // This first call shows that the mapped script is really reached. Without it, the empty
    // results below could just as well come from a tool that did not start.
    EXPECT_EQ(OvPPackageManager::packageVersionForBundleID("com.example.dockcolor"), "6.6.6");
    for (const char* option : {"--admindir=/elsewhere", "-l", "-"}) {
        EXPECT_EQ(OvPPackageManager::packageVersionForBundleID(option), std::nullopt) << option;
    }
    // TearDown does not touch the launch path map, so the mapping is undone here.
    LaunchPathMap::reset();
}

TEST_F(OvPPackageManagerTest, RemoteFileFailuresAreNoUpdate) {
    OvPServiceSettings settings;
    // The short timeout keeps the held /slow request from stalling the test, since it ends after
    // half a second.
    settings.requestTimeout = 0.5;
    settings.maximumReplySize = 1024;
    OvPServiceSettings::setCurrent(settings);
    server_.reply("/html", 200, "<html>not a property list</html>", "text/html");
    // This is a well-formed property list, but its root is an array where a dictionary is needed,
    // so it counts as corrupt.
    server_.reply("/array", 200, "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>9</string></array></plist>");
    // The list is valid and its version enormous, so without the limit of 1024 bytes it would pass
    // for an update. The 4096 zeros alone exceed that limit.
    server_.reply("/large", 200, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Version</key><string>9" +
                                     std::string(4096, '0') + "</string></dict></plist>");
    server_.reply("/error", 500, "");
    server_.hold("/slow");
    struct Case { std::string url; int64_t code; };
    const Case cases[] = {
        {url("/missing"), NSURLErrorBadServerResponse},
        {url("/error"), NSURLErrorBadServerResponse},
        {url("/html"), kPropertyListReadCorruptError},
        {url("/array"), kPropertyListReadCorruptError},
        {url("/large"), NSURLErrorDataLengthExceedsMaximum},
        {url("/slow"), NSURLErrorTimedOut},
        {"http://127.0.0.1:1/version.plist", NSURLErrorCannotConnectToHost},
        {"file:///etc/passwd", NSURLErrorUnsupportedURL},
        {"not a url", NSURLErrorUnsupportedURL},
    };
    for (const auto& c : cases) {
        auto check = OvPPackageManager::checkForUpdate("com.example.dockcolor", c.url);
        ASSERT_FALSE(check) << c.url;
        EXPECT_EQ(check.error().code, c.code) << c.url << ": " << check.error().description;
        // The yes-or-no form has no place for an error, so each of these failures must come out as
        // no update.
        EXPECT_FALSE(OvPPackageManager::updateAvailableForBundleID("com.example.dockcolor", c.url));
    }
}

TEST_F(OvPPackageManagerTest, UpdateCheckComparesPublishedWithInstalled) {
    server_.replyPlist("/newer", "<key>Version</key><string>1.10</string>");
    server_.replyPlist("/same", "<key>Version</key><string>1.4-2</string>");
    // The version is an integer here, not text, so it is treated as not published, although 9
    // would be above 1.4-2.
    server_.replyPlist("/number", "<key>Version</key><integer>9</integer>");
    server_.replyPlist("/none", "<key>MessageTitle</key><string>x</string>");
    using Check = OvPPackageManager::UpdateCheck;
    struct Case { const char* package; std::string path; Check expected; };
    // An update needs both sides. 1.10 against 1.4-2 is one, because 10 is more than 4. A package
    // that is not installed has no update even when a version is published, and a file without a
    // usable version leaves the published side empty.
    const Case cases[] = {
        {"com.example.dockcolor", "/newer", {"1.4-2", "1.10", true}},
        {"com.example.dockcolor", "/same", {"1.4-2", "1.4-2", false}},
        {"com.example.dockcolor", "/number", {"1.4-2", std::nullopt, false}},
        {"com.example.dockcolor", "/none", {"1.4-2", std::nullopt, false}},
        {"com.example.oldtweak", "/newer", {std::nullopt, "1.10", false}},
        {"com.example.unknown", "/newer", {std::nullopt, "1.10", false}},
    };
    for (const auto& c : cases) {
        auto check = OvPPackageManager::checkForUpdate(c.package, url(c.path));
        // A readable file without a version is still a successful check, with nothing published.
        // Errors are kept for files that could not be fetched or read.
        ASSERT_TRUE(check) << check.error().description;
        EXPECT_EQ(check->installed, c.expected.installed) << c.package << c.path;
        EXPECT_EQ(check->published, c.expected.published) << c.package << c.path;
        EXPECT_EQ(check->update, c.expected.update) << c.package << c.path;
        // This asks the server a second time for the same path, so a scripted reply has to serve
        // more than one request.
        EXPECT_EQ(OvPPackageManager::updateAvailableForBundleID(c.package, url(c.path)), c.expected.update);
    }
}

TEST_F(OvPPackageManagerTest, AlertWithOnlyAVersionHasTheDefaults) {
    server_.replyPlist("/v", "<key>Version</key><string>2.0</string>");
    auto alert = OvPPackageManager::versionAlertForBundleIdentifer("com.example.dockcolor", url("/v"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Update Available");
    EXPECT_EQ(alert->message(), "A new version is available");
    EXPECT_EQ(titles(*alert), (std::vector<std::string>{"OK", "Update Now"}));
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::Cancel);
    // The file gives no address, so the button falls back to the package manager's list of
    // changes.
    EXPECT_EQ(linkOf(*alert), "cydia://changes");
}

TEST_F(OvPPackageManagerTest, AlertWithoutAnUpdateHasOnlyOK) {
    server_.replyPlist("/none", "<key>MessageTitle</key><string>Hello</string>");
    server_.replyPlist("/v", "<key>Version</key><string>2.0</string>");
    struct Case { const char* package; std::string url; const char* title; };
    // The alert is made in all three cases, even when the file cannot be fetched, but without an
    // update it offers nothing to open. Texts from the file are still used when there is no
    // update, as "Hello" shows.
    const Case cases[] = {
        {"com.example.dockcolor", url("/none"), "Hello"},
        {"com.example.oldtweak", url("/v"), "Update Available"},
        {"com.example.dockcolor", url("/missing"), "Update Available"},
    };
    for (const auto& c : cases) {
        auto alert = OvPPackageManager::versionAlertForBundleIdentifer(c.package, c.url);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(titles(*alert), std::vector<std::string>{"OK"}) << c.package << " " << c.url;
    }
}

TEST_F(OvPPackageManagerTest, UpdateButtonIsTitledAndOpensOnlySafeLinks) {
    struct Case { std::string extra; std::string button; std::string link; };
    const Case cases[] = {
        {"<key>MessageInfoAppURL</key><string>https://example.com/tweak</string>", "Update Now", "https://example.com/tweak"},
        {"<key>MessageInfoAppURL</key><string>cydia://package/com.example.dockcolor</string>"
         "<key>MessageButtonTitle</key><string>Get 2.0</string>",
         "Get 2.0", "cydia://package/com.example.dockcolor"},
        {"<key>MessageInfoAppURL</key><string>javascript:alert(1)</string>", "Update Now", "cydia://changes"},
        {"<key>MessageInfoAppURL</key><string>file:///etc/passwd</string>", "Update Now", "cydia://changes"},
        {"<key>MessageInfoAppURL</key><string>prefs:root=General</string>", "Update Now", "cydia://changes"},
        {"<key>MessageInfoAppURL</key><integer>3</integer><key>MessageButtonTitle</key><string></string>",
         "Update Now", "cydia://changes"},
    };
    for (const auto& c : cases) {
        // A fresh application has no opened addresses, so linkOf cannot return the link of the
        // case before.
        UIApplication::resetSharedApplication();
        // The same path is scripted anew in each turn, with a version above the installed 1.4-2 so
        // that the update button is there.
        server_.replyPlist("/v", "<key>Version</key><string>2.0</string>" + c.extra);
        auto alert = OvPPackageManager::versionAlertForBundleIdentifer("com.example.dockcolor", url("/v"));
        // The count is asserted first, because the lines below index the second action directly.
        ASSERT_EQ(alert->actions().size(), 2u) << c.extra;
        EXPECT_EQ(alert->actions()[1]->title(), c.button) << c.extra;
        EXPECT_EQ(alert->actions()[1]->style(), UIAlertActionStyle::Default);
        EXPECT_EQ(linkOf(*alert), c.link) << c.extra;
    }
}

TEST_F(OvPPackageManagerTest, AlertTextsComeFromTheFile) {
    // The update itself comes from the version, and the two message keys change just the texts
    // shown.
    server_.replyPlist("/v", "<key>Version</key><string>2.0</string><key>MessageTitle</key><string>DockColor 2</string>"
                             "<key>MessageBody</key><string>Gradients!</string>");
    auto alert = OvPPackageManager::versionAlertForBundleIdentifer("com.example.dockcolor", url("/v"));
    EXPECT_EQ(alert->title(), "DockColor 2");
    EXPECT_EQ(alert->message(), "Gradients!");
    EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyle::Alert);
}

}  // namespace
}  // namespace ovp
