// OvPDeviceInformationManager: the device block from the platform's device settings, and
// the two package lists made by the package tool built with the project from fixture
// databases: the condensed list's filters and line feeds, and a full list that survives a
// description in another encoding.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/process/LaunchPathMap.h"
#include "platform/ui/app/UIDevice.h"
#include "src/services/OvPDeviceInformationManager.h"
#include "tests/support/PackageDatabase.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Compares device and package reports with expected text, exactly where the format is fixed and by
// fragments where the package tool sets the layout. The rule of 27 em dashes and the header built
// from it are shared by the expected strings. Some tests hand text straight to the filter or the
// byte replacement; others install a fixture database and let the package tool produce the list.
// The current device and the launch path map are process-wide, so TearDown resets them after each
// test.
const std::string kRule = [] {
    std::string rule;
    for (int i = 0; i < 27; ++i) rule += "\u2014";
    return rule;
}();
// Has to stay below kRule: globals in one source file are initialised from top to bottom, and this
// one copies it. The three line feeds at the end leave two blank lines before the first package.
const std::string kHeader = kRule +
                            "\nThis condensed package list strips out all of the default packages and extra "
                            "information from the package list.\n" +
                            kRule + "\n\n\n";

class OvPDeviceInformationManagerTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceRoot::setRoot(folder_ / "device"); }
    // Runs even when an assertion has ended the test early, so a changed model or a mapped tool
    // path does not reach the next test.
    void TearDown() override {
        UIDevice::resetCurrentDevice();
        LaunchPathMap::reset();
    }
    test::TemporaryFolder folder_;
};

TEST_F(OvPDeviceInformationManagerTest, DeviceBlockIsSevenLinesFromTheDeviceSettings) {
    UIDevice::currentDevice()->setMachineIdentifier("iPhone10,6");
    UIDevice::currentDevice()->setSystemVersion("11.1.2");
    // The seven lines are rule, title, rule, name, model, version and rule. Only the last ends in
    // a carriage return and line feed; the others end in a line feed alone.
    EXPECT_EQ(OvPDeviceInformationManager::deviceInformationString(),
              kRule + "\n\u2014Device Information\u2014\n" + kRule +
                  "\n\u2014Device Name: iPhone X\u2014\n\u2014Device Model: iPhone10,6\u2014\n"
                  "\u2014Software Version: 11.1.2\u2014\n" +
                  kRule + "\r\n");
}

// Names are matched to the letter: iPad6,8 and iPad6,7 differ by one space, and a lower-case
// iphone10,6 is unknown. An identifier without a name prints (null).
TEST_F(OvPDeviceInformationManagerTest, ModelNamesAreExact) {
    struct Case { const char* machine; const char* nameLine; };
    const Case cases[] = {
        {"iPad6,8", "\u2014Device Name: iPad Pro(12.9)\u2014\n"},
        {"iPad6,7", "\u2014Device Name: iPad Pro (12.9)\u2014\n"},
        {"x86_64", "\u2014Device Name: Simulator\u2014\n"},
        {"iPod7,1", "\u2014Device Name: iPod Touch\u2014\n"},
        {"iPhone11,2", "\u2014Device Name: (null)\u2014\n"},
        {"iphone10,6", "\u2014Device Name: (null)\u2014\n"},
    };
    for (const auto& c : cases) {
        UIDevice::currentDevice()->setMachineIdentifier(c.machine);
        const std::string block = OvPDeviceInformationManager::deviceInformationString();
        EXPECT_NE(block.find(c.nameLine), std::string::npos) << c.machine;
        // The model line repeats the identifier as it was set, even when no name is known for it.
        EXPECT_NE(block.find(std::string("\u2014Device Model: ") + c.machine + "\u2014\n"), std::string::npos);
    }
}

TEST_F(OvPDeviceInformationManagerTest, CondensedListFiltersSelectionLines) {
    struct Case { std::string selections; std::string list; };
    // For a kept package the word install goes together with one tab before it, so five tabs
    // become four. A held package keeps its tabs and the word hold. A deinstall line is dropped
    // although it contains install. Both a carriage return with line feed and a missing final line
    // end come out as one line feed.
    const Case cases[] = {
        {"", ""},
        {"com.a.tweak\t\tinstall\n", "com.a.tweak\t\n"},
        {"com.a.tweak\t\t\t\t\tinstall\n", "com.a.tweak\t\t\t\t\n"},
        {"nodot\t\t\t\t\t\tinstall\n", ""},
        {"com.gsc.tweak\t\t\t\tinstall\n", ""},
        {"cy+cpu.arm\t\t\t\t\tinstall\n", ""},
        {"sh.profile.d\t\t\t\t\tinstall\n", ""},
        {"com.removed\t\t\t\t\tdeinstall\n", ""},
        {"lib.x:iphoneos-arm64\t\t\t\tinstall\n", ""},
        // A held package still ends its line.
        {"com.held\t\t\t\t\thold\ncom.next\t\t\t\t\tinstall\n", "com.held\t\t\t\t\thold\ncom.next\t\t\t\t\n"},
        {"com.a\t\t\t\t\t\tinstall\r\ncom.b\t\t\t\t\t\tinstall", "com.a\t\t\t\t\t\ncom.b\t\t\t\t\t\n"},
    };
    for (const auto& c : cases) {
        // The header is expected in every case, also when no package is left.
        EXPECT_EQ(OvPDeviceInformationManager::condensedPackageList(c.selections), kHeader + c.list) << c.selections;
    }
}

TEST_F(OvPDeviceInformationManagerTest, CondensedListOfADevice) {
    test::installPackageDatabase("device.status");
    // The tool pads names with tabs up to column 48: the 34-character name takes two and the
    // 21-character ones four. Installed lines then lose one, leaving one and three, while the held
    // line keeps all four.
    EXPECT_EQ(OvPDeviceInformationManager::devicePackageListCondensed(),
              kHeader +
                  "com.example.averyverylongtweakname\t\n"
                  "com.example.dockcolor\t\t\t\n"
                  "com.example.heldtweak\t\t\t\thold\n");
}

TEST_F(OvPDeviceInformationManagerTest, EmptyDatabaseGivesTheHeaderAlone) {
    test::installPackageDatabase("empty.status");
    EXPECT_EQ(OvPDeviceInformationManager::devicePackageListCondensed(), kHeader);
    auto full = OvPDeviceInformationManager::devicePackageList();
    ASSERT_TRUE(full);
    // The tool's listing opens with its legend even when there are no packages, so an empty
    // database still gives a list and not a missing one.
    EXPECT_EQ(full->rfind("Desired=", 0), 0u);
    // The leading line feed ties the search to the start of a line, where an installed package has
    // its status letters.
    EXPECT_EQ(full->find("\nii "), std::string::npos);
}

TEST_F(OvPDeviceInformationManagerTest, FullListIsTheToolsListing) {
    test::installPackageDatabase("device.status");
    auto full = OvPDeviceInformationManager::devicePackageList();
    ASSERT_TRUE(full);
    EXPECT_NE(full->find("\nii  com.example.dockcolor              1.4-2       iphoneos-arm colours for the dock\n"),
              std::string::npos)
        << *full;
    // The first letter is the wanted state and the second the actual one: hi is installed and
    // held, rc is removed with its configuration files left behind. A purged package is not listed
    // at all.
    EXPECT_NE(full->find("\nhi  com.example.heldtweak "), std::string::npos);
    EXPECT_NE(full->find("\nrc  com.example.oldtweak "), std::string::npos);
    EXPECT_EQ(full->find("org.coolstar.purged"), std::string::npos);
}

TEST_F(OvPDeviceInformationManagerTest, FullListSurvivesADescriptionThatIsNotUtf8) {
    test::installPackageDatabase("latin1.status");
    auto full = OvPDeviceInformationManager::devicePackageList();
    ASSERT_TRUE(full);
    // In Latin-1 each accented letter is a single byte that is not valid UTF-8 here, so each gives
    // one replacement character and the text around it survives.
    EXPECT_NE(full->find("caf\uFFFD cr\uFFFDme, written in Latin-1\n"), std::string::npos) << *full;
    EXPECT_NE(full->find("com.example.plain"), std::string::npos);
}

TEST_F(OvPDeviceInformationManagerTest, MissingToolGivesNoListAndABareHeader) {
    // Points the tool's path at a file that does not exist, so it cannot be started.
    LaunchPathMap::map("/usr/bin/dpkg", folder_ / "no-such-tool");
    test::installPackageDatabase("device.status");
    EXPECT_FALSE(OvPDeviceInformationManager::devicePackageList());
    // The same text as for an empty database: only the full list, which is absent here, tells a
    // missing tool from a device without packages.
    EXPECT_EQ(OvPDeviceInformationManager::devicePackageListCondensed(), kHeader);
}

TEST_F(OvPDeviceInformationManagerTest, InvalidBytesAreReplacedOneByOne) {
    // E2 82 is the start of a three-byte euro sign, and each of the two bytes gets its own
    // replacement, while the complete sign at the end is kept. The literal is split because b and
    // c are hex digits and would otherwise be read as part of the escapes.
    EXPECT_EQ(OvPDeviceInformationManager::textWithReplacedInvalidBytes("a\xff" "b\xe2\x82" "c\u20ac"),
              "a\uFFFDb\uFFFD\uFFFDc\u20ac");
}

TEST_F(OvPDeviceInformationManagerTest, CondensedListIsReachableByName) {
    test::installPackageDatabase("device.status");
    // Looks the class up by its string name, as a caller without the header would, and expects the
    // same text as the direct call.
    Class* manager = Class::named("OvPDeviceInformationManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->performSelector("devicePackageListCondensed").stringValue(),
              OvPDeviceInformationManager::devicePackageListCondensed());
}

}  // namespace
}  // namespace ovp
