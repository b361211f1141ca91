// `ovp page BUNDLE [--plist NAME] [--root DIR] [--json] [--standins FILE]`: opens a preference bundle in the
// headless Settings app and prints its first page (or the named plist's page): per row, in
// display order, its group, cell type, label, key, current value (the page's own read, on
// the device root), height and enabled state (the row's own `enabled` and its cell's, which the
// page switches off for rows it disables). The fallbacks the app took for the bundle's
// missing code go to standard error as "note:" lines. A --root folder that does not exist
// yet is created (and said on stderr). The bundle's files are put where a package installs them
// only for as long as the command runs, beside the root, which is left as it was.
//
// --json prints one object, a stable form to snapshot:
//   {"title": ..., "bundle": identifier or null, "tint": "#RRGGBB" or null,
//    "header": null or {"lines": [...], "height", "styles"},
//    "rows": [{"index", "group", "cell", "cellType", "label", "key", "value", "height",
//              "hidden", "enabled", "class", "detail", "textColor", "accessoryKeys",
//              "image", "draws", "peek", "deletable"}, ...],
//    "fallbacks": [...]}
// `height` is null for a row of the standard height; `hidden` is true for a row of height 0.
// `class` is the cell class the row got, `detail` the text on its right, `textColor` its
// title colour when the page gave it one, `accessoryKeys` the value cell's key bar, `image`
// null or {"id", "path", "kind": still|animated|video|placeholder, "width", "height"} (the
// id names the picture within this output), `draws` what the library's cells draw besides
// (see PreviewCells), `peek` the class of the page a firm press on the row builds (null for
// none: the firm-press routing, asked without building the page), `deletable` whether a swipe
// on the row offers Delete (an editable list's unlocked rows). Avatars the rows fetch are waited
// for (a few seconds at most);
// --avatar-server points the developer services at a server of one's own (offline use).
// A list or segment row also carries "valueTitle" (the title its value shows), a group row its
// "footer". The text form shows the same: the title beside the value, the footer under the group
// row, "hidden" and "disabled" at the end of a row's line.
// A row with a list of choices adds "values", "titles" and "valueTitle" (the title of its value).
// --standins FILE answers for the bundle's own code (data sources, actions, getters).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/text/Base64.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/tables/UITableViewCell.h"
#include "platform/ui/host/UIHost.h"
#include "src/previews/OvPListControllerForceTouch.h"
#include "tools/ovp/DeviceRootOption.h"
#include "tools/ovp/preview/PreviewBundleOverlay.h"
#include "tools/ovp/VerbRegistry.h"
#include "tools/ovp/preview/PreviewCells.h"
#include "tools/ovp/preview/PreviewColorCells.h"
#include "tools/ovp/preview/PreviewDeletion.h"

namespace ovp::cli {
namespace {

// Keys print in the order the contract lists them.
using json = nlohmann::ordered_json;

struct PageOptions {
    std::string bundle;
    std::string plist;
    std::string root;
    std::string avatarServer;
    std::string language;
    std::string standIns;
    bool json = false;
};

// How long the page waits for the avatars its rows fetch.
constexpr double kDownloadWait = 10.0;

// Nesting deeper than this prints as null; a row value is a plist value, never this deep.
constexpr int kMaximumDepth = 64;

json toJson(const Value& value, int depth = 0) {
    if (depth > kMaximumDepth) return nullptr;
    switch (value.type()) {
        case Value::Type::Boolean: return value.boolean();
        case Value::Type::Integer:
            if (value.isUnsignedInteger()) return value.unsignedInteger();
            return value.integer();
        case Value::Type::Real:
            if (!std::isfinite(value.real())) return nullptr;
            // Whole reals print as integers (88, not 88.0), as a plist's <real>88</real> reads.
            if (std::trunc(value.real()) == value.real() && std::fabs(value.real()) < 9.0e15) {
                return static_cast<int64_t>(value.real());
            }
            return value.real();
        case Value::Type::String: return *value.asString();
        case Value::Type::Data: return Base64::encode(*value.asData());
        case Value::Type::Date: return value.date().unixTime();
        case Value::Type::Array: {
            json array = json::array();
            for (const Value& element : *value.asArray()) array.push_back(toJson(element, depth + 1));
            return array;
        }
        case Value::Type::Dictionary: {
            json object = json::object();
            for (const auto& [key, element] : *value.asDictionary()) object[key] = toJson(element, depth + 1);
            return object;
        }
        default: return nullptr;
    }
}

// Kinds whose rows show a value.
bool showsValue(PSCellType type) { return type != PSGroupCell && type != PSButtonCell && type != PSStaticTextCell; }

json describeRow(PSListController& page, const std::shared_ptr<PSSpecifier>& row, size_t index,
                 const preview::PreviewCells::ImageId& imageId, bool cellDisabled) {
    json out = json::object();
    out["index"] = index;
    auto group = page.groupOfSpecifier(row);
    out["group"] = group ? json(*group) : json(nullptr);
    out["cell"] = PSStringFromCellType(row->cellType());
    out["cellType"] = static_cast<int>(row->cellType());
    const Value& label = row->propertyForKey(PSTitleKey);
    out["label"] = label.isNull() && row->name().empty() ? json(nullptr) : json(row->name());
    const Value& key = row->propertyForKey(PSKeyNameKey);
    out["key"] = key.isString() ? json(*key.asString()) : json(nullptr);
    Value value = showsValue(row->cellType()) ? row->performGetter() : Value();
    out["value"] = toJson(value);
    const Value& height = row->propertyForKey(PSTableCellHeightKey);
    bool hasHeight = !height.isNull() && height.doubleValue() >= 0;
    out["height"] = hasHeight ? toJson(Value(height.doubleValue())) : json(nullptr);
    out["hidden"] = hasHeight && height.doubleValue() == 0;
    const Value& enabled = row->propertyForKey(PSEnabledKey);
    out["enabled"] = !cellDisabled && (enabled.isNull() || enabled.boolValue());
    // A list of choices (validValues or a data source): its values, titles and the title shown.
    if (!row->values().empty()) {
        out["values"] = toJson(Value(row->values()));
        out["titles"] = toJson(Value(row->titles()));
        auto title = row->titleForValue(value);
        out["valueTitle"] = title ? json(*title) : json(nullptr);
    }
    std::shared_ptr<UITableViewCell> cell;
    auto path = page.indexPathForSpecifier(row);
    if (path && page.table()) cell = page.cellForRowAtIndexPath(*page.table(), path);
    out.update(preview::PreviewCells::describe(page, cell, imageId));
    // Asked once the cell is made: some routes look at the row's cell or its target.
    auto peek = OvPListControllerForceTouch::previewClassForSpecifier(page, row);
    out["peek"] = peek ? json(*peek) : json(nullptr);
    out["deletable"] = path && page.table() && preview::PreviewDeletion::deletable(*page.table(), path);
    if (row->cellType() == PSGroupCell) {
        const Value& footer = row->propertyForKey(PSFooterTextGroupKey);
        out["footer"] = footer.isString() ? json(*footer.asString()) : json(nullptr);
    }
    return out;
}

// Makes every row's cell once, so the downloads their decoration starts can be waited for.
void makeCells(PSListController& page) {
    auto table = page.table();
    if (!table) return;
    for (const auto& row : page.specifiers()) {
        if (auto path = page.indexPathForSpecifier(row)) page.cellForRowAtIndexPath(*table, path);
    }
}


std::string text(const json& value) { return value.is_null() ? "-" : value.dump(); }

void printText(const json& page) {
    std::string out = "title: " + text(page["title"]) + "\nbundle: " + text(page["bundle"]) + "\n";
    for (const json& row : page["rows"]) {
        out += std::to_string(row["index"].get<size_t>()) + "\tgroup " + text(row["group"]) + "\t" +
               row["cell"].get<std::string>() + "\t" + text(row["label"]) + "\tkey " + text(row["key"]) + "\tvalue " +
               text(row["value"]);
        if (row.contains("valueTitle") && !row["valueTitle"].is_null()) out += " (" + text(row["valueTitle"]) + ")";
        out += "\theight " + text(row["height"]);
        if (row["hidden"].get<bool>()) out += "\thidden";
        if (!row["enabled"].get<bool>()) out += "\tdisabled";
        out += "\n";
        if (row.contains("footer") && !row["footer"].is_null()) out += "\tfooter " + text(row["footer"]) + "\n";
    }
    std::fputs(out.c_str(), stdout);
}

void run(const PageOptions& options) {
    useDeviceRoot("page", options.root);
    if (!options.avatarServer.empty() && !preview::PreviewCells::useAvatarServer(options.avatarServer)) {
        throw CommandError("page: --avatar-server " + options.avatarServer + " is not an http(s) address");
    }
    UIHost::reset();
    chooseLanguage(options.language);
    SettingsApp::Options appOptions;
    if (!options.plist.empty()) appOptions.plistName = options.plist;
    if (!options.standIns.empty()) appOptions.standInsFile = options.standIns;
    preview::PreviewColorCells::install();  // the colour component's rows, as the preview has them
    // The bundle's files on the device first, as a package installs them, for rows naming them;
    // beside the root, which a look at a page leaves as it was.
    auto overlay = preview::PreviewBundleOverlay::install(options.bundle);
    if (!overlay) throw CommandError("page: " + overlay.error().description);
    if (*overlay && !(*overlay)->files()) {
        std::fprintf(stderr, "note: the bundle's files are not on the device: %s\n",
                     (*overlay)->files().error().description.c_str());
    }
    auto opened = SettingsApp::open(options.bundle, appOptions);
    if (!opened) throw CommandError("page: " + opened.error().description);
    auto app = *opened;
    auto page = app->rootPage();

    json out = json::object();
    out["title"] = page->title() ? json(*page->title()) : json(nullptr);
    auto identifier = app->bundle()->bundleIdentifier();
    out["bundle"] = identifier ? json(*identifier) : json(nullptr);
    out["tint"] = preview::PreviewCells::tint(*page);
    out["header"] = preview::PreviewCells::header(*page);
    // Rows the page disabled (a group toggle, a refused policy) have their cells switched off;
    // making the cells again refreshes them from their rows, so that state is read first.
    std::set<const PSSpecifier*> disabled;
    for (const auto& row : page->specifiers()) {
        auto shown = row->propertyForKey(PSTableCellKey).objectAs<UITableViewCell>();
        if (shown && !shown->isUserInteractionEnabled()) disabled.insert(row.get());
    }
    makeCells(*page);
    preview::PreviewCells::settleDownloads(kDownloadWait);
    std::vector<std::shared_ptr<UIImage>> pictures;
    auto imageId = [&pictures](const std::shared_ptr<UIImage>& image) -> std::string {
        auto known = std::find(pictures.begin(), pictures.end(), image);
        if (known == pictures.end()) known = pictures.insert(pictures.end(), image);
        return "img" + std::to_string(known - pictures.begin() + 1);
    };
    json rows = json::array();
    const PSSpecifierArray specifiers = page->specifiers();
    for (size_t index = 0; index < specifiers.size(); ++index) {
        rows.push_back(describeRow(*page, specifiers[index], index, imageId, disabled.contains(specifiers[index].get())));
    }
    out["rows"] = rows;
    out["fallbacks"] = app->fallbacks();

    if (options.json) {
        std::string dumped = out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
        std::fputs(dumped.c_str(), stdout);
    } else {
        printText(out);
        for (const std::string& message : app->fallbacks()) std::fprintf(stderr, "note: %s\n", message.c_str());
    }
    if (std::fflush(stdout) != 0) throw CommandError("page: cannot write to standard output");
}

const VerbRegistration registration(60, {"page"}, [](CLI::App& app) {
    auto options = std::make_shared<PageOptions>();
    auto* page = app.add_subcommand("page", "Show a preference bundle's page as the Settings app builds it");
    page->add_option("BUNDLE", options->bundle, "Bundle folder (installed or source form), source tree or entry plist")
        ->required();
    page->add_option("--plist", options->plist, "Show this plist of the bundle instead of its first page");
    page->add_option("--root", options->root, "Device root folder the values are read from");
    page->add_option("--avatar-server", options->avatarServer,
                     "Fetch developer avatars from this http(s) server instead of the real services");
    page->add_flag("--json", options->json, "Print one JSON object");
    addLanguageOption(page, options->language);
    page->add_option("--standins", options->standIns, "Stand-in file answering for the bundle's own code");
    page->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
