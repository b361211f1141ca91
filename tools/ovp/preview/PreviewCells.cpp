// What decorated rows show, as JSON (see PreviewCells.h).
#include "tools/ovp/preview/PreviewCells.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/net/Url.h"
#include "platform/prefs/cells/PSEditableTableCell.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/ui/controls/UIDatePicker.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/text/NSAttributedString.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/cells/OvPCalloutCell.h"
#include "src/cells/OvPColorPreviewCell.h"
#include "src/cells/OvPDatePickerCell.h"
#include "src/cells/OvPDeveloperCell.h"
#include "src/cells/OvPDeveloperCellModern.h"
#include "src/cells/OvPDeveloperLinks.h"
#include "src/cells/OvPImageCell.h"
#include "src/cells/OvPImageCell2.h"
#include "src/cells/OvPImageCellMedia.h"
#include "src/cells/OvPValueCell.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPListControllerCells.h"
#include "src/services/OvPPackageVersionCache.h"
#include "src/services/OvPRemoteImageLoader.h"
#include "src/views/OvPAccessoryView.h"
#include "src/views/OvPHeaderView.h"
#include "tools/ovp/preview/PreviewListPages.h"
#include "tools/ovp/preview/PreviewFonts.h"

namespace ovp::preview {
namespace {

using Json = PreviewCells::Json;

// Clamps the component to 0 through 1, scales it to 255 and rounds by adding a half: 0.5 gives
// 128, written "80", and 1 gives "FF". Without the clamp a larger component could need more than
// the two digits the buffer holds beside its terminator.
std::string twoDigits(CGFloat component) {
    const double clamped = component < 0 ? 0 : component > 1 ? 1 : component;
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(clamped * 255.0 + 0.5));
    return text;
}

// No colour counts as opaque, so that the alpha is a number even where the hex value is null.
double alphaOf(const std::shared_ptr<UIColor>& color) { return color ? color->alpha() : 1.0; }

// One styled part of a text: its size and colour where it first occurs.
Json styledLine(const NSAttributedString& text, const std::string& line) {
    Json out = Json::object();
    out["text"] = line;
    // The search finds the first occurrence, so a line that also appears earlier in the text,
    // alone or inside another line, reports the style of that earlier place.
    const NSRange range = text.rangeOfString(line);
    // An empty line or one that is not in the text looks up no attributes: its size and colour are
    // null and its alpha is 1.
    const bool found = !line.empty() && range.location != NSRange::kNotFound && range.location < text.length();
    auto font = found ? text.attributeAtIndex(NSFontAttributeName, range.location).objectAs<UIFont>() : nullptr;
    auto color = found ? text.attributeAtIndex(NSForegroundColorAttributeName, range.location).objectAs<UIColor>() : nullptr;
    out["size"] = font ? Json(font->pointSize()) : Json(nullptr);
    out["color"] = PreviewCells::hex(color);
    out["alpha"] = alphaOf(color);
    return out;
}

// Either of image and path may be missing: a picture can be held in memory without a file, or be
// known by its path before it is loaded.
struct Picture {
    std::shared_ptr<UIImage> image;
    std::optional<std::string> path;  // device path of the file it came from
    const char* kind = "still";
    bool fills = false;  // the picture fills the row, cropped, rather than fitting in it
};

// Tries the library's own cell classes first and the plain image view of a table cell last, so a
// class with its own notion of a picture is described by that. The first match returns, even when
// it found neither image nor path; imageJson sorts that case out.
std::optional<Picture> pictureOf(PSListController& page, const std::shared_ptr<UITableViewCell>& cell) {
    // Null for a page that is not the library's; the avatar cache path is then unknown and the
    // developer rows go without it.
    auto* library = dynamic_cast<OvPListController*>(&page);
    auto row = std::dynamic_pointer_cast<PSTableCell>(cell);
    if (auto old = std::dynamic_pointer_cast<OvPDeveloperCell>(cell)) {
        Picture picture;
        picture.image = old->avatar() ? old->avatar()->image() : nullptr;
        auto cache = library ? OvPListControllerCells::avatarCachePath(*library, *old) : std::nullopt;
        // The cache path alone proves nothing, so the file is looked for on the host before the
        // path is reported.
        const bool cached = cache && FileSystem::exists(DeviceRoot::hostPath(*cache).valueOr({}));
        if (cached) {
            picture.path = cache;
        } else {
            // Until the avatar arrives the row shows its bundled picture.
            picture.kind = "placeholder";
            auto owner = old->specifier();
            const Value name = owner ? owner->propertyForKey("imageName") : Value();
            // The name comes from the row's properties and becomes part of a path, so a name the
            // check refuses yields no path.
            if (const std::string* text = name.asString(); text && OvPDeveloperLinks::isSafeFileNamePart(*text)) {
                std::string path = OvPDeveloperCell::kImageFolderFormat;
                // The format has to contain "%@": the position found is used as it is, and replace
                // throws when there is none.
                path.replace(path.find("%@"), 2, *text);
                picture.path = path;
            }
        }
        // An image object without content is dropped, so the row is described by its path alone.
        if (picture.image && picture.image->isEmpty()) picture.image = nullptr;
        return picture;
    }
    if (auto modern = std::dynamic_pointer_cast<OvPDeveloperCellModern>(cell)) {
        Picture picture;
        picture.image = modern->imageView() ? modern->imageView()->image() : nullptr;
        auto cache = library ? OvPListControllerCells::avatarCachePath(*library, *modern) : std::nullopt;
        // Here the image in the view decides, not the file: without an image no path is given and
        // the row counts as a placeholder.
        if (picture.image && cache) picture.path = cache;
        if (!picture.image) picture.kind = "placeholder";
        return picture;
    }
    if (auto pictureRow = std::dynamic_pointer_cast<OvPImageCell>(cell)) {
        Picture picture;
        // An animated row shows its animated image once there is one and the still image until
        // then.
        picture.image = pictureRow->animated() && pictureRow->animatedImage() ? pictureRow->animatedImage()
                                                                               : pictureRow->image();
        if (!pictureRow->path().empty()) picture.path = pictureRow->path();
        // The order matters: a row showing the placeholder file is reported as such even when it
        // is marked as video or animated, and video goes before animated.
        picture.kind = pictureRow->path() == OvPImageCellMedia::kPlaceholderPath ? "placeholder"
                       : pictureRow->video()                                     ? "video"
                       : pictureRow->animated()                                  ? "animated"
                                                                                 : "still";
        auto view = pictureRow->fullImageView();
        picture.fills = view && view->contentMode() == UIViewContentMode::ScaleAspectFill;
        return picture;
    }
    if (auto objectRow = std::dynamic_pointer_cast<OvPImageCell2>(cell)) {
        Picture picture;
        picture.image = objectRow->image();
        auto owner = objectRow->specifier();
        const Value path = owner ? owner->propertyForKey("imagePath") : Value();
        // A `cellImage` property takes precedence, so `imagePath` is not reported as the picture's
        // source when one is set.
        if (const std::string* text = path.asString(); text && owner->propertyForKey("cellImage").isNull()) picture.path = *text;
        if (picture.image && picture.image->isAnimated()) picture.kind = "animated";
        return picture;
    }
    if (row) {
        // An empty image counts as no picture, and the row then gets no image entry.
        if (auto view = row->imageView(); view && view->image() && !view->image()->isEmpty()) {
            Picture picture;
            picture.image = view->image();
            picture.kind = picture.image->isAnimated() ? "animated" : "still";
            return picture;
        }
    }
    return std::nullopt;
}

// Null when there is neither an image nor a path. With a path alone the id is null and the reader
// has only the path to go by.
Json imageJson(PSListController& page, const std::shared_ptr<UITableViewCell>& cell, const PreviewCells::ImageId& imageId) {
    auto picture = pictureOf(page, cell);
    if (!picture) return nullptr;
    if (!picture->image && !picture->path) return nullptr;
    Json out = Json::object();
    // The callback may be unset, and it may answer with an empty id; both end as a null id.
    const std::string id = picture->image && imageId ? imageId(picture->image) : std::string();
    out["id"] = id.empty() ? Json(nullptr) : Json(id);
    out["path"] = picture->path ? Json(*picture->path) : Json(nullptr);
    out["kind"] = picture->kind;
    out["fill"] = picture->fills;
    // Without an image there is no size to measure, so 60 by 60 points stand in for it.
    const CGSize size = picture->image ? picture->image->size() : CGSize{60, 60};
    out["width"] = size.width;
    out["height"] = size.height;
    return out;
}

// Tests the cell against each decorated class in turn and tags the result with "kind", which tells
// the reader what other fields to expect. Null means none of these classes matched, and describe()
// then asks PreviewListPages.
Json drawsJson(const std::shared_ptr<UITableViewCell>& cell) {
    if (auto old = std::dynamic_pointer_cast<OvPDeveloperCell>(cell)) {
        Json out = Json::object();
        out["kind"] = "developer";
        Json lines = Json::array();
        auto text = old->label() ? old->label()->attributedText() : nullptr;
        // Taking addresses avoids copying the strings; it relies on the three getters returning
        // references to strings the cell holds. The order here is the order of the lines in the
        // answer, and without attributed text the array stays empty.
        for (const std::string* line : {&old->primaryString(), &old->subString1(), &old->subString2()}) {
            if (text) lines.push_back(styledLine(*text, *line));
        }
        out["lines"] = lines;
        // This row can have no brand at all, giving null; the modern row below reports "github"
        // for anything but Twitter.
        out["brand"] = old->urlType() == OvPDeveloperLinks::kGitHub    ? Json("github")
                       : old->urlType() == OvPDeveloperLinks::kTwitter ? Json("twitter")
                                                                       : Json(nullptr);
        return out;
    }
    if (auto modern = std::dynamic_pointer_cast<OvPDeveloperCellModern>(cell)) {
        Json out = Json::object();
        out["kind"] = "developerModern";
        // A size of zero or less is sent as 0, so a reader needs only one test for "not set".
        out["imageSize"] = modern->imageSize() > 0 ? modern->imageSize() : 0.0;
        out["brand"] = modern->urlType() == OvPDeveloperLinks::kTwitter ? "twitter" : "github";
        return out;
    }
    if (auto callout = std::dynamic_pointer_cast<OvPCalloutCell>(cell)) {
        Json out = Json::object();
        out["kind"] = "callout";
        out["color"] = PreviewCells::hex(callout->color());
        out["speed"] = callout->animationSpeed();
        return out;
    }
    if (auto swatch = std::dynamic_pointer_cast<OvPColorPreviewCell>(cell)) {
        Json out = Json::object();
        out["kind"] = "swatch";
        // Fetched once, so the colour, the alpha and the light flag all describe the same value.
        auto color = swatch->swatchColor();
        out["color"] = PreviewCells::hex(color);
        out["alpha"] = alphaOf(color);
        out["light"] = OvPColorPreviewCell::isLightColor(color);
        return out;
    }
    if (auto date = std::dynamic_pointer_cast<OvPDatePickerCell>(cell)) {
        Json out = Json::object();
        out["kind"] = "datePicker";
        static constexpr const char* kModes[] = {"time", "date", "dateAndTime", "timer"};
        // The enum's value serves as index into kModes, so the table must keep the enum's order. A
        // cell without a picker counts as Date, and a value past the table falls back to "date"; a
        // negative one would become a huge size_t and be caught by the same test.
        const auto mode = static_cast<size_t>(date->datePicker() ? date->datePicker()->datePickerMode() : UIDatePickerMode::Date);
        out["mode"] = mode < 4 ? kModes[mode] : "date";
        out["format"] = date->format();
        // Without a picker the date is 0, the start of 1970.
        out["date"] = date->datePicker() ? date->datePicker()->date().unixTime() : 0.0;
        return out;
    }
    if (auto value = std::dynamic_pointer_cast<OvPValueCell>(cell)) {
        Json out = Json::object();
        out["kind"] = "value";
        out["formatsDecimals"] = value->formatsDecimals();
        return out;
    }
    return nullptr;
}

}  // namespace

// Gives "#RRGGBB", or null for no colour and for one that cannot be expressed in red, green and
// blue. The alpha is left out; callers that need it send it in a field of its own.
Json PreviewCells::hex(const std::shared_ptr<UIColor>& color) {
    if (!color) return nullptr;
    CGFloat red = 0, green = 0, blue = 0, alpha = 0;
    if (!color->getRed(&red, &green, &blue, &alpha)) return nullptr;
    return "#" + twoDigits(red) + twoDigits(green) + twoDigits(blue);
}

// Collects everything the browser needs to draw one row. The cell may be null: the casts then give
// null too, and the direct uses are guarded, so the entries taken from the cell itself stay null
// or empty.
Json PreviewCells::describe(PSListController& page, const std::shared_ptr<UITableViewCell>& cell,
                            const ImageId& imageId) {
    Json out = Json::object();
    out["class"] = cell ? Json(cell->className()) : Json(nullptr);
    Json detail = nullptr;
    // An editable row's field goes before its detail label, so the text being edited is what is
    // shown. An editable cell without a field falls through to the label.
    if (auto editable = std::dynamic_pointer_cast<PSEditableTableCell>(cell); editable && editable->textField()) {
        auto field = editable->textField();
        // A secure field shows dots, one per character, as on the device.
        if (field->isSecureTextEntry()) {
            std::string dots;
            // Only the length of the secret goes out, not its text. The length is counted in
            // UTF-16 units, so a character that needs two of them, as many emoji do, adds two
            // dots.
            for (uint64_t index = 0; index < NSAttributedString::utf16Length(field->text()); ++index) dots += "\u2022";
            detail = dots;
        } else {
            detail = field->text();
        }
    } else if (auto label = cell ? cell->detailTextLabel() : nullptr; label && label->text()) {
        detail = *label->text();
    }
    out["detail"] = detail;
    // The title's colour when something gave it one (the label's own default is black).
    auto title = cell ? cell->textLabel() : nullptr;
    // Compared by value, so a title that was set to black explicitly is reported as uncoloured as
    // well.
    const bool coloured = title && title->textColor() && !UIColor::equal(title->textColor(), UIColor::blackColor());
    out["textColor"] = coloured ? hex(title->textColor()) : Json(nullptr);
    Json keys = Json::array();
    if (auto value = std::dynamic_pointer_cast<OvPValueCell>(cell); value && value->accessoryBar()) {
        // The order must stay that of the bar, because an "accessoryKey" event names a key by its
        // index.
        for (const std::string& key : value->accessoryBar()->titles()) keys.push_back(key);
    }
    out["accessoryKeys"] = keys;
    out["image"] = cell ? imageJson(page, cell, imageId) : Json(nullptr);
    out["draws"] = drawsJson(cell);
    // The fallback is asked only when no library class matched, so it cannot replace a library
    // cell's description.
    if (out["draws"].is_null()) out["draws"] = PreviewListPages::draws(page, cell);
    // Faces from downloaded font files, which the page loads from /api/font.
    out["fonts"] = PreviewFonts::describe(cell);
    return out;
}

// Null when the page has no table or the table's header is some other view than the library's.
Json PreviewCells::header(PSListController& page) {
    auto table = page.table();
    auto view = table ? std::dynamic_pointer_cast<OvPHeaderView>(table->tableHeaderView()) : nullptr;
    if (!view) return nullptr;
    Json out = Json::object();
    Json lines = Json::array();
    for (const std::string& line : view->lines()) lines.push_back(line);
    out["lines"] = lines;
    out["height"] = view->frame().height();
    auto text = view->headerLabel() ? view->headerLabel()->attributedText() : nullptr;
    Json styles = Json::array();
    // Adds one style per line in the same order, so entry i of "styles" belongs to entry i of
    // "lines". When the label has no attributed text the array is empty and the lines go unstyled.
    for (const std::string& line : view->lines()) {
        if (text) styles.push_back(styledLine(*text, line));
    }
    out["styles"] = styles;
    return out;
}

Json PreviewCells::tint(PSListController& page) { return hex(PSViewControllerTint::ovp_tintColor(page)); }

// Sends the developer rows' avatar requests to another server. What is not a web address is
// refused with false, and the service bases stay as they were.
bool PreviewCells::useAvatarServer(const std::string& server) {
    auto url = Url::URLWithString(server);
    if (!url || !url->isWebURL()) return false;
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The two avatar services get paths of their own below the server, which is why closing
    // slashes were stripped: "/" plus "/github" would make a double slash. The last two bases are
    // the server itself.
    OvPDeveloperLinks::setServiceBases({base + "/github", base + "/twitter", base, base});
    return true;
}

// Alternates between background work and the main loop until no image or version lookup is pending
// or the time is up. The time is checked at the end of a round, so even 0 seconds gives one full
// round; waiting for background work is not cut short by it.
void PreviewCells::settleDownloads(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        // Background work goes first because it may post its results to the main loop, which the
        // next line then runs. Running the loop can in turn start new work, so one pass may not be
        // enough.
        DispatchQueue::waitForBackgroundWork();
        RunLoop::main().runUntilIdle();
        const bool loading = OvPRemoteImageLoader::shared().loadingCount() > 0 ||
                             OvPPackageVersionCache::shared().lookingCount() > 0;
        if (!loading || std::chrono::steady_clock::now() >= until) break;
        // A short pause keeps the loop from spinning while a download is waiting for its answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Runs once more for results that were posted after the last round's turn of the loop.
    RunLoop::main().runUntilIdle();
}

}  // namespace ovp::preview
