// PreviewCells: what a decorated row shows, as JSON, for `ovp page --json` and the web
// preview alike: the cell class actually used, the detail text on the right, the title colour,
// the value cell's key bar, the row's picture (an id the host resolves, the file it came
// from, its kind and size, whether it fills its row), and what the library's cells draw beyond
// the platform's parts (developer lines and brand mark, the callout dot, the colour swatch, the
// date picker, the colour choice list's swatch, see PreviewListPages). Also
// the page's header view and tint.
//
// Main thread only (cells and pages live there).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace ovp {
class PSListController;
class UIColor;
class UIImage;
class UITableViewCell;
}  // namespace ovp

namespace ovp::preview {

class PreviewCells {
public:
    using Json = nlohmann::ordered_json;
    // Names a picture for the host ("img3"); empty for none.
    using ImageId = std::function<std::string(const std::shared_ptr<UIImage>& image)>;

    // "#RRGGBB", or null for no colour.
    static Json hex(const std::shared_ptr<UIColor>& color);

    // The row fields: class, detail, textColor, accessoryKeys, image, `draws` (null for a
    // row the platform draws alone) and `fonts` (PreviewFonts::describe). A null cell gives nulls and an empty key list.
    static Json describe(PSListController& page, const std::shared_ptr<UITableViewCell>& cell, const ImageId& imageId);

    // The page's header view: {"lines": [...], "height": points}, or null.
    static Json header(PSListController& page);
    // The page's tint, "#RRGGBB" or null.
    static Json tint(PSListController& page);

    // Points the developer services at one http(s) server of one's own (tests, offline use):
    // <server>/github/<user>, <server>/twitter/<user>, <server>/wiki/..., <server>/avatar/....
    // False for an address that is no http(s) address.
    static bool useAvatarServer(const std::string& server);

    // Waits (at most `seconds`) for the avatar downloads and version lookups the page's rows
    // started and hands their results over, so a description made afterwards shows them.
    static void settleDownloads(double seconds);
};

}  // namespace ovp::preview
