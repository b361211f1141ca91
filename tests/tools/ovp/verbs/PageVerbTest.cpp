// `ovp page` through the built binary: the JSON contract over a real bundle, values read from
// the device root, hidden and disabled rows, another plist of the bundle, the text form, and
// failures as one line with a non-zero exit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/media/image/ImageCodec.h"
#include "tests/support/CommandLine.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using nlohmann::json;
using test::quoted;
using test::shell;
// Runs ovp page as a process of its own over bundle folders and compares what it prints, as JSON
// or text, with the rows those bundles should give. A test lays out bundles, preferences or caches
// below a temporary folder, calls page() or pageJson(), and reads the captured text through
// output() and error(). What one run leaves for the next lies in those folders, so a test can
// change one file between two runs and put the difference down to it.
const std::string& ovp = test::ovpCommand();

// GoogleTest builds a new fixture for each test, so every test starts with an empty device root
// and no captured output.
class PageVerbTest : public ::testing::Test {
protected:
    // Hands the arguments to the shell as they are, so paths in them must be quoted already.
    // Answers the exit status; out.txt and err.txt are emptied and written again by each call.
    int page(const std::string& arguments) {
        return shell(ovp + " page " + arguments + " --root " + quoted(folder_ / "root") + " > " +
                     quoted(folder_ / "out.txt") + " 2> " + quoted(folder_ / "err.txt"));
    }
    // A failing status is recorded but does not stop here: json::parse then throws on output that
    // is not JSON, which ends the test. The result is a value of its own, so it stays good after
    // later runs have overwritten the file.
    json pageJson(const std::string& arguments) {
        EXPECT_EQ(page(arguments + " --json"), 0) << error();
        return json::parse(test::readText(folder_ / "out.txt"));
    }
    std::string output() { return test::readText(folder_ / "out.txt"); }
    std::string error() { return test::readText(folder_ / "err.txt"); }

    // The root exists before the command runs, which keeps the note about a created root folder
    // out of error(); a later test looks at that note with a folder of its own.
    void SetUp() override { std::filesystem::create_directories(folder_ / "root"); }

    test::TemporaryFolder folder_;
};

// The result is already quoted for the shell: options can be put after it, but not more of the
// path.
std::string fixture(const std::string& relative) { return quoted(test::dataPath("fixtures/bundles/" + relative)); }

TEST_F(PageVerbTest, JsonDescribesEveryRowOfARealBundle) {
    json out = pageJson(fixture("10-ablaze/Preferences"));
    EXPECT_EQ(out["title"], "Ablaze");
    EXPECT_EQ(out["bundle"], "com.level3tjg.ablaze14");
    ASSERT_EQ(out["rows"].size(), 12u);
    for (size_t index = 0; index < out["rows"].size(); ++index) {
        const json& row = out["rows"][index];
        EXPECT_EQ(row["index"], index);
        // contains() is true for a null as well: a row without a value or height must still have
        // the field, so a reader of the JSON need not ask first.
        for (const char* field : {"group", "cell", "cellType", "label", "key", "value", "height", "hidden", "enabled"}) {
            EXPECT_TRUE(row.contains(field)) << index << " " << field;
        }
    }
    const json& music = out["rows"][1];
    EXPECT_EQ(music["group"], 0);
    EXPECT_EQ(music["cell"], "PSSwitchCell");
    EXPECT_EQ(music["cellType"], 6);
    EXPECT_EQ(music["label"], "Music");
    EXPECT_EQ(music["key"], "enableMusic");
    EXPECT_EQ(music["value"], true);  // the row's default: nothing stored yet
    EXPECT_TRUE(music["height"].is_null());
    EXPECT_EQ(music["hidden"], false);
    EXPECT_EQ(music["enabled"], true);
    // Row 4 is itself a group row, the second one, so row 5 right after it counts as group 1.
    const json& style = out["rows"][5];
    EXPECT_EQ(style["cell"], "PSSegmentCell");
    EXPECT_EQ(style["group"], 1);
    EXPECT_EQ(style["value"], 1);
    EXPECT_TRUE(out["rows"][4]["value"].is_null());  // a group row has no value
    EXPECT_EQ(out["fallbacks"].size(), 1u);
}

TEST_F(PageVerbTest, ValuesComeFromTheDeviceRoot) {
    auto before = DeviceRoot::root();
    DeviceRoot::setRoot(folder_ / "root");
    ASSERT_TRUE(PreferenceStore::setValue("com.level3tjg.ablaze14", "enableMusic", Value(false)));
    ASSERT_TRUE(PreferenceStore::setValue("com.level3tjg.ablaze14", "fps", Value("60")));
    // Put back before the command runs: the setting belongs to this test process alone, and ovp
    // learns its folder from --root.
    DeviceRoot::setRoot(before);
    json out = pageJson(fixture("10-ablaze/Preferences"));
    // The stored false wins over the row's default, which is true when nothing is stored.
    EXPECT_EQ(out["rows"][1]["value"], false);
    EXPECT_EQ(out["rows"][11]["value"], "60");
}

TEST_F(PageVerbTest, HiddenAndDisabledRowsAndOtherPlists) {
    // Plain words and digits in an old-style property list are strings, so height = 0, the quoted
    // 88 and enabled = 0 all have to be turned into numbers or booleans by the command. A height
    // of 0 is what hides the Gone row.
    test::writeText(folder_ / "Tweak/Resources/Root.plist",
                    "{ title = Tweak; items = ( { cell = PSGroupCell; label = Main; },"
                    " { cell = PSSwitchCell; label = Gone; height = 0; key = gone; defaults = com.test.tweak; },"
                    " { cell = PSButtonCell; label = Tall; height = \"88\"; enabled = 0; } ); }");
    test::writeText(folder_ / "Tweak/Resources/More.plist", "{ title = More; items = ( { cell = PSLinkCell; label = Deep; } ); }");
    json out = pageJson(quoted(folder_ / "Tweak"));
    EXPECT_EQ(out["title"], "Tweak");
    EXPECT_TRUE(out["bundle"].is_null());  // no Info.plist
    const json& gone = out["rows"][1];
    EXPECT_EQ(gone["height"], 0);
    EXPECT_EQ(gone["hidden"], true);
    EXPECT_EQ(gone["value"], nullptr);
    const json& tall = out["rows"][2];
    EXPECT_EQ(tall["height"], 88);
    EXPECT_EQ(tall["hidden"], false);
    EXPECT_EQ(tall["enabled"], false);

    // The name goes without its extension and is looked up beside Root.plist in Resources.
    json more = pageJson(quoted(folder_ / "Tweak") + " --plist More");
    ASSERT_EQ(more["rows"].size(), 1u);
    EXPECT_EQ(more["rows"][0]["label"], "Deep");

    json timer = pageJson(fixture("04-betteralarm") + " --plist Timer");
    EXPECT_EQ(timer["rows"].size(), 20u);
}

// An editable list offers Delete on its rows but not on its locked ones (here the backup list
// as a bundle's first page: its buttons and its "No Backups Found" row are locked); a plain
// page offers it on none.
TEST_F(PageVerbTest, DeletableRowsOfAnEditableList) {
    test::writeText(folder_ / "List.bundle/Info.plist",
                    "{ CFBundleIdentifier = com.test.list; CFBundleExecutable = List;"
                    " NSPrincipalClass = OvPBackupListViewController; }");
    // The item list is empty, so the rows found below come from the class named as
    // NSPrincipalClass.
    test::writeText(folder_ / "List.bundle/Root.plist", "{ title = List; items = ( ); }");
    json list = pageJson(quoted(folder_ / "List.bundle"));
    std::map<std::string, bool> deletable;
    // A map by label makes one comparison cover all rows: an extra label or a missing one fails it
    // as much as a wrong flag. Two rows with the same label would fall together.
    for (const json& row : list["rows"]) deletable[row["label"].get<std::string>()] = row["deletable"].get<bool>();
    EXPECT_EQ(deletable, (std::map<std::string, bool>{{"Backup Options", false},
                                                      {"Create New Backup", false},
                                                      {"Import From Pasteboard", false},
                                                      {"Existing Backups", false},
                                                      {"No Backups Found", false}}))
        << list.dump(1);

    json plain = pageJson(fixture("10-ablaze/Preferences"));
    for (const json& row : plain["rows"]) EXPECT_EQ(row["deletable"], false) << row.dump();
}

// Runs the page before and after a refusal is placed in the device root; the bundle stays the
// same, so the change in the Sync row comes from that answer.
TEST_F(PageVerbTest, RowsARefusedPolicyGuardsAreHiddenAndDisabled) {
    // policyDisableKey holds the key of the guarded row: sync matches the second item of
    // Root.plist, and other is left alone.
    test::writeText(folder_ / "Tweak/entry.plist",
                    "{ entry = { bundle = Tweak; cell = PSLinkCell; label = Tweak; isController = 1;"
                    " policyTitle = Terms; policyMessage = \"Read them.\"; policyDisableKey = sync; }; }");
    test::writeText(folder_ / "Tweak/Resources/Info.plist", "{ CFBundleIdentifier = com.test.policy; }");
    test::writeText(folder_ / "Tweak/Resources/Root.plist",
                    "{ title = Tweak; items = ( { cell = PSGroupCell; label = Main; },"
                    " { cell = PSSwitchCell; label = Sync; key = sync; defaults = com.test.policy; },"
                    " { cell = PSSwitchCell; label = Other; key = other; defaults = com.test.policy; } ); }");
    json before = pageJson(quoted(folder_ / "Tweak"));
    ASSERT_EQ(before["rows"].size(), 3u);
    EXPECT_EQ(before["rows"][1]["enabled"], true);  // no answer yet: the prompt, rows as they are

    // The answer is filed under the bundle's identifier, and false means refused; a missing entry,
    // as in the first run, means no answer was given.
    test::writeText(folder_ / "root/var/mobile/Library/Preferences/.ovp_policy_agreements",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                    "<key>com.test.policy</key><false/></dict></plist>");
    json after = pageJson(quoted(folder_ / "Tweak"));
    const json& sync = after["rows"][1];
    EXPECT_EQ(sync["hidden"], true);
    EXPECT_EQ(sync["enabled"], false);
    EXPECT_EQ(after["rows"][2]["enabled"], true);
    EXPECT_EQ(after["rows"][2]["hidden"], false);
}

// A row is one line of fields parted by tabs: its number, its group, the cell, the label in
// quotes, then the key and the value.
TEST_F(PageVerbTest, TextFormPrintsOneLinePerRow) {
    ASSERT_EQ(page(fixture("07-photicon")), 0) << error();
    std::string text = output();
    EXPECT_NE(text.find("title: \"Photicon\""), std::string::npos);
    EXPECT_NE(text.find("2\tgroup 1\tPSSwitchCell\t\"Enabled\"\tkey \"PHEnabled\"\tvalue true"), std::string::npos) << text;
    EXPECT_NE(text.find("height 200"), std::string::npos);
    // A missing cell class is a note on standard error and not a failure: the status is 0 and the
    // rows are still printed.
    EXPECT_NE(error().find("note: cell class \"CRPSTableViewCell\" is not available"), std::string::npos) << error();
}

TEST_F(PageVerbTest, CellsHeaderAndTintOfTheExampleBundle) {
    const std::string example = quoted(std::filesystem::path(OVP_SOURCE_DIR) / "examples/ExamplePrefs");
    json root = pageJson(example);
    EXPECT_EQ(root["tint"], "#5E5CE6");
    ASSERT_TRUE(root["header"].is_object());
    EXPECT_EQ(root["header"]["lines"], json::array({"Example", "A tweak's settings, headless"}));
    EXPECT_GT(root["header"]["height"].get<double>(), 40);
    const json& enabled = root["rows"][1];
    EXPECT_EQ(enabled["class"], "PSSwitchTableCell");
    EXPECT_EQ(enabled["textColor"], "#5E5CE6");
    // An empty array and not null: the row has a cell, but no accessory keys. A plain json() here
    // would be null and would not match.
    EXPECT_EQ(enabled["accessoryKeys"], json::array());
    EXPECT_TRUE(enabled["image"].is_null());
    EXPECT_EQ(root["rows"][3]["detail"], "Classic");  // a list row shows its chosen title
    EXPECT_TRUE(root["rows"][0]["class"].is_null());  // group rows have no cell

    json cells = pageJson(example + " --plist Cells");
    std::map<std::string, json> byLabel;
    for (const json& row : cells["rows"]) {
        // Rows whose label is null are passed over, as get<std::string>() throws on them.
        if (row["label"].is_string()) byLabel[row["label"].get<std::string>()] = row;
    }
    EXPECT_EQ(byLabel["Offset"]["class"], "OvPValueCell");
    EXPECT_EQ(byLabel["Offset"]["accessoryKeys"], json::array({"0.5", "\xEF\xB8\xB1", "10", "+/-"}));
    EXPECT_EQ(byLabel["Offset"]["detail"], "-2.5");
    EXPECT_EQ(byLabel["A long title that may wrap over two lines"]["textColor"], "#FF9500");
    EXPECT_EQ(byLabel["#34C759"]["draws"]["color"], "#34C759");
    EXPECT_EQ(byLabel["New in this version"]["draws"]["kind"], "callout");
    EXPECT_EQ(byLabel["Quiet from"]["draws"]["mode"], "time");
    EXPECT_EQ(byLabel["Ada Example"]["draws"]["lines"][0]["text"], "Ada Example");
    EXPECT_EQ(byLabel["Steps"]["class"], "OvPSliderCell");
}

// The two runs take the same arguments; the package database copied in between is the one
// difference.
TEST_F(PageVerbTest, TheVersionRowShowsTheInstalledVersionFromThePackageDatabase) {
    const std::filesystem::path source(OVP_SOURCE_DIR);
    const std::string support = quoted(source / "examples/ExamplePrefs") + " --plist Support";
    auto versionRow = [](const json& out) {
        for (const json& row : out["rows"]) {
            if (row["class"] == "OvPVersionCell") return row;
        }
        return json();
    };
    // No package database on the device: the package is unknown, the row shows no version.
    json bare = versionRow(pageJson(support));
    ASSERT_TRUE(bare.is_object());
    EXPECT_EQ(bare["label"], "Version");
    EXPECT_TRUE(bare["detail"].is_null()) << bare.dump();

    std::filesystem::create_directories(folder_ / "root/var/lib/dpkg");
    std::filesystem::copy_file(source / "examples/device/var/lib/dpkg/status", folder_ / "root/var/lib/dpkg/status");
    json installed = versionRow(pageJson(support));
    EXPECT_EQ(installed["detail"], "1.2.0") << installed.dump();
}

// The image rows of the example's Media page: the resolved path and kind of each of the three
// image cells, the bundle's own GIF and video found where the bundle is installed on the device.
TEST_F(PageVerbTest, ImageRowsOfTheExampleGiveTheirPathAndKind) {
    const std::string example = quoted(std::filesystem::path(OVP_SOURCE_DIR) / "examples/ExamplePrefs");
    json media = pageJson(example + " --plist Media");
    const std::string bundle = "/Library/PreferenceBundles/ExamplePrefs.bundle/";
    const std::string placeholder =
        "/System/Library/PrivateFrameworks/PhotoLibraryServices.framework/PLEmptyAlbum@2x~iphone.png";
    // A width of 0 means the size is not compared, as in the two placeholder rows.
    struct Expected {
        const char* label;
        const char* cellClass;
        std::string path;
        const char* kind;
        double width, height;
    };
    const Expected table[] = {
        {"Header Picture", "OvPImageCell", placeholder, "placeholder", 0, 0},
        {"Badge", "OvPSideImageCell", placeholder, "placeholder", 0, 0},
        {"Spinner", "OvPImageCell", bundle + "media/spinner.gif", "animated", 48, 32},
        {"Clip", "OvPImageCell", bundle + "media/clip.mp4", "video", 32, 24},
        {"Icon", "OvPImageCell2", bundle + "icon@2x.png", "still", 29, 29},
    };
    for (const Expected& expected : table) {
        // Points into media, which outlives the loop; it stays null if the label is missing, and
        // the last match counts if there are several.
        const json* found = nullptr;
        for (const json& row : media["rows"]) {
            if (row["label"] == expected.label) found = &row;
        }
        ASSERT_TRUE(found) << expected.label;
        const json& row = *found;
        EXPECT_EQ(row["class"], expected.cellClass) << expected.label;
        ASSERT_TRUE(row["image"].is_object()) << row.dump();
        // Device paths are expected though the bundle is read from the source tree: ovp gives a
        // file the place it has once installed.
        EXPECT_EQ(row["image"]["path"], expected.path) << expected.label;
        EXPECT_EQ(row["image"]["kind"], expected.kind) << expected.label;
        EXPECT_TRUE(row["image"]["id"].is_string()) << expected.label;
        // Only the header row asks to be filled (contentMode "fill").
        EXPECT_EQ(row["image"].value("fill", false), std::string(expected.label) == "Header Picture") << expected.label;
        if (expected.width > 0) {
            EXPECT_EQ(row["image"]["width"], expected.width) << expected.label;
            EXPECT_EQ(row["image"]["height"], expected.height) << expected.label;
        }
    }
}

// Every entry below the root, with its size and time for files.
std::vector<std::string> listing(const std::filesystem::path& root) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string line = entry.path().lexically_relative(root).generic_string();
        // Folders are listed by name alone; for files the size and the time of the last write can
        // show a rewrite even when the bytes are the same.
        if (entry.is_regular_file()) {
            line += " " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        }
        entries.push_back(line);
    }
    // Folders are walked in no fixed order, so without sorting two equal trees could give
    // different lists.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A look at a page changes nothing on the device: the bundle's files, which rows name by their
// device paths, are found beside the root, whose entries are the same before and after, and
// nothing is left in the temporary folder either.
TEST_F(PageVerbTest, ALookAtAPageLeavesTheRootAsItWas) {
    const std::string example = quoted(std::filesystem::path(OVP_SOURCE_DIR) / "examples/ExamplePrefs");
    // A stored setting gives the device a preferences file, so the listing has one whose size and
    // time must not change.
    test::writeText(folder_ / "root/var/mobile/Library/Preferences/com.example.exampleprefs.plist",
                    "<plist><dict><key>enabled</key><true/></dict></plist>");
    // Beside the root and not below it, so that it does not appear in the listing.
    const auto temporary = folder_ / "tmp";
    std::filesystem::create_directories(temporary);
    const auto before = listing(folder_ / "root");
    for (const char* plist : {"", " --plist Media"}) {
        // The line is spelled out because page() has no place to put TMPDIR in front of the
        // command; set this way it holds for that one process.
        ASSERT_EQ(shell("TMPDIR=" + quoted(temporary) + " " + ovp + " page " + example + plist + " --json --root " +
                        quoted(folder_ / "root") + " > " + quoted(folder_ / "out.txt") + " 2> " + quoted(folder_ / "err.txt")),
                  0)
            << error();
        EXPECT_EQ(listing(folder_ / "root"), before) << plist;
        EXPECT_TRUE(std::filesystem::is_empty(temporary)) << plist;
    }
    // out.txt holds the last run, so Media has to be the last plist in the loop above.
    const json media = json::parse(output());
    // Without this flag a page that has no Clip row would pass, as the loop would check nothing.
    bool video = false;
    for (const json& row : media["rows"]) {
        if (row["label"] != "Clip") continue;
        video = true;
        EXPECT_EQ(row["image"]["kind"], "video") << row.dump();
        EXPECT_EQ(row["image"]["width"], 32) << row.dump();
    }
    EXPECT_TRUE(video);
}

TEST_F(PageVerbTest, DeveloperAvatarsFromAnAvatarServer) {
    test::LocalHttpServer server;
    // Atomic because the handler counts on a server thread while the test reads it here.
    std::atomic<int> hits{0};
    server.server().Get("/github/ada.png", [&](const httplib::Request&, httplib::Response& response) {
        ++hits;
        const Bytes png = *ImageCodec::encodePng(RgbaImage{6, 6, Bytes(6 * 6 * 4, 0x99)});
        response.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    server.server().set_keep_alive_max_count(1);
    server.start();
    test::writeText(folder_ / "Dev/Resources/Root.plist",
                    "{ title = Dev; items = ( { cell = PSTableCell; cellClass = OvPDeveloperCellModern; label = Ada;"
                    " username = ada; provider = github; imageSize = 30; },"
                    " { cell = PSTableCell; cellClass = OvPDeveloperCell; devName = Bob; username = \"../bob\"; },"
                    " { cell = PSTableCell; cellClass = OvPImageCell; label = Picture; } ); }");
    const std::string arguments = quoted(folder_ / "Dev") + " --avatar-server " + server.url("");
    json first = pageJson(arguments);
    const json& image = first["rows"][0]["image"];
    ASSERT_TRUE(image.is_object()) << first["rows"][0].dump();
    EXPECT_EQ(image["id"], "img1");
    EXPECT_EQ(image["path"], "/var/mobile/Library/Caches/github_ada.png");
    EXPECT_EQ(image["kind"], "still");
    // The row's imageSize decides, not the picture served, which is 6 pixels wide.
    EXPECT_EQ(image["width"], 30);
    EXPECT_EQ(first["rows"][0]["draws"]["brand"], "github");
    EXPECT_EQ(hits.load(), 1);
    // The device path given above is this file below the root; its name joins provider and
    // username.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "root/var/mobile/Library/Caches/github_ada.png"));
    // A name that would leave the cache folder fetches and writes nothing.
    EXPECT_TRUE(first["rows"][1]["image"].is_null()) << first["rows"][1].dump();

    // A picture row without a picture shows the placeholder.
    const json& placeholder = first["rows"][2]["image"];
    ASSERT_TRUE(placeholder.is_object()) << first["rows"][2].dump();
    EXPECT_EQ(placeholder["kind"], "placeholder");
    // Ids count pictures, not rows: the row in between has none, so the third row gets the second
    // id.
    EXPECT_EQ(placeholder["id"], "img2");

    json second = pageJson(arguments);  // from the cache: no request
    EXPECT_EQ(second["rows"][0]["image"]["kind"], "still");
    EXPECT_EQ(hits.load(), 1);

    EXPECT_NE(page(quoted(folder_ / "Dev") + " --avatar-server ftp://example.com"), 0);
    EXPECT_NE(error().find("--avatar-server"), std::string::npos);
}

TEST_F(PageVerbTest, TextFormShowsFootersListTitlesAndTheStringsTableThatDoesNotParse) {
    ASSERT_EQ(page(quoted(std::string(OVP_SOURCE_DIR) + "/examples/ExamplePrefs")), 0) << error();
    const std::string text = output();
    EXPECT_NE(text.find("\tfooter \"Turning Example off hides the rest of this group.\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("key \"style\"\tvalue 0 (\"Classic\")"), std::string::npos) << text;

    // A strings table that stops parsing at line 3: the page shows raw keys, as a device does,
    // and the note says where.
    const auto copy = folder_ / "Example";
    // A copy, because the strings file is about to be overwritten and the source tree must stay as
    // it is; recursive, because the bundle keeps files in subfolders.
    std::filesystem::copy(std::string(OVP_SOURCE_DIR) + "/examples/ExamplePrefs", copy,
                          std::filesystem::copy_options::recursive);
    test::writeText(copy / "Resources/en.lproj/Root.strings", "\"ENABLED\" = \"Enabled\";\n\"SPEED\" = \"Speed\"\n\"X\" = \"Y\";\n");
    ASSERT_EQ(page(quoted(copy)), 0) << error();
    EXPECT_NE(output().find("\"ENABLED\""), std::string::npos) << output();
    EXPECT_NE(error().find("en.lproj/Root.strings cannot be read (old-style property list: line 3"), std::string::npos)
        << error();
}

TEST_F(PageVerbTest, FailuresAreOneLine) {
    // A folder that is not there, a plist name that climbs out of the bundle with two dots, and a
    // plist the bundle does not hold.
    const std::string cases[] = {
        quoted(folder_ / "missing"),
        fixture("02-rescale") + " --plist ../Outside",
        fixture("02-rescale") + " --plist NoSuchPage",
    };
    for (const std::string& arguments : cases) {
        EXPECT_NE(page(arguments), 0) << arguments;
        std::string message = error();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        // rfind with position 0 tries the start alone, so 0 means the message begins with this
        // text.
        EXPECT_EQ(message.rfind("ovp: page: ", 0), 0u) << message;
        EXPECT_TRUE(output().empty()) << arguments;
    }
    // A --root that is a file, not a folder.
    test::writeText(folder_ / "a-file", "x");
    EXPECT_NE(shell(ovp + " page " + fixture("02-rescale") + " --root " + quoted(folder_ / "a-file") + " 2> " +
                    quoted(folder_ / "err.txt")),
              0);
    EXPECT_NE(error().find("a-file"), std::string::npos);
}

TEST_F(PageVerbTest, AMissingRootFolderIsCreatedAndSaidOnStandardError) {
    const auto fresh = folder_ / "new" / "device";
    ASSERT_EQ(shell(ovp + " page " + fixture("02-rescale") + " --root " + quoted(fresh) + " > " +
                    quoted(folder_ / "out.txt") + " 2> " + quoted(folder_ / "err.txt")),
              0)
        << error();
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
    EXPECT_NE(error().find("note: created the device root folder " + fresh.string()), std::string::npos) << error();
    EXPECT_FALSE(output().empty());
    // Once it is there nothing more is said about it.
    ASSERT_EQ(shell(ovp + " page " + fixture("02-rescale") + " --root " + quoted(fresh) + " > " +
                    quoted(folder_ / "out.txt") + " 2> " + quoted(folder_ / "err.txt")),
              0);
    EXPECT_EQ(error().find("created"), std::string::npos) << error();
}

// The example ships a stand-in file for its controller's code: the Theme row's titles and
// values come from its data source selectors.
TEST_F(PageVerbTest, AStandInFileServesTheTitlesDataSource) {
    const std::string example = quoted(std::filesystem::path(OVP_SOURCE_DIR) / "examples/ExamplePrefs");
    json out = pageJson(example + " --standins " + quoted(std::filesystem::path(OVP_SOURCE_DIR) / "examples/ExamplePrefs/standins.plist"));
    json theme;
    for (const json& row : out["rows"]) {
        if (row["key"] == "theme") theme = row;
    }
    ASSERT_TRUE(theme.is_object()) << out.dump(1);
    // values and titles go together by position: system has the title Follow the System, which is
    // why valueTitle shows it.
    EXPECT_EQ(theme["values"], json({"system", "light", "dark"}));
    EXPECT_EQ(theme["titles"], json({"Follow the System", "Light", "Dark"}));
    EXPECT_EQ(theme["value"], "system");
    EXPECT_EQ(theme["valueTitle"], "Follow the System");
    for (const json& note : out["fallbacks"]) {
        EXPECT_EQ(note.get<std::string>().find("showAbout:"), std::string::npos) << note;
        EXPECT_EQ(note.get<std::string>().find("folder holds"), std::string::npos) << note;
    }
    // Without the file the data source has nobody to answer: no choices, and the action's note;
    // the file lying beside the bundle unused is said too.
    json bare = pageJson(example);
    for (const json& row : bare["rows"]) {
        if (row["key"] == "theme") {
            EXPECT_FALSE(row.contains("titles")) << row.dump();
        }
    }
    EXPECT_NE(bare["fallbacks"].dump().find("showAbout:"), std::string::npos);
    // dump() puts a backslash before quotes inside a string, so the text searched for needs them
    // too.
    EXPECT_NE(bare["fallbacks"].dump().find("the bundle's folder holds \\\"standins.plist\\\""), std::string::npos)
        << bare["fallbacks"].dump();
    // A file that is not one fails the command.
    test::writeText(folder_ / "bad.plist", "{ sel = text; }");
    // The file parses as a property list, but sel has text where a dictionary is required.
    EXPECT_EQ(page(example + " --standins " + quoted(folder_ / "bad.plist")), 1);
    EXPECT_NE(error().find("\"sel\" is not a dictionary"), std::string::npos) << error();
}

// One row per firm-press rule: the class each row's peek builds, in the rules' order.
TEST_F(PageVerbTest, EachRowNamesThePageAFirmPressBuilds) {
    const std::string routes = quoted(test::dataPath("fixtures/peek"));
    auto clip = folder_ / "root/var/mobile/clip.mov";
    std::filesystem::create_directories(clip.parent_path());
    std::filesystem::copy_file(test::dataPath("video/red-green-blue.mp4"), clip);
    // Runs the command afresh on each call, so that a second call sees files changed since the
    // first.
    auto peeks = [&] {
        std::map<std::string, json> byLabel;
        const json out = pageJson(routes);
        for (const json& row : out["rows"]) {
            EXPECT_TRUE(row.contains("peek")) << row.dump();
            if (row["label"].is_string()) byLabel[row["label"].get<std::string>()] = row["peek"];
        }
        return byLabel;
    };
    auto byLabel = peeks();
    // A null means a firm press builds no page. The table is looked up by label, so the order of
    // its entries does not matter to the checks.
    const std::map<std::string, json> expected{
        {"One row per rule", nullptr},                               // a group row
        {"Passcode", nullptr},                                       // DevicePINController, before its description
        {"Helped", "OvPSpecifierDescriptionViewController"},         // description on a switch
        {"Choice", "OvListItemsController"},
        {"Font", "OvListFontsController"},
        {"Other list", nullptr},                                     // another detail of a link list
        {"Both", "OvPBrowserPreviewController"},                     // url beats pushToPlist
        {"Script", nullptr},                                         // not a web address
        {"Mail", "MFMailComposeViewController"},
        {"Page", "OvPListController"},
        {"Backups", "OvPBackupListViewController"},
        {"History", "OvPChangeLogController"},
        {"Clip", "AVPlayerViewController"},
        {"Colour", "OvPColorPreviewController"},
        {"Gradient", "OvPGradientPreviewController"},
        {"Missing", nullptr},                                        // no class of that name
        {"Plain switch", nullptr},
    };
    for (const auto& [label, peek] : expected) EXPECT_EQ(byLabel[label], peek) << label;
    // A labelled row that is not in the table would make this count larger.
    EXPECT_EQ(byLabel.size(), expected.size());

    // The video is deleted: the picture page instead of the player.
    std::filesystem::remove(clip);
    // The same row falls to another page once its file is gone, so the choice depends on the
    // device root as well as on the bundle.
    EXPECT_EQ(peeks()["Clip"], "OvPImagePreviewController");
}

}  // namespace
}  // namespace ovp
