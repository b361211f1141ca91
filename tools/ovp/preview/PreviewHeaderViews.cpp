// PreviewHeaderViews: see the header.
#include "tools/ovp/preview/PreviewHeaderViews.h"

#include "platform/ui/controls/UIButton.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UILabel.h"
#include "tools/ovp/preview/PreviewScreen.h"
#include "tools/ovp/preview/PreviewTableRoom.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

// How deep the search for a header's button goes into its views.
constexpr int kMaximumDepth = 6;

// Searches depth first and takes the first button in subview order. A hidden view rules out
// everything below it. The starting view is depth 0, so views down to six levels beneath it are
// looked at.
std::shared_ptr<UIButton> buttonIn(const std::shared_ptr<UIView>& view, int depth = 0) {
    if (!view || view->isHidden() || depth > kMaximumDepth) return nullptr;
    if (auto button = std::dynamic_pointer_cast<UIButton>(view)) return button;
    for (const auto& subview : view->subviews()) {
        if (auto button = buttonIn(subview, depth + 1)) return button;
    }
    return nullptr;
}

// The section's header view, live: in a PreviewTableRoom every header is, wherever the table
// stands scrolled.
std::shared_ptr<UIView> liveHeader(UITableView& table, int64_t section) {
    // The section may come straight from an event, so it is checked before the table is asked:
    // with 3 sections, only 0 to 2 pass.
    if (section < 0 || section >= table.numberOfSections()) return nullptr;
    // The room has to be a named local: it must last until the header has been fetched, and it
    // ends on return. The caller's shared pointer then keeps the view itself alive.
    const PreviewTableRoom room(table);
    return table.headerViewForSection(section);
}

}  // namespace

json PreviewHeaderViews::describe(UITableView& table, int64_t section) {
    // A header without a visible button gives null here, as does a section out of range. A
    // disabled button is still described, and "tappable" tells the difference.
    auto button = buttonIn(liveHeader(table, section));
    if (!button) return nullptr;
    json out;
    auto title = button->currentTitle();
    out["text"] = title ? json(*title) : json(nullptr);
    auto label = button->titleLabel();
    auto font = label ? label->font() : nullptr;
    out["fontSize"] = font ? json(font->pointSize()) : json(nullptr);
    out["bold"] = font && font->isBold();
    out["color"] = PreviewScreen::colorJson(button->currentTitleColor());
    out["background"] = PreviewScreen::colorJson(button->backgroundColor());
    out["tappable"] = button->hostCanInteract();
    return out;
}

EventResult PreviewHeaderViews::tap(UITableView& table, const json& event) {
    // Only a JSON integer is taken: a missing section, "2" as text or 2.0 is refused before the
    // table is touched.
    auto section = event.find("section");
    if (section == event.end() || !section->is_number_integer()) {
        return EventResult::refused("a header event names its \"section\"");
    }
    const int64_t number = section->get<int64_t>();
    auto button = buttonIn(liveHeader(table, number));
    if (!button) return EventResult::refused("the header of group " + std::to_string(number) + " takes no tap");
    // There are two different refusals: the one above means that no button was found, this one
    // that the button was found but did not accept the tap.
    return EventResult::doneIf(button->hostTap(), "the header of group " + std::to_string(number) + " is disabled");
}

}  // namespace ovp::preview
