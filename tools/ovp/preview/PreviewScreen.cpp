// PreviewScreen: see the header.
#include "tools/ovp/preview/PreviewScreen.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/text/Base64.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/cells/PSControlTableCell.h"
#include "platform/prefs/cells/PSEditableTableCell.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/cells/PSTableCell.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/tables/NSIndexPath.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"
#include "platform/ui/navigation/UINavigationBar.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "platform/ui/navigation/UIPreviewAction.h"
#include "platform/ui/host/UIPreviewHost.h"
#include "platform/ui/controls/UISegmentedControl.h"
#include "platform/ui/controls/UISlider.h"
#include "platform/ui/controls/UISwitch.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/tables/UITableViewCell.h"
#include "platform/ui/controls/UITextField.h"
#include "tools/ovp/preview/PreviewCells.h"
#include "tools/ovp/preview/PreviewDeletion.h"
#include "platform/ui/app/FBSSystemService.h"
#include "platform/ui/app/UIPasteboard.h"
#include "tools/ovp/preview/PreviewHeaderViews.h"
#include "tools/ovp/preview/PreviewForceTouch.h"
#include "tools/ovp/preview/PreviewImagePage.h"
#include "tools/ovp/preview/PreviewImages.h"
#include "tools/ovp/preview/PreviewLanguage.h"
#include "tools/ovp/preview/PreviewPeekPages.h"
#include "tools/ovp/preview/PreviewPresented.h"
#include "tools/ovp/preview/PreviewSession.h"
#include "tools/ovp/preview/PreviewTableRoom.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

// Builds the JSON of the whole screen from the running session. build() describes the top page's
// bar and table, then what is presented or peeked, and adds the session's records such as
// notifications and preference files. groupsJson() walks the sections and hands the cell of every
// row with a height to rowJson(), which reads the cell and the control in it.
// PreviewPresented::describe() uses the same bar and group functions, so a change to their fields
// shows in the main page, presented pages and peeks alike.
constexpr int kMaximumValueDepth = 64;
// How deep the search for a controller's table goes into its views.
constexpr int kMaximumTableSearchDepth = 8;
// A larger preference file is shown by its size only.
constexpr uintmax_t kMaximumShownFileSize = uintmax_t{4} << 20;

// The cell showing the row as it is on screen: in the table, inside the page's view, so that what
// reaches views as they move into a window (appearance settings, the page tint) has reached it.
// In a PreviewTableRoom every row has its live cell.
std::shared_ptr<UITableViewCell> shownCell(UITableView& table, const std::shared_ptr<NSIndexPath>& indexPath) {
    // The live cell goes first because it has the state of the cell on screen. When there is none,
    // the table is asked for a cell, which need not be in the page's view.
    auto cell = table.liveCellForRowAtIndexPath(indexPath);
    return cell ? cell : table.cellForRowAtIndexPath(indexPath);
}

json optionalText(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

json labelText(const std::shared_ptr<UILabel>& label) {
    // A hidden label reads the same as a missing one: null.
    if (!label || label->isHidden()) return nullptr;
    return optionalText(label->text());
}

json barItems(const std::vector<std::shared_ptr<UIBarButtonItem>>& items) {
    json list = json::array();
    // "index" counts within one side of the bar; the left and the right items both start at 0.
    for (size_t index = 0; index < items.size(); ++index) {
        const auto& item = items[index];
        json entry;
        entry["index"] = index;
        entry["title"] = optionalText(item->title());
        // The system item's number is given only when there is no title, so a title always wins.
        if (!item->title() && item->systemItem()) entry["systemItem"] = static_cast<int64_t>(*item->systemItem());
        entry["image"] = item->image() != nullptr;
        entry["enabled"] = item->isEnabled();
        entry["tint"] = PreviewScreen::colorJson(item->tintColor());
        list.push_back(std::move(entry));
    }
    return list;
}

json stackBarJson(const UINavigationController& navigation, const std::shared_ptr<UIViewController>& top) {
    json bar;
    // Without a top controller the item is null, and the title and both item lists below fall back
    // to null and empty.
    auto item = top ? top->navigationItem() : nullptr;
    std::optional<std::string> title = item && item->title() ? item->title() : (top ? top->title() : std::nullopt);
    bar["title"] = optionalText(title);
    std::shared_ptr<UIColor> tint;
    // The page's own tint goes before the bar's. viewIfLoaded() keeps the description from loading
    // the page's view.
    if (top && top->viewIfLoaded()) tint = top->viewIfLoaded()->ownTintColor();
    if (!tint && navigation.navigationBar()) tint = navigation.navigationBar()->tintColor();
    bar["tint"] = PreviewScreen::colorJson(tint);
    bar["left"] = item ? barItems(item->leftBarButtonItems()) : json::array();
    bar["right"] = item ? barItems(item->rightBarButtonItems()) : json::array();
    const auto& stack = navigation.viewControllers();
    bar["back"] = nullptr;
    // There is a back button only when a page lies beneath and the top page does not hide it. The
    // size test also keeps the index size() - 2 in range: with two pages it is 0, the first page.
    if (stack.size() > 1 && !(item && item->hidesBackButton())) {
        const auto& previous = stack[stack.size() - 2];
        auto previousItem = previous->navigationItem();
        std::optional<std::string> back;
        // The back title is looked for in the previous page's back item, then its navigation item,
        // then the controller itself.
        if (previousItem && previousItem->backBarButtonItem()) back = previousItem->backBarButtonItem()->title();
        if (!back) back = previousItem && previousItem->title() ? previousItem->title() : previous->title();
        // A missing or empty title ends as "Back". A back item whose title is an empty string also
        // gives "Back", not the previous page's title, because it counts as set in the steps
        // above.
        bar["back"] = back && !back->empty() ? *back : std::string("Back");
    }
    bar["depth"] = stack.size();
    return bar;
}

const char* alignmentName(NSTextAlignment alignment) {
    switch (alignment) {
        case NSTextAlignment::Left: return "left";
        case NSTextAlignment::Center: return "center";
        case NSTextAlignment::Right: return "right";
        case NSTextAlignment::Justified: return "justify";
        // Natural alignment and any value not listed follow the reading direction.
        default: return "start";
    }
}

// The group row's `footerAlignment` (NSTextAlignment values) of a section, when it sets one.
std::optional<NSTextAlignment> footerAlignment(PSListController& page, int64_t section) {
    const PSSpecifierArray rows = page.specifiersInGroup(section);
    // The group row, when a section has one, is the first of its rows. A section that starts with
    // an ordinary row sets no alignment.
    auto groupRow = rows.empty() ? nullptr : rows.front();
    if (!groupRow || groupRow->cellType() != PSGroupCell) return std::nullopt;
    const Value& value = groupRow->propertyForKey(PSFooterAlignmentGroupKey);
    // An unset property is told apart before it is read as a number, since 0 is itself an
    // alignment.
    if (value.isNull()) return std::nullopt;
    const int64_t number = value.integerValue();
    // The number comes from the bundle's settings, so its range is checked before the cast: 4 is
    // taken, while -1 and 5 count as not set.
    if (number < 0 || number > 4) return std::nullopt;
    return static_cast<NSTextAlignment>(number);
}

json imageIdJson(PreviewImages& images, const std::shared_ptr<UIImage>& image) {
    // An empty id means there is nothing to fetch, and is written as null so the reader has one
    // case to test.
    const std::string id = images.idFor(image);
    return id.empty() ? json(nullptr) : json(id);
}

const char* accessoryName(UITableViewCellAccessoryType type) {
    switch (type) {
        case UITableViewCellAccessoryType::DisclosureIndicator: return "disclosure";
        case UITableViewCellAccessoryType::Checkmark: return "checkmark";
        case UITableViewCellAccessoryType::None: return "none";
        default: return "detail";
    }
}

// Writes one row, from the general to the special: fields of any cell first, then those of a
// PSTableCell, then those of the control it holds. The later steps overwrite "textColor", "kind"
// and "enabled" on purpose, so the order of the steps matters.
json rowJson(PSListController* page, const std::shared_ptr<NSIndexPath>& indexPath, CGFloat height,
             const std::shared_ptr<UITableViewCell>& cell, PreviewImages& images) {
    json row;
    row["section"] = indexPath->section();
    row["row"] = indexPath->row();
    row["height"] = height;
    // A row without a cell keeps its position and height, so the rows after it stay where they
    // are.
    if (!cell) {
        row["kind"] = "missing";
        return row;
    }
    // What the library's cells draw besides the platform's parts.
    // Its pictures are named like the row's own, so /api/image serves them.
    const PreviewCells::ImageId imageId = [&images](const std::shared_ptr<UIImage>& image) { return images.idFor(image); };
    // The description is written out as text and parsed again, so it arrives as this file's json
    // type whatever kind of json PreviewCells builds. Without a list page there is none.
    row["cell"] = page ? json::parse(PreviewCells::describe(*page, cell, imageId).dump()) : json(nullptr);
    row["cellClass"] = cell->className();
    row["title"] = labelText(cell->textLabel());
    // The title's line limit (0: as many as it needs), as the row's `numberOfLines` sets it.
    row["lines"] = cell->textLabel() ? cell->textLabel()->numberOfLines() : 1;
    row["detail"] = labelText(cell->detailTextLabel());
    auto imageView = cell->imageView();
    row["image"] = imageView && imageView->image() != nullptr;
    // "image" says that the cell has a picture, while the id is given only if its view is not
    // hidden. A hidden picture therefore reads as true with a null id.
    row["imageId"] = imageView && !imageView->isHidden() ? imageIdJson(images, imageView->image()) : json(nullptr);
    row["accessory"] = accessoryName(cell->accessoryType());
    row["textColor"] = cell->textLabel() ? PreviewScreen::colorJson(cell->textLabel()->textColor()) : json(nullptr);
    row["detailColor"] =
        cell->detailTextLabel() ? PreviewScreen::colorJson(cell->detailTextLabel()->textColor()) : json(nullptr);
    row["background"] = PreviewScreen::colorJson(cell->backgroundColor());
    row["tint"] = PreviewScreen::colorJson(cell->ownTintColor());
    bool enabled = cell->isUserInteractionEnabled();
    std::shared_ptr<PSSpecifier> specifier;
    if (auto psCell = std::dynamic_pointer_cast<PSTableCell>(cell)) {
        // The cell can be switched off in two ways, by its interaction flag and by its own enabled
        // state; either one is enough.
        enabled = enabled && psCell->cellEnabled();
        row["cellType"] = PSTableCell::stringFromCellType(static_cast<int32_t>(psCell->type()));
        specifier = psCell->specifier();
        if (specifier) {
            const Value key = specifier->propertyForKey("key");
            // A key that is not a string is left out, so the field is either a string or absent.
            if (key.isString()) row["key"] = *key.asString();
        }
        // A button row's title takes the tint, as on the device, unless the row colours it.
        auto label = cell->textLabel();
        if (psCell->type() == PSButtonCell && label && !label->hasExplicitAppearanceProperty("setTextColor:")) {
            // This replaces the label's colour written above. tintColor() also yields a tint
            // inherited from the views around the cell, as in UIKit, where ownTintColor() can be
            // null.
            row["textColor"] = PreviewScreen::colorJson(cell->tintColor());
        }
    }
    // Natural alignment is not written: a row without "alignment" follows the reading direction.
    if (auto label = cell->textLabel(); label && label->textAlignment() != NSTextAlignment::Natural) {
        row["alignment"] = alignmentName(label->textAlignment());
    }
    row["enabled"] = enabled;
    row["kind"] = "plain";
    // The first control that matches decides the kind, and a row with none of the four stays
    // "plain".
    if (auto toggle = PreviewScreen::controlOf<UISwitch>(cell)) {
        row["kind"] = "switch";
        row["on"] = toggle->isOn();
        row["onTint"] = PreviewScreen::colorJson(toggle->onTintColor());
        // Both the row and its control must be enabled: an enabled row with a disabled switch is
        // written as false. The other three controls follow the same rule.
        row["enabled"] = enabled && toggle->isEnabled();
    } else if (auto slider = PreviewScreen::controlOf<UISlider>(cell)) {
        row["kind"] = "slider";
        row["value"] = slider->value();
        row["min"] = slider->minimumValue();
        row["max"] = slider->maximumValue();
        row["enabled"] = enabled && slider->isEnabled();
        row["showValue"] = specifier && specifier->propertyForKey(PSSliderShowValueKey).boolValue();
        const bool segmented = specifier && specifier->propertyForKey(PSSliderIsSegmented).boolValue();
        // 0 stands for a slider without segments, and a negative count becomes 0 as well. The
        // specifier is not null when segmented is true, since that flag already needed one.
        row["segmentCount"] = segmented ? std::max<int64_t>(0, specifier->propertyForKey(PSSliderSegmentCount).integerValue()) : 0;
        row["minimumImage"] = imageIdJson(images, slider->minimumValueImage());
        row["maximumImage"] = imageIdJson(images, slider->maximumValueImage());
    } else if (auto segments = PreviewScreen::controlOf<UISegmentedControl>(cell)) {
        row["kind"] = "segment";
        json titles = json::array();
        for (int64_t index = 0; index < segments->numberOfSegments(); ++index) {
            // A segment without a title is kept as null, so that the positions in the list still
            // match "selected".
            titles.push_back(optionalText(segments->titleForSegmentAtIndex(index)));
        }
        row["segments"] = titles;
        row["selected"] = segments->selectedSegmentIndex();
        row["enabled"] = enabled && segments->isEnabled();
    } else if (auto field = PreviewScreen::controlOf<UITextField>(cell)) {
        row["kind"] = "text";
        row["text"] = field->text();
        row["placeholder"] = optionalText(field->placeholder());
        row["enabled"] = enabled && field->isEnabled();
    }
    return row;
}

json peekJson(PreviewImages& images) {
    auto preview = UIPreviewHost::currentPreview();
    // Null stands for no peek in progress.
    if (!preview) return nullptr;
    json peek;
    // What the card shows: the previewed page's rows, a browser's address, a mail draft, ...
    peek["content"] = PreviewPresented::describe(preview, images);
    auto item = preview->navigationItem();
    peek["title"] = optionalText(item && item->title() ? item->title() : preview->title());
    peek["pageClass"] = preview->className();
    json actions = json::array();
    const auto list = UIPreviewHost::previewActions();
    // "index" is the action's place in the list of the preview host, so the order must be kept.
    for (size_t index = 0; index < list.size(); ++index) {
        actions.push_back({{"index", index}, {"title", list[index]->title()}});
    }
    peek["actions"] = std::move(actions);
    return peek;
}

json preferencesJson(PreviewSession& session) {
    json files = json::array();
    for (const std::string& domain : session.preferenceDomains()) {
        const std::string devicePath = "/User/Library/Preferences/" + domain + ".plist";
        // Every domain gets an entry. A file that does not exist yet leaves the content null with
        // no "error", which sets it apart from a file that could not be read.
        json file{{"domain", domain}, {"path", devicePath}, {"content", nullptr}};
        auto hostPath = DeviceRoot::hostPath(devicePath);
        if (!hostPath) {
            file["error"] = hostPath.error().description;
        } else if (FileSystem::exists(*hostPath)) {
            // Only a regular file is read: a FIFO would block the panel, a folder has no content.
            std::error_code failure;
            // The overload with an error code reports a failure instead of throwing. status()
            // follows symbolic links, so a link to a regular file is read like the file.
            const auto status = std::filesystem::status(*hostPath, failure);
            const bool regular = !failure && std::filesystem::is_regular_file(status);
            // The size is asked only of a regular file and uses the same error code, so the one
            // test below covers a failure of either call.
            const uintmax_t size = regular ? std::filesystem::file_size(*hostPath, failure) : 0;
            // This test has to come first: a failed status() also leaves regular false, and would
            // otherwise be reported as "not a regular file".
            if (failure) {
                file["error"] = "cannot be read: " + failure.message();
            } else if (!regular) {
                file["error"] = "not a regular file, so it is not read";
            } else if (size > kMaximumShownFileSize) {
                // The limit is 4 << 20 = 4194304 bytes. A file of exactly that size is still read
                // and shown; one byte more gives this message.
                file["error"] = "too large to show (" + std::to_string(size) + " bytes)";
            } else if (auto content = PropertyList::readFile(*hostPath)) {
                file["content"] = PreviewScreen::valueJson(*content);
            } else {
                file["error"] = content.error().description;
            }
        }
        files.push_back(std::move(file));
    }
    return files;
}

// The general pasteboard's items: their types, and the text, address or picture each holds.
json pasteboardJson(PreviewImages& images) {
    auto pasteboard = UIPasteboard::generalPasteboard();
    json items = json::array();
    for (const Dictionary& item : pasteboard->items()) {
        json entry{{"types", json::array()}, {"text", nullptr}, {"url", nullptr}, {"image", nullptr}};
        // One item can hold the same content under several types. All types are listed, and each
        // value goes into the field that suits it; of two values for the same field, a later
        // picture or string replaces the earlier one.
        for (const auto& [type, value] : item) {
            entry["types"].push_back(type);
            if (auto image = value.objectAs<UIImage>()) {
                entry["image"] = imageIdJson(images, image);
            } else if (value.isString() && (type == kUTTypeURL)) {
                entry["url"] = *value.asString();
            } else if (value.isString()) {
                entry["text"] = *value.asString();
            } else if (value.isData() && entry["text"].is_null() &&
                       (type == kUTTypeUTF8PlainText || type == kUTTypePlainText || type == kUTTypeText)) {
                // Raw data counts as text only under a plain text type and while no text has been
                // found, so a string that was read earlier is not replaced by it.
                const Bytes& bytes = *value.asData();
                entry["text"] = std::string(bytes.begin(), bytes.end());
            }
        }
        items.push_back(std::move(entry));
    }
    return {{"changeCount", pasteboard->changeCount()}, {"items", std::move(items)}};
}

}  // namespace

std::shared_ptr<PSListController> PreviewScreen::topPage(const UINavigationController& navigation) {
    // Null when the stack is empty or its top is not a list page.
    return std::dynamic_pointer_cast<PSListController>(navigation.topViewController());
}

std::shared_ptr<UITableView> PreviewScreen::tableOf(const std::shared_ptr<UIViewController>& controller) {
    // A navigation stack is unwrapped first, so the table found is that of its top page.
    auto shown = PreviewPresented::shownOf(controller);
    if (!shown) return nullptr;
    if (auto page = std::dynamic_pointer_cast<PSListController>(shown)) {
        page->view();  // a page loads its table with its view
        return page->table();
    }
    // A table somewhere in the controller's views, nearest first.
    std::vector<std::shared_ptr<UIView>> level{shown->view()};
    // The search goes level by level, so a table close to the root is found before one nested
    // deeper in an earlier subview. Eight levels are looked at, the controller's own view being
    // the first.
    for (int depth = 0; depth < kMaximumTableSearchDepth && !level.empty(); ++depth) {
        std::vector<std::shared_ptr<UIView>> next;
        for (const auto& view : level) {
            if (auto table = std::dynamic_pointer_cast<UITableView>(view)) return table;
            // The null test covers a controller without a view. The two iterators come from
            // separate calls, so this relies on subviews() returning the same vector both times.
            if (view) next.insert(next.end(), view->subviews().begin(), view->subviews().end());
        }
        level = std::move(next);
    }
    return nullptr;
}

std::shared_ptr<UITableView> PreviewScreen::activeTable(const UINavigationController& navigation) {
    // What is presented takes the touches even if it has no table. The result is then null, and
    // not the table of the page beneath.
    if (auto presented = PreviewPresented::top(navigation)) return tableOf(presented);
    return tableOf(navigation.topViewController());
}

std::shared_ptr<UIAlertController> PreviewScreen::presentedAlert(const UINavigationController& navigation) {
    // Null also when an alert is up but something else is presented over it, since the innermost
    // controller counts.
    return std::dynamic_pointer_cast<UIAlertController>(PreviewPresented::top(navigation));
}

json PreviewScreen::navigationJson(const UINavigationController& navigation,
                                   const std::shared_ptr<UIViewController>& top) {
    return stackBarJson(navigation, top);
}

// The bar of a page that is in no stack. It has the same fields as stackBarJson() writes, so the
// reader treats both alike, but with no back title and a depth of 1, and without a navigation bar
// to take a tint from.
json PreviewScreen::pageBarJson(UIViewController& page) {
    json bar;
    auto item = page.navigationItem();
    bar["title"] = optionalText(item && item->title() ? item->title() : page.title());
    bar["tint"] = PreviewScreen::colorJson(page.viewIfLoaded() ? page.viewIfLoaded()->ownTintColor() : nullptr);
    bar["left"] = item ? barItems(item->leftBarButtonItems()) : json::array();
    bar["right"] = item ? barItems(item->rightBarButtonItems()) : json::array();
    bar["back"] = nullptr;
    bar["depth"] = 1;
    return bar;
}

json PreviewScreen::groupsJson(UITableView& tableView, PSListController* page, PreviewImages& images) {
    json groups = json::array();
    // shared_from_this() requires that a shared_ptr already owns the table. The copy keeps it
    // alive while its rows are read.
    auto table = std::static_pointer_cast<UITableView>(tableView.shared_from_this());
    // The preview shows every row at once: the table has room for all of them while it is read.
    const PreviewTableRoom room(*table);
    // The sections are read with the room in place. It lasts until the function returns, so it
    // covers all the cells read below.
    const auto sections = table->sections();
    for (int64_t section = 0; section < table->numberOfSections(); ++section) {
        json group;
        group["section"] = section;
        group["header"] = nullptr;
        group["footer"] = nullptr;
        // Records are matched by their section number, not by their place in the list. A section
        // without a record keeps null as header and footer.
        for (const auto& record : sections) {
            if (record.section != section) continue;
            group["header"] = optionalText(record.headerTitle);
            group["footer"] = optionalText(record.footerTitle);
        }
        group["headerView"] = PreviewHeaderViews::describe(*table, section);  // a foldable section's header
        if (auto alignment = page ? footerAlignment(*page, section) : std::nullopt) {
            group["footerAlignment"] = alignmentName(*alignment);
        }
        json rows = json::array();
        for (int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
            auto indexPath = NSIndexPath::indexPathForRow(row, section);
            // The height is taken from the table's layout, where a collapsed row has none. Such a
            // row is skipped but the numbering goes on: if row 1 of three is collapsed, the
            // entries carry the rows 0 and 2, which still address the table correctly.
            const CGFloat height = table->rectForRowAtIndexPath(indexPath).height();
            if (!(height > 0)) continue;  // collapsed rows are not on the screen
            json entry = rowJson(page, indexPath, height, shownCell(*table, indexPath), images);
            entry["deletable"] = PreviewDeletion::deletable(*table, indexPath);
            rows.push_back(std::move(entry));
        }
        group["rows"] = std::move(rows);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::shared_ptr<UITableViewCell> PreviewScreen::cellAt(const UINavigationController& navigation,
                                                       const std::shared_ptr<NSIndexPath>& indexPath) {
    // Looks in the table that takes the touches, so an index path sent while a page is presented
    // refers to that page's rows.
    auto table = activeTable(navigation);
    if (!table || !indexPath) return nullptr;
    // The section is checked before the row, because the number of rows can be asked only for a
    // section that exists.
    if (indexPath->section() < 0 || indexPath->section() >= table->numberOfSections()) return nullptr;
    if (indexPath->row() < 0 || indexPath->row() >= table->numberOfRowsInSection(indexPath->section())) return nullptr;
    // The same height test as in groupsJson(), so a row that is not listed on the screen cannot be
    // reached here either.
    if (!(table->rectForRowAtIndexPath(indexPath).height() > 0)) return nullptr;
    return table->cellForRowAtIndexPath(indexPath);
}

std::shared_ptr<UIView> PreviewScreen::controlViewOf(const std::shared_ptr<UITableViewCell>& cell,
                                                     bool (*matches)(UIView&)) {
    if (!cell) return nullptr;
    // The accessory view is tried first, then a control cell's control, then an editable cell's
    // text field. Each has to pass the caller's test, so an accessory of another type does not end
    // the search.
    if (auto accessory = cell->accessoryView(); accessory && matches(*accessory)) return accessory;
    if (auto controlCell = std::dynamic_pointer_cast<PSControlTableCell>(cell)) {
        if (auto control = controlCell->control(); control && matches(*control)) return control;
    }
    if (auto editable = std::dynamic_pointer_cast<PSEditableTableCell>(cell)) {
        if (auto field = editable->textField(); field && matches(*field)) return field;
    }
    return nullptr;
}

json PreviewScreen::colorJson(const std::shared_ptr<UIColor>& color) {
    if (!color) return nullptr;
    CGFloat red = 0, green = 0, blue = 0, alpha = 1;
    color->getRed(&red, &green, &blue, &alpha);
    auto channel = [](CGFloat component) {
        // Components outside 0 to 1 are clamped, and one that is not finite counts as 0, since
        // lround() has no defined result for it. 1.2 becomes 255, and 0.5 becomes 127.5, rounded
        // to 128 and written as 80.
        const double clamped = std::isfinite(component) ? std::fmin(1.0, std::fmax(0.0, component)) : 0.0;
        return static_cast<unsigned>(std::lround(clamped * 255));
    };
    // The longest text is a hash sign with eight digits and the closing zero, 10 characters in
    // all.
    char text[16];
    // The rounded alpha decides: 0.999 rounds to 255 and gives the short form "#rrggbb", while 0.5
    // gives "#rrggbb80".
    if (channel(alpha) >= 255) {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(red), channel(green), channel(blue));
    } else {
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", channel(red), channel(green), channel(blue),
                      channel(alpha));
    }
    return text;
}

json PreviewScreen::valueJson(const Value& value, int depth) {
    // Bounds the recursion through nested arrays and dictionaries: a value at depth 64 is still
    // written, one at depth 65 becomes "...".
    if (depth > kMaximumValueDepth) return "...";
    switch (value.type()) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Boolean: return value.boolean();
        case Value::Type::Integer:
            // Unsigned numbers are kept apart because one above the largest signed 64-bit value
            // would not fit the signed form.
            if (value.isUnsignedInteger()) return value.unsignedInteger();
            return value.integer();
        // JSON has no infinity or NaN, and the library would write them as null, so they are given
        // as text.
        case Value::Type::Real: return std::isfinite(value.real()) ? json(value.real()) : json(std::to_string(value.real()));
        case Value::Type::String: return *value.asString();
        // Data, dates and uids are wrapped in an object with one key, so the reader can tell them
        // from a plain string or number.
        case Value::Type::Data: return json{{"data", Base64::encode(*value.asData())}};
        case Value::Type::Date: return json{{"date", value.date().secondsSinceReferenceDate}};
        case Value::Type::Uid: return json{{"uid", value.uid().value}};
        case Value::Type::Array: {
            json list = json::array();
            for (const Value& item : *value.asArray()) list.push_back(valueJson(item, depth + 1));
            return list;
        }
        case Value::Type::Dictionary: {
            json object = json::object();
            for (const auto& [key, item] : *value.asDictionary()) object[key] = valueJson(item, depth + 1);
            return object;
        }
        case Value::Type::Object: {
            // An object is shown by its class name alone.
            auto object = value.object();
            return json{{"object", object ? object->className() : std::string("nil")}};
        }
    }
    return nullptr;
}

json PreviewScreen::build(PreviewSession& session) {
    json screen;
    auto navigation = session.navigationController();
    // These fields are set before the stack is looked at, so they are present, as null or empty,
    // in a session without a navigation controller.
    screen["navigation"] = nullptr;
    screen["groups"] = json::array();
    screen["header"] = nullptr;
    screen["alert"] = nullptr;
    screen["peek"] = nullptr;
    screen["presented"] = nullptr;
    screen["imagePage"] = nullptr;
    if (navigation) {
        auto top = navigation->topViewController();
        screen["navigation"] = navigationJson(*navigation, top);
        // The table may belong to a top controller that is not a list page. topPage() is then
        // null, and the rows are described without it.
        if (auto table = tableOf(top)) screen["groups"] = groupsJson(*table, topPage(*navigation).get(), session.images());
        if (top) screen["pageClass"] = top->className();
        screen["page"] = PreviewPeekPages::describe(top, session.images());  // a preview page, opened
        auto presented = PreviewPresented::top(*navigation);
        screen["presented"] = PreviewPresented::describe(presented, session.images());
        // The alert's own field, as before the presented model: the same object.
        if (std::dynamic_pointer_cast<UIAlertController>(presented)) screen["alert"] = screen["presented"];
        screen["peek"] = peekJson(session.images());
        screen["imagePage"] = PreviewImagePage::describe(*navigation, session.images());
        // Only a list page has a header here. It is converted by way of text, like the "cell"
        // field of a row.
        if (auto page = topPage(*navigation)) screen["header"] = json::parse(PreviewCells::header(*page).dump());
    }
    // From here on the fields come from the session and the platform's own records, so they are
    // filled in even without a navigation controller.
    json notifications = json::array();
    for (const auto& posted : session.notifications()) {
        notifications.push_back(
            {{"name", posted.name}, {"seconds", posted.seconds}, {"time", posted.time}, {"center", posted.center}});
    }
    screen["notifications"] = std::move(notifications);
    screen["preferences"] = preferencesJson(session);
    json messages = json::array();
    for (const auto& message : session.messages()) {
        messages.push_back({{"text", message.text}, {"error", message.isError}});
    }
    screen["messages"] = std::move(messages);
    screen["pasteboard"] = pasteboardJson(session.images());
    json requests = json::array();
    for (const auto& request : session.requests()) {
        // A status of 0 or less is no HTTP status and is written as null; an empty error is
        // written as null too.
        requests.push_back({{"method", request.method},
                            {"url", request.url},
                            {"status", request.status > 0 ? json(request.status) : json(nullptr)},
                            {"error", request.error.empty() ? json(nullptr) : json(request.error)},
                            {"time", request.time}});
    }
    screen["requests"] = std::move(requests);
    json restarts = json::array();
    for (const auto& sent : FBSSystemService::hostRelaunches()) {
        restarts.push_back({{"reason", sent.reason},
                            {"options", sent.options},
                            {"target", sent.target ? json(sent.target->absoluteString()) : json(nullptr)}});
    }
    screen["restarts"] = std::move(restarts);
    screen["haptics"] = PreviewForceTouch::haptics();
    screen["clock"] = {{"seconds", session.clockSeconds()}};
    json languages = json::array();
    // Without a bundle the list of languages stays an empty array.
    if (auto bundle = session.bundle()) languages = PreviewLanguage::bundleLanguages(*bundle);
    screen["language"] = {{"current", session.language()}, {"available", std::move(languages)}};
    return screen;
}

}  // namespace ovp::preview
