// DpkgQuery: the package tool's answers, character for character: the listing's columns,
// the selections' tabs up to the sixth tab stop, architecture-qualified names, which
// packages show without a pattern, and the status record with its complaint for a package
// the database does not have installed.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/packages/DpkgQuery.h"
#include "platform/foundation/packages/DpkgStatusFile.h"

namespace ovp {
namespace {

// A parse failure is reported but does not end the test: the caller goes on with an empty list,
// and its own comparison then fails too.
std::vector<DpkgRecord> records(const std::string& text) {
    auto parsed = DpkgStatusFile::parse(text);
    EXPECT_TRUE(parsed) << parsed.error().description;
    return parsed ? *parsed : std::vector<DpkgRecord>{};
}

// The records are out of order on purpose, with zz.last first, because the answers must come
// sorted by name. com.gone is not-installed and has no version, so it appears only when a pattern
// asks for it. libfoo (Multi-Arch: same) and tool64 (another architecture) are the two shown with
// their architecture.
const char* kDatabase =
    "Package: zz.last\nStatus: install ok installed\nArchitecture: iphoneos-arm\nVersion: 1\nDescription: z\n\n"
    "Package: com.held\nStatus: hold ok installed\nArchitecture: all\nVersion: 2.0-1\nDescription: held one\n more\n\n"
    "Package: com.gone\nStatus: purge ok not-installed\n\n"
    "Package: com.removed\nStatus: deinstall ok config-files\nArchitecture: iphoneos-arm\nVersion: 3\n\n"
    "Package: libfoo\nStatus: install reinstreq half-installed\nMulti-Arch: same\nArchitecture: iphoneos-arm\n"
    "Version: 0.1\nDescription: foo\n\n"
    "Package: tool64\nStatus: install ok unpacked\nArchitecture: iphoneos-arm64\nVersion: 9\nDescription: t\n";

TEST(DpkgQuery, SelectionsPadWithTabsToTheSixthStop) {
    // Tabs advance to multiples of eight up to column 48. "com.held" has 8 characters and needs
    // five tabs, "zz.last" has 7 and needs six, and "libfoo:iphoneos-arm" has 19 and needs four.
    // The architecture suffix counts towards the length.
    const auto answer = DpkgQuery::selections(records(kDatabase), {});
    EXPECT_EQ(answer.output,
              "com.held\t\t\t\t\thold\n"
              "com.removed\t\t\t\t\tdeinstall\n"
              "libfoo:iphoneos-arm\t\t\t\tinstall\n"
              "tool64:iphoneos-arm64\t\t\t\tinstall\n"
              "zz.last\t\t\t\t\t\tinstall\n");
    EXPECT_EQ(answer.status, 0);
}

TEST(DpkgQuery, TabCountFollowsTheNameLength) {
    struct Case { size_t length; size_t tabs; };
    // The number of tabs is 6 minus length / 8, rounded down, but at least one. Length 31 gives 6
    // - 3 = 3 and 32 gives 2; at 48 the formula would reach 0, and one tab still separates the
    // name from the word.
    const Case cases[] = {{2, 6}, {7, 6}, {8, 5}, {31, 3}, {32, 2}, {39, 2}, {40, 1}, {47, 1}, {48, 1}, {60, 1}};
    for (const auto& c : cases) {
        // Builds a valid name of exactly the wanted length. The record has no architecture, so the
        // name is printed without a suffix.
        const std::string name = "a" + std::string(c.length - 1, 'b');
        const auto answer =
            DpkgQuery::selections(records("Package: " + name + "\nStatus: install ok installed\n"), {});
        EXPECT_EQ(answer.output, name + std::string(c.tabs, '\t') + "install\n") << c.length;
    }
}

TEST(DpkgQuery, ListingHasTheLegendColumnsAndStateLetters) {
    // Columns grow to their widest entry: 21 for "tool64:iphoneos-arm64", 7 for the heading
    // "Version" and 14 for "iphoneos-arm64". The description takes the other 31, so the rule line
    // is 4 + 21 + 1 + 7 + 1 + 14 + 1 + 31 = 80 wide. The leading letters give selection, state and
    // error, as in "iHR" for libfoo, and only the first line of a description is shown.
    const auto answer = DpkgQuery::listing(records(kDatabase), {});
    EXPECT_EQ(answer.output,
              "Desired=Unknown/Install/Remove/Purge/Hold\n"
              "| Status=Not/Inst/Conf-files/Unpacked/halF-conf/Half-inst/trig-aWait/Trig-pend\n"
              "|/ Err?=(none)/Reinst-required (Status,Err: uppercase=bad)\n"
              "||/ Name                  Version Architecture   Description\n"
              "+++-=====================-=======-==============-" + std::string(31, '=') + "\n"
              "hi  com.held              2.0-1   all            held one\n"
              "rc  com.removed           3       iphoneos-arm   \n"
              "iHR libfoo:iphoneos-arm   0.1     iphoneos-arm   foo\n"
              "iU  tool64:iphoneos-arm64 9       iphoneos-arm64 t\n"
              "ii  zz.last               1       iphoneos-arm   z\n");
}

TEST(DpkgQuery, PatternsPickAnyStateAndReportMisses) {
    // A pattern also finds com.gone, which the listing without patterns leaves out. A pattern that
    // matches nothing adds a complaint and turns the status to 1, yet the matches of the other
    // pattern are still printed.
    const auto answer = DpkgQuery::selections(records(kDatabase), {"com.*", "nothing.here"});
    EXPECT_EQ(answer.output, "com.gone\t\t\t\t\tpurge\ncom.held\t\t\t\t\thold\ncom.removed\t\t\t\t\tdeinstall\n");
    EXPECT_EQ(answer.errors, "dpkg-query: no packages found matching nothing.here\n");
    EXPECT_EQ(answer.status, 1);
}

TEST(DpkgQuery, StatusPrintsTheRecordOrComplains) {
    const auto all = records(kDatabase);
    const auto held = DpkgQuery::status(all, {"com.held"});
    // The record comes back with its continuation line and without the blank line that separated
    // it from the next.
    EXPECT_EQ(held.output,
              "Package: com.held\nStatus: hold ok installed\nArchitecture: all\nVersion: 2.0-1\n"
              "Description: held one\n more\n");
    EXPECT_EQ(held.status, 0);
    EXPECT_EQ(held.errors, "");
    // com.gone has a record but is not installed, and com.unknown has no record at all; both must
    // get the same complaint.
    for (const char* missing : {"com.gone", "com.unknown"}) {
        const auto answer = DpkgQuery::status(all, {missing});
        EXPECT_EQ(answer.output, "");
        EXPECT_EQ(answer.errors, std::string("dpkg-query: package '") + missing +
                                     "' is not installed and no information is available\n"
                                     "Use dpkg --info (= dpkg-deb --info) to examine archive files.\n");
        EXPECT_EQ(answer.status, 1);
    }
    // The architecture-qualified name finds the package too, and a half-installed one still has a
    // status to print.
    EXPECT_EQ(DpkgQuery::status(all, {"libfoo:iphoneos-arm"}).status, 0);
}

TEST(DpkgQuery, EmptyDatabaseGivesHeadersOnly) {
    EXPECT_EQ(DpkgQuery::selections({}, {}).output, "");
    // With no rows the columns shrink to their headings (4, 7 and 12), and the description gets
    // 50, which again makes 80.
    const auto listing = DpkgQuery::listing({}, {});
    EXPECT_EQ(listing.output.find("ii"), std::string::npos);
    // The rule line comes last, so the text from the last "+++" to the end has to be that line
    // alone.
    EXPECT_EQ(listing.output.substr(listing.output.rfind("+++")),
              "+++-====-=======-============-" + std::string(50, '=') + "\n");
}

}  // namespace
}  // namespace ovp
