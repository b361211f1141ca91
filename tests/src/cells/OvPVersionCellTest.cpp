// The version row: what it shows for each kind of row, the lookup that runs off the main thread
// and reaches the cell only through the main queue, one run of the package tool per package
// while its database stays the same, the identifier as one argument, and a reused cell that
// keeps its own row's version.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/process/LaunchPathMap.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/views/UILabel.h"
#include "src/cells/OvPVersionCell.h"
#include "src/services/OvPPackageVersionCache.h"
#include "tests/support/PackageDatabase.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

std::shared_ptr<PSSpecifier> versionRow(const Dictionary& properties, const std::string& name = "") {
    auto row = std::make_shared<PSSpecifier>();
    row->setCellType(PSTitleValueCell);
    row->setName(name);
    for (const auto& [key, value] : properties) row->setProperty(value, key);
    return row;
}

std::shared_ptr<OvPVersionCell> makeCell(const std::shared_ptr<PSSpecifier>& row) {
    auto cell = Class::createNamed<OvPVersionCell>("OvPVersionCell");
    cell->initWithStyle(UITableViewCellStyle::Value1, std::nullopt, row);
    return cell;
}

std::optional<std::string> detailOf(OvPVersionCell& cell) {
    return cell.detailTextLabel() ? cell.detailTextLabel()->text() : std::nullopt;
}

void settle() {
    DispatchQueue::waitForBackgroundWork();
    RunLoop::main().runUntilIdle();
}

class OvPVersionCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIHost::reset();
        DeviceRoot::setRoot(folder_ / "device");
        test::installPackageDatabase("device.status");
        OvPPackageVersionCache::shared().forget();
        // The package tool, through a script that writes down each run's arguments, one a line.
        const std::filesystem::path script = folder_ / "dpkg-logging";
        test::writeText(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log().string() +
                                    "'; done\nprintf -- '--\\n' >> '" + log().string() + "'\nexec '" +
                                    LaunchPathMap::defaultPackageTool().string() + "' \"$@\"\n");
        ::chmod(script.c_str(), 0755);
        LaunchPathMap::map(LaunchPathMap::kPackageToolPath, script);
    }
    void TearDown() override {
        settle();
        LaunchPathMap::reset();
        OvPPackageVersionCache::shared().forget();
    }

    std::filesystem::path log() const { return folder_ / "dpkg-runs.log"; }
    std::string runs() const { return std::filesystem::exists(log()) ? test::readText(log()) : std::string(); }

    test::TemporaryFolder folder_;
};

TEST_F(OvPVersionCellTest, WhatARowShows) {
    struct Case {
        Dictionary properties;
        std::string name;
        std::string title;
        std::optional<std::string> detail;
    };
    const Case cases[] = {
        {{{"bundleID", Value("com.example.dockcolor")}}, "", "Version:", "1.4-2"},
        {{{"bundleID", Value("com.example.dockcolor")}, {"label", Value("VERSION")}}, "Version", "Version", "1.4-2"},
        {{{"label", Value("Installed")}}, "Installed", "Installed", "missing bundleID"},
        {{{"bundleID", Value(int64_t{7})}}, "", "Version:", "missing bundleID"},
        {{{"bundleID", Value("-s")}}, "", "Version:", "invalid bundleID"},
        {{{"bundleID", Value("--admindir=/tmp")}}, "", "Version:", "invalid bundleID"},
        {{{"bundleID", Value("com.example.nothere")}}, "", "Version:", std::nullopt},
        // Removed with its settings kept: no files, no installed version.
        {{{"bundleID", Value("com.example.oldtweak")}}, "", "Version:", std::nullopt},
    };
    for (const Case& c : cases) {
        auto cell = makeCell(versionRow(c.properties, c.name));
        settle();
        EXPECT_EQ(cell->textLabel()->text(), c.title) << c.title;
        EXPECT_EQ(detailOf(*cell), c.detail) << c.title;
        EXPECT_EQ(cell->version(), c.detail) << c.title;
        EXPECT_FALSE(cell->isWaitingForVersion());
    }
    // Identifiers that read as options never reach the tool.
    EXPECT_EQ(runs().find("-s\n-s\n"), std::string::npos);
    EXPECT_EQ(runs().find("--admindir"), std::string::npos);
}

TEST_F(OvPVersionCellTest, TheLookupRunsOffTheMainThreadAndIsHandedOverOnTheMainQueue) {
    auto cell = makeCell(versionRow({{"bundleID", Value("com.example.dockcolor")}}));
    EXPECT_TRUE(cell->isWaitingForVersion());
    EXPECT_EQ(detailOf(*cell), std::nullopt);
    DispatchQueue::waitForBackgroundWork();
    // The answer is in, but only the main queue hands it to the cell.
    EXPECT_EQ(detailOf(*cell), std::nullopt);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(detailOf(*cell), "1.4-2");
    EXPECT_FALSE(cell->isWaitingForVersion());
}

TEST_F(OvPVersionCellTest, OneRunPerPackageWhileTheDatabaseStaysTheSame) {
    auto row = versionRow({{"bundleID", Value("com.example.dockcolor")}});
    // Cells made before the first answer wait for the same run.
    auto first = makeCell(row);
    auto second = makeCell(row);
    settle();
    EXPECT_EQ(detailOf(*first), "1.4-2");
    EXPECT_EQ(detailOf(*second), "1.4-2");
    // Later cells show the known answer as they are made.
    auto third = makeCell(row);
    EXPECT_FALSE(third->isWaitingForVersion());
    EXPECT_EQ(detailOf(*third), "1.4-2");
    EXPECT_EQ(runs(), "-s\ncom.example.dockcolor\n--\n");

    // An update changes the database: the next cell asks again and shows the new version.
    test::installPackageDatabaseText("Package: com.example.dockcolor\nStatus: install ok installed\n"
                                     "Version: 1.5\nDescription: colours for the dock\n");
    auto updated = makeCell(row);
    settle();
    EXPECT_EQ(detailOf(*updated), "1.5");
    EXPECT_EQ(runs(), "-s\ncom.example.dockcolor\n--\n-s\ncom.example.dockcolor\n--\n");
}

TEST_F(OvPVersionCellTest, TheIdentifierIsOneArgument) {
    auto cell = makeCell(versionRow({{"bundleID", Value("com.example dockcolor -l")}}));
    settle();
    EXPECT_EQ(runs(), "-s\ncom.example dockcolor -l\n--\n");
    EXPECT_EQ(detailOf(*cell), std::nullopt);
}

TEST_F(OvPVersionCellTest, AReusedCellKeepsItsOwnRowsVersion) {
    auto cell = makeCell(versionRow({{"bundleID", Value("com.example.dockcolor")}}));
    // Before the answer arrives, the cell is given another row.
    auto other = versionRow({{"bundleID", Value("mobilesubstrate")}});  // the page keeps its rows
    cell->refreshCellContentsWithSpecifier(other);
    settle();
    EXPECT_EQ(detailOf(*cell), "0.9.7032");
    EXPECT_EQ(cell->bundleID(), "mobilesubstrate");
    // And a refresh of the same row keeps the version shown (the platform's refresh clears it).
    cell->refreshCellContentsWithSpecifier(other);
    EXPECT_EQ(detailOf(*cell), "0.9.7032");
}

}  // namespace
}  // namespace ovp
