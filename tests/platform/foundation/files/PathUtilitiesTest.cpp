// NSString's path operations on path text.
#include <gtest/gtest.h>

#include "platform/foundation/files/PathUtilities.h"

namespace ovp {
namespace {

// Compares the text that PathUtilities returns for fixed strings; none of the paths has to exist.
// Both tests work on the text alone, first splitting paths and then joining them.
TEST(PathUtilities, ComponentsAndExtensions) {
    struct Case {
        const char* path;
        const char* last;
        const char* extension;
        const char* withoutExtension;
        const char* withoutLast;
    };
    // Trailing slashes are ignored, so "/tmp/" ends in "tmp". Only the last dot starts an
    // extension, and a leading dot does not: ".DS_Store" has none. The deleting functions also
    // collapse repeated slashes, so "//double//slash.png" becomes "/double/slash".
    const Case cases[] = {
        {"/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp/scratch", "/tmp"},
        {"/tmp/scratch", "scratch", "", "/tmp/scratch", "/tmp"},
        {"/tmp/", "tmp", "", "/tmp", "/"},
        {"scratch///", "scratch", "", "scratch", ""},
        {"/", "/", "", "/", "/"},
        {"", "", "", "", ""},
        {"/a/.DS_Store", ".DS_Store", "", "/a/.DS_Store", "/a"},
        {"/a/b.tar.gz", "b.tar.gz", "gz", "/a/b.tar", "/a"},
        {"/a.b/c", "c", "", "/a.b/c", "/a.b"},
        {"scratch..tiff", "scratch..tiff", "tiff", "scratch.", ""},
        {"//double//slash.png", "slash.png", "png", "/double/slash", "/double"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathUtilities::lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(PathUtilities::pathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(PathUtilities::stringByDeletingPathExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(PathUtilities::stringByDeletingLastPathComponent(c.path), c.withoutLast) << c.path;
    }
}

TEST(PathUtilities, Appending) {
    EXPECT_EQ(PathUtilities::stringByAppendingPathComponent("/tmp", "x.plist"), "/tmp/x.plist");
    // Slashes on both sides of the joint become one, and an empty base adds none.
    EXPECT_EQ(PathUtilities::stringByAppendingPathComponent("/tmp/", "/x"), "/tmp/x");
    EXPECT_EQ(PathUtilities::stringByAppendingPathComponent("/", "x"), "/x");
    EXPECT_EQ(PathUtilities::stringByAppendingPathComponent("", "x"), "x");
    // The trailing slash goes first, or the extension would end up in a name of its own.
    EXPECT_EQ(PathUtilities::stringByAppendingPathExtension("/tmp/header/", "jpg"), "/tmp/header.jpg");
}

}  // namespace
}  // namespace ovp
