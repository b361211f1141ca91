// `ovp set BUNDLE KEY VALUE [--plist NAME] [--root DIR]`: writes one row of a preference
// bundle's page as a user would, through the row's setter in the headless Settings app (the
// page's store, callbacks, same-key reloads and group toggles), runs the page's deferred work
// to its end and prints each Darwin notification the write posted, one per line; `ovp watch`
// in another process sees the same names. The value is read as the row's kind expects: a
// switch takes true/false, a slider a number (within its min/max; stored as the row's slider
// stores it: a float, snapped to its segments), a segment or list row one of its values or
// titles, a text row any text, a colour row (the colour component's, which the page has stand-ins
// for, PreviewColorCells) a colour string of 3, 4, 6 or 8 hexadecimal digits, a gradient row such
// strings joined by ",". The page is opened as `ovp page` opens it: the colour rows' stand-ins,
// the bundle's files beside the root, and the row's cell made, which a colour row's cell
// answers for as its target. Every failure is one line and writes nothing; a write the page
// could not store (a domain that is not a plain name, a folder or a FIFO where the preference
// file should be) is such a failure, with the store's reason. A --root folder that does not
// exist yet is created (and said on stderr).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/cells/PSSliderTableCell.h"
#include "platform/ui/tables/UITableViewCell.h"
#include "src/core/OvPListController.h"
#include "src/util/UIColorOvPreferences.h"
#include "tools/ovp/DeviceRootOption.h"
#include "tools/ovp/VerbRegistry.h"
#include "tools/ovp/preview/PreviewBundleOverlay.h"
#include "tools/ovp/preview/PreviewColorCells.h"

namespace ovp::cli {
namespace {

struct SetOptions {
    std::string bundle;
    std::string key;
    std::string value;
    std::string plist;
    std::string root;
    std::string language;
    std::string standIns;
};

// Longest the deferred work of one write may take (the notification delay and a margin).
constexpr double kDeferredWorkLimit = 10.0;

std::optional<double> numberFrom(const std::string& text) {
    double number = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || !std::isfinite(number)) return std::nullopt;
    return number;
}

// The value of a number text as a plist keeps it: integral numbers as integers.
Value numberValue(double number) {
    if (std::trunc(number) == number && std::fabs(number) < 9.0e15) return Value(static_cast<int64_t>(number));
    return Value(number);
}

// Whether the text is one colour string as a colour row's swatch reads it.
bool isColourString(const std::string& text) {
    const size_t digits = text.size();
    return (digits == 3 || digits == 4 || digits == 6 || digits == 8) && UIColorOvPreferences::ovp_isValidHexString(text);
}

// A colour row's value: what its picker would store, checked as its swatch reads it.
std::optional<Value> colourValue(const PSSpecifier& row, const SetOptions& options) {
    auto cell = row.propertyForKey(PSTableCellKey).objectAs<UITableViewCell>();
    if (!cell) return std::nullopt;
    const std::string& text = options.value;
    const std::string where = "set: row \"" + options.key + "\"";
    if (cell->respondsToSelector("previewColors")) {
        size_t start = 0;
        for (size_t comma; start <= text.size(); start = comma + 1) {
            comma = std::min(text.find(',', start), text.size());
            if (!isColourString(text.substr(start, comma - start))) {
                throw CommandError(where + " is a gradient: the value must be colour strings joined by \",\" "
                                   "(such as FF5E5CE6,FF34C759), not \"" + text + "\"");
            }
        }
        return Value(text);
    }
    if (cell->respondsToSelector("previewColor")) {
        if (!isColourString(text)) {
            throw CommandError(where + " is a colour: the value must be 3, 4, 6 or 8 hexadecimal digits "
                               "(such as FF9500), not \"" + text + "\"");
        }
        return Value(text);
    }
    return std::nullopt;
}

Value valueForRow(const PSSpecifier& row, const SetOptions& options) {
    const std::string& text = options.value;
    const std::string where = "set: row \"" + options.key + "\"";
    if (auto colour = colourValue(row, options)) return *colour;
    switch (row.cellType()) {
        case PSSwitchCell:
            if (text == "true") return Value(true);
            if (text == "false") return Value(false);
            throw CommandError(where + " is a switch: the value must be true or false, not \"" + text + "\"");
        case PSSliderCell: {
            auto number = numberFrom(text);
            if (!number) throw CommandError(where + " is a slider: \"" + text + "\" is not a number");
            const Value minimum = row.propertyForKey(PSControlMinimumKey);
            const Value maximum = row.propertyForKey(PSControlMaximumKey);
            if ((!minimum.isNull() && *number < minimum.doubleValue()) ||
                (!maximum.isNull() && *number > maximum.doubleValue())) {
                throw CommandError(where + " is a slider from " + minimum.stringValue() + " to " +
                                   maximum.stringValue() + ": " + text + " is outside it");
            }
            // What the row's slider would store: its float, snapped to the row's segments.
            return Value(PSSliderTableCell::storedValue(row, *number));
        }
        case PSSegmentCell:
        case PSLinkListCell: {
            for (const auto& choice : row.values()) {
                if (choice.stringValue() == text) return choice;
                if (auto number = numberFrom(text); number && PSSpecifier::valuesMatch(numberValue(*number), choice)) {
                    return choice;
                }
            }
            // A title the list shows picks its value, as a tap on that line would.
            const Array& titles = row.titles();
            for (size_t index = 0; index < titles.size() && index < row.values().size(); ++index) {
                if (titles[index].isString() && *titles[index].asString() == text) return row.values()[index];
            }
            std::string allowed;
            for (size_t index = 0; index < row.values().size(); ++index) {
                allowed += (index ? ", " : "") + row.values()[index].stringValue();
                if (index < titles.size() && titles[index].isString()) allowed += " (" + *titles[index].asString() + ")";
            }
            throw CommandError(where + " takes one of its listed values; \"" + text + "\" is not one of them: " +
                               (allowed.empty() ? std::string("it lists none") : allowed));
        }
        case PSEditTextCell:
        case PSSecureEditTextCell:
        case PSEditTextViewCell:
            return Value(text);
        default:
            throw CommandError(where + " is a " + PSStringFromCellType(row.cellType()) + ", which takes no value");
    }
}

void run(const SetOptions& options) {
    useDeviceRoot("set", options.root);
    RunLoop::main().reset(nullptr);
    chooseLanguage(options.language);
    SettingsApp::Options open;
    if (!options.plist.empty()) open.plistName = options.plist;
    if (!options.standIns.empty()) open.standInsFile = options.standIns;
    preview::PreviewColorCells::install();  // the colour component's rows, as the page has them
    auto overlay = preview::PreviewBundleOverlay::install(options.bundle);
    if (!overlay) throw CommandError("set: " + overlay.error().description);
    auto app = SettingsApp::open(options.bundle, open);
    if (!app) throw CommandError("set: " + options.bundle + ": " + app.error().description);
    auto page = (*app)->topPage();
    if (!page) throw CommandError("set: " + options.bundle + " shows no settings page");

    std::shared_ptr<PSSpecifier> row;
    for (const auto& candidate : page->specifiers()) {
        const Value key = candidate ? candidate->propertyForKey(PSKeyNameKey) : Value();
        if (key.isString() && *key.asString() == options.key) {
            row = candidate;
            break;
        }
    }
    if (!row) throw CommandError("set: the page of " + options.bundle + " has no row with the key \"" + options.key + "\"");
    // The row's cell, as the page shows it: a colour row's cell takes the row's writes on.
    if (auto path = page->indexPathForSpecifier(row); path && page->table()) page->cellForRowAtIndexPath(*page->table(), path);
    const Value value = valueForRow(*row, options);

    auto& center = DarwinNotifyCenter::center();
    center.clearPostedNotifications();
    if (!row->performSetterWithValue(value)) {
        throw CommandError("set: row \"" + options.key + "\" has no setter its page answers");
    }
    // The setter answers nothing: a write that did not land is noted on the page that tried it.
    auto target = std::dynamic_pointer_cast<PSViewController>(row->target());
    for (const auto& writer : {target, std::static_pointer_cast<PSViewController>(page)}) {
        if (!writer || writer->preferenceWriteFailures().empty()) continue;
        throw CommandError("set: row \"" + options.key + "\" was not stored: " +
                           writer->preferenceWriteFailures().front().reason);
    }
    // The page's deferred work: the debounced notifications and what runs on later turns.
    auto ovpPage = std::dynamic_pointer_cast<OvPListController>(page);
    RunLoop::main().runUntil(
        [&] {
            const auto timer = ovpPage ? ovpPage->notificationQueue().timer() : nullptr;
            return !timer || !timer->isValid();
        },
        kDeferredWorkLimit);
    RunLoop::main().runUntilIdle();
    for (const auto& name : center.postedNotifications()) std::printf("%s\n", name.c_str());
    if (std::fflush(stdout) != 0) throw CommandError("set: cannot write standard output");
}

const VerbRegistration registration(45, {"set"}, [](CLI::App& app) {
    auto options = std::make_shared<SetOptions>();
    CLI::App* command = app.add_subcommand("set", "Write one row of a preference bundle's page and print what it posts");
    command->add_option("BUNDLE", options->bundle, "preference bundle folder")->required();
    command->add_option("KEY", options->key, "the row's setting key")->required();
    command->add_option("VALUE", options->value, "the value, as the row's kind reads it")->required();
    command->add_option("--plist", options->plist, "the page's plist name (default: the bundle's first page)");
    command->add_option("--root", options->root, "device root folder (default: the shared one)");
    addLanguageOption(command, options->language);
    command->add_option("--standins", options->standIns, "stand-in file answering for the bundle's own code");
    command->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
