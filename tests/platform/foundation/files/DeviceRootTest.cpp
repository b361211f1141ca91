// DeviceRoot: how device paths map under the root, "/User" as "/var/mobile", and the paths
// that are refused because they would lead outside the root ("..", links out, loops).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// Each fixture test gets a folder "root" inside a temporary folder and installs it as DeviceRoot's
// root, so whatever lies beside "root" counts as outside. The tests then pass device paths to
// `hostPath` and compare the host path or the error code, after planting links or an overlay where
// the answer depends on them. The root is static state, which is why SetUp sets it again before
// each fixture test. The last test works without the fixture and checks only how the default root
// follows the environment.
class DeviceRootTest : public ::testing::Test {
protected:
    // The folder must exist before the test body runs: one test calls `fs::canonical` on it, which
    // throws for a missing path.
    void SetUp() override {
        fs::create_directories(folder_.path() / "root");
        DeviceRoot::setRoot(folder_.path() / "root");
    }
    // Built from the temporary folder and not read back from DeviceRoot, so the expected paths do
    // not depend on the code under test.
    fs::path root() const { return folder_.path() / "root"; }

    test::TemporaryFolder folder_;
};

// Nothing exists below the root here, so the mapping has to work for missing files. "/User" is
// replaced before ".." applies: "/User/../x" becomes "/var/mobile/../x", then "/var/x". Only a
// whole first component counts, so "/Users/x" and "/a/User" keep their names.
TEST_F(DeviceRootTest, MapsDevicePathsUnderTheRoot) {
    struct Case { std::string device; std::string host; };
    const Case cases[] = {
        {"/User/Library/Preferences/x.plist", "var/mobile/Library/Preferences/x.plist"},
        {"/var/mobile/Library/Preferences/x.plist", "var/mobile/Library/Preferences/x.plist"},
        {"/User", "var/mobile"},
        {"/User/../x", "var/x"},  // "/User" is a link to "/var/mobile" on a device
        {"/Users/x", "Users/x"},
        {"/a/User", "a/User"},
        {"/tmp/cydia.log", "tmp/cydia.log"},
        {"/usr/bin/dpkg", "usr/bin/dpkg"},
        {"//a/./b//", "a/b"},
        {"/a/b/../c", "a/c"},
        {"/a/..", ""},
        {"/", ""},
    };
    for (const auto& c : cases) {
        auto mapped = DeviceRoot::hostPath(c.device);
        ASSERT_TRUE(mapped) << c.device << ": " << mapped.error().description;
        // An empty `host` means the root itself. `root() / ""` would end in a separator and
        // compare unequal to `root()`.
        EXPECT_EQ(*mapped, c.host.empty() ? root() : root() / c.host) << c.device;
    }
    EXPECT_EQ(DeviceRoot::root(), root());
}

// Malformed text gives EINVAL, climbing above the root EACCES; "/.." is not clamped to "/" as a
// file system would do. In "/User/../../../etc" the first name stands for two components, var and
// mobile, so the third ".." is the one that leaves. The explicit length 4 keeps the embedded NUL
// in the string.
TEST_F(DeviceRootTest, RefusesPathsThatAreNotAbsoluteOrClimbOut) {
    struct Case { std::string device; int code; };
    const Case cases[] = {
        {"", EINVAL},
        {"relative/x.plist", EINVAL},
        {std::string("/a\0b", 4), EINVAL},
        {"/..", EACCES},
        {"/a/../../etc/passwd", EACCES},
        {"/User/../../../etc", EACCES},
    };
    for (const auto& c : cases) {
        auto mapped = DeviceRoot::hostPath(c.device);
        ASSERT_FALSE(mapped) << c.device;
        EXPECT_EQ(mapped.error().domain, kPOSIXErrorDomain);
        EXPECT_EQ(mapped.error().code, c.code) << c.device;
        EXPECT_NE(mapped.error().description.find("device path"), std::string::npos);
    }
}

TEST_F(DeviceRootTest, FollowsLinksAndRefusesThoseLeadingOutside) {
    fs::create_directories(root() / "a");
    fs::create_directories(root() / "b");
    fs::create_directories(folder_.path() / "outside");
    // An absolute link target is a path of the host, not of the device: this one leaves the root,
    // while `absoluteIn` below is accepted because its target lies under the root's real path.
    fs::create_symlink("/etc", root() / "a" / "absoluteOut");
    // Relative targets start at the folder holding the link: from root/a, two steps up reach the
    // temporary folder, beside the root.
    fs::create_symlink("../../outside", root() / "a" / "relativeOut");
    // The target does not exist, so a check that resolves only existing files would let this link
    // pass.
    fs::create_symlink(folder_.path() / "outside" / "missing", root() / "a" / "danglingOut");
    fs::create_symlink("../b", root() / "a" / "relativeIn");
    fs::create_symlink(fs::canonical(root()) / "b", root() / "a" / "absoluteIn");
    // Each link names the other, so following them never ends and has to be reported as ELOOP.
    fs::create_symlink("loop2", root() / "loop1");
    fs::create_symlink("loop1", root() / "loop2");

    struct Case { std::string device; std::optional<int> refusal; };
    const Case cases[] = {
        {"/a/absoluteOut", EACCES},
        {"/a/absoluteOut/passwd", EACCES},
        {"/a/relativeOut/x", EACCES},
        {"/a/danglingOut", EACCES},  // writing there would create a file outside
        {"/a/relativeIn/x.plist", std::nullopt},
        {"/a/absoluteIn/x.plist", std::nullopt},
        {"/a/relativeOut/../x", std::nullopt},  // ".." applies to the text first
        {"/loop1/x", ELOOP},
    };
    for (const auto& c : cases) {
        auto mapped = DeviceRoot::hostPath(c.device);
        if (c.refusal) {
            ASSERT_FALSE(mapped) << c.device;
            EXPECT_EQ(mapped.error().code, *c.refusal) << c.device;
        } else {
            ASSERT_TRUE(mapped) << c.device << ": " << mapped.error().description;
        }
    }
    // An accepted path keeps its link: the caller works on the path as the device names it.
    EXPECT_EQ(*DeviceRoot::hostPath("/a/relativeIn/x.plist"), root() / "a" / "relativeIn" / "x.plist");
}

// Confinement has to compare resolved paths on both sides: "/a/x" really lies under "root", not
// under the name "rootLink". The result still uses the root as it was given, less its trailing
// slash. From root/a the link "up" climbs past the root and the temporary folder to the parent of
// both.
TEST_F(DeviceRootTest, RootReachedThroughALinkStillConfines) {
    fs::create_symlink(root(), folder_.path() / "rootLink");
    DeviceRoot::setRoot(folder_.path() / "rootLink/");
    fs::create_directories(root() / "a");
    fs::create_symlink("../../..", root() / "a" / "up");
    EXPECT_TRUE(DeviceRoot::hostPath("/a/x"));
    EXPECT_EQ(*DeviceRoot::hostPath("/a/x"), folder_.path() / "rootLink" / "a" / "x");
    EXPECT_FALSE(DeviceRoot::hostPath("/a/up/x"));
}

// The overlay's device path is normalised when set, so "/./" and the final slash do not matter.
// Lookups match whole components after ".." is applied: "X.bundlee" and "X.bundle/../Y.bundle"
// both fall to the root.
TEST_F(DeviceRootTest, AnOverlayServesItsFolderAndNothingElse) {
    const fs::path aside = folder_.path() / "aside";
    fs::create_directories(aside / "sub");
    // Leads from aside/sub to the folder containing `aside`, one level outside the overlay.
    fs::create_symlink("../..", aside / "sub" / "up");
    ASSERT_TRUE(DeviceRoot::setOverlay("/Library/PreferenceBundles/./X.bundle/", aside));
    struct Case { std::string device; std::optional<fs::path> host; };
    const Case cases[] = {
        {"/Library/PreferenceBundles/X.bundle", aside},
        {"/Library/PreferenceBundles/X.bundle/icon.png", aside / "icon.png"},
        {"/Library/PreferenceBundles//X.bundle/sub/../a.gif", aside / "a.gif"},
        {"/Library/PreferenceBundles/X.bundle/../Y.bundle/a.gif", root() / "Library/PreferenceBundles/Y.bundle/a.gif"},
        {"/Library/PreferenceBundles/X.bundlee/a.gif", root() / "Library/PreferenceBundles/X.bundlee/a.gif"},
        {"/Library/PreferenceBundles", root() / "Library/PreferenceBundles"},
        {"/Library/PreferenceBundles/X.bundle/sub/up/x", std::nullopt},  // a link out of the overlay
    };
    for (const Case& c : cases) {
        auto mapped = DeviceRoot::hostPath(c.device);
        if (!c.host) {
            ASSERT_FALSE(mapped) << c.device;
            EXPECT_EQ(mapped.error().code, EACCES) << c.device;
        } else {
            ASSERT_TRUE(mapped) << c.device << ": " << mapped.error().description;
            EXPECT_EQ(*mapped, *c.host) << c.device;
        }
    }
    // An overlay's device path obeys the same rules as a path to be mapped: it must be absolute
    // and may not climb out.
    EXPECT_FALSE(DeviceRoot::setOverlay("relative", aside));
    EXPECT_FALSE(DeviceRoot::setOverlay("/../x", aside));
    // Removal uses the normalised spelling, not the one the overlay was set with; afterwards the
    // path maps under the root again.
    DeviceRoot::removeOverlay("/Library/PreferenceBundles/X.bundle");
    EXPECT_EQ(*DeviceRoot::hostPath("/Library/PreferenceBundles/X.bundle/icon.png"),
              root() / "Library/PreferenceBundles/X.bundle/icon.png");
}

TEST(DeviceRootDefault, FollowsTheDataFolderOfTheUser) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because later `setenv` and `unsetenv` calls may invalidate the pointers from
    // `getenv`; nullopt records that the variable was unset.
    std::optional<std::string> data = savedData ? std::optional<std::string>(savedData) : std::nullopt;
    std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;

    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(DeviceRoot::defaultRoot(), fs::path("/srv/data/ovp/device"));
    ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(DeviceRoot::defaultRoot(), fs::path("/home/someone/.local/share/ovp/device"));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // With neither variable set there is no user folder to build on, so only the shape of the name
    // is checked.
    fs::path fallback = DeviceRoot::defaultRoot();
    EXPECT_NE(fallback, fs::path("/"));
    EXPECT_NE(fallback.filename().string().find("ovp-device-"), std::string::npos);

    // A variable that was unset at the start needs nothing here, since both have just been unset.
    if (data) ::setenv("XDG_DATA_HOME", data->c_str(), 1);
    if (home) ::setenv("HOME", home->c_str(), 1);
}

}  // namespace
}  // namespace ovp
