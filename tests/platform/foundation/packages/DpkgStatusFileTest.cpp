// DpkgStatusFile: records, continuation lines and blank-line separators as the package
// database writes them, the three words of Status, and one error naming the line for each
// kind of damage.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/packages/DpkgStatusFile.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

TEST(DpkgStatusFile, ReadsRecordsFieldsAndContinuationLines) {
    const std::string text =
        "Package: com.example.a\n"
        "Status: hold reinstreq half-configured\n"
        "Version:1.0 \n"
        "Description: short\n"
        " long line one\n"
        " .\n"
        "\t tabbed\n"
        "\n\n \t\n"
        "package: com.example.b\n"
        "STATUS: deinstall ok config-files\n"
        "Conffiles:\n"
        " /etc/b.conf 0123\n";
    auto records = DpkgStatusFile::parse(text);
    ASSERT_TRUE(records) << records.error().description;
    // The run of blank lines, one of them holding only a space and a tab, is a single separator
    // and makes no empty records.
    ASSERT_EQ(records->size(), 2u);
    const DpkgRecord& a = (*records)[0];
    EXPECT_EQ(a.package(), "com.example.a");
    // The colon needs no space after it, and the space at the end of the line is dropped.
    EXPECT_EQ(a.version(), "1.0");
    EXPECT_EQ(a.want, DpkgWant::Hold);
    EXPECT_EQ(a.errorFlag, DpkgErrorFlag::ReinstallRequired);
    EXPECT_EQ(a.state, DpkgState::HalfConfigured);
    // Continuation lines are joined with newlines and keep their leading space or tab, so the text
    // can be written back unchanged. The lookup ignores case: the database says "Description".
    EXPECT_EQ(*a.field("description"), "short\n long line one\n .\n\t tabbed");
    // The synopsis is only the first line of the description.
    EXPECT_EQ(a.synopsis(), "short");
    const DpkgRecord& b = (*records)[1];
    EXPECT_EQ(b.package(), "com.example.b");
    EXPECT_EQ(b.state, DpkgState::ConfigFiles);
    // Nothing follows the colon on the field's own line, so the value starts with a newline before
    // its first continuation line.
    EXPECT_EQ(*b.field("Conffiles"), "\n /etc/b.conf 0123");
    // A field that is absent gives no value at all, which a caller can tell from an empty one.
    EXPECT_FALSE(b.field("Version"));
}

TEST(DpkgStatusFile, EmptyTextIsAnEmptyDatabase) {
    // Text without a field is a success with zero records and not an error, even where its lines
    // hold spaces or tabs.
    for (const char* text : {"", "\n\n", " \n\t\n"}) {
        auto records = DpkgStatusFile::parse(text);
        ASSERT_TRUE(records) << text;
        EXPECT_TRUE(records->empty());
    }
}

TEST(DpkgStatusFile, FixtureOfADeviceReads) {
    auto records = DpkgStatusFile::parse(test::readText(test::dataPath("fixtures/dpkg/device.status")));
    ASSERT_TRUE(records) << records.error().description;
    // The count belongs to the fixture and has to change together with it.
    EXPECT_EQ(records->size(), 12u);
}

TEST(DpkgStatusFile, DamageIsOneErrorNamingTheLine) {
    struct Case {
        std::string text;
        std::string expected;  // part of the description
    };
    const Case cases[] = {
        {" starts with a continuation\n", "line 1: a continuation line comes before any field"},
        {"Package: com.a\nStatus: install ok installed\nno colon here\n", "line 3 (package \"com.a\"): the line is neither"},
        {"Status: install ok installed\n", "line 1: the record has no \"Package\" field"},
        {"Package: com.a\n", "line 1 (package \"com.a\"): the record has no \"Status\" field"},
        {"Package: com.a\nStatus: install ok\n", "is not a package status"},
        {"Package: com.a\nStatus: install fine installed\n", "is not a package status"},
        {"Package: com.a\nStatus: install ok installed extra\n", "is not a package status"},
        {"Package: com.a\nStatus: want ok installed\n", "is not a package status"},
        {"Package: com.a\nPackage: com.b\nStatus: install ok installed\n", "line 2 (package \"com.a\"): the field \"Package\" appears twice"},
        {"Package: com.a\nstatus: install ok installed\nSTATUS: install ok installed\n", "appears twice"},
        {"Package: -bad\nStatus: install ok installed\n", "\"-bad\" is not a package name"},
        {"Package: a b\nStatus: install ok installed\n", "is not a package name"},
        {"Package: com.a\nBad Name: x\nStatus: install ok installed\n", "\"Bad Name\" is not a field name"},
        {std::string("Package: com.a\nStatus: install ok installed\nX: a\0b\n", 49), "NUL byte"},
        {"Package: com.a\nStatus: install ok installed\n\nPackage: com.b\n", "line 4 (package \"com.b\")"},
    };
    for (const auto& c : cases) {
        // Adds the input to each failure message, since the cases share the assertions below.
        SCOPED_TRACE(c.text);
        auto records = DpkgStatusFile::parse(c.text);
        ASSERT_FALSE(records);
        EXPECT_EQ(records.error().domain, DpkgStatusFile::kErrorDomain);
        // Only a part is searched for, so the rest of the wording may change without breaking the
        // test.
        EXPECT_NE(records.error().description.find(c.expected), std::string::npos) << records.error().description;
    }
}

TEST(DpkgStatusFile, ValuesKeepTheirBytes) {
    // Descriptions come in any encoding; the reader neither checks nor changes them.
    const std::string text = "Package: com.a\nStatus: install ok installed\nDescription: caf\xe9\n \xff\xfe\n";
    auto records = DpkgStatusFile::parse(text);
    ASSERT_TRUE(records);
    EXPECT_EQ(*(*records)[0].field("Description"), "caf\xe9\n \xff\xfe");
}

}  // namespace
}  // namespace ovp
