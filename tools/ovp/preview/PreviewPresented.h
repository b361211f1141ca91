// PreviewPresented: whatever is presented over the navigation stack (modally or as a sheet), as
// one model in the screen JSON ("presented") and the acts it takes. While something is presented
// it takes every touch, as on the device: the page under it refuses events.
//
// Kinds ("kind" in the JSON) and the events each takes:
//   "alert", "sheet"  an alert or action sheet: title, message, actions, text fields and what its
//                     content shows (a spinner, labels); events "alert" {index}, "alertText"
//                     {index, text}
//   "share"           the share sheet: its items (texts, links, pictures by id), the excluded
//                     activities and those offered; event "share" {activity} or {cancel: true}
//   "picker"          the image/video picker: source, media types; event "pick" {data: base64,
//                     name} (a picture or a video file) or {cancel: true}
//   "browser"         the in-app browser: its address (nothing is loaded); event "done"
//   "mail"            the mail draft: recipients, subject, body, attachments (name, type, size);
//                     event "mail" {action: "send" | "cancel" | "save"}
//   "player"          the video player: its item; event "done"
//   "page"            a presented page holding a table (a list page, a changelog, a preview page,
//                     or a navigation stack of one) carries its bar and groups as the screen's
//                     own page does and takes the row, bar and back events; event "done" closes
//                     it (a swipe down)
//   "preview"         one of the library's preview pages (PreviewPeekPages); event "done"
//   "other"           any other controller; event "done" closes it
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/ovp/preview/PreviewEvents.h"

namespace ovp {
class PSListController;
class UINavigationController;
class UIViewController;
}  // namespace ovp

namespace ovp::preview {

class PreviewImages;

class PreviewPresented {
public:
    // Largest picked file taken.
    static constexpr size_t kMaximumPickedBytes = size_t{24} << 20;

    // The innermost controller presented over the stack; nullptr for none.
    static std::shared_ptr<UIViewController> top(const UINavigationController& navigation);
    // The list page a controller shows: itself, or the top of its navigation stack.
    static std::shared_ptr<PSListController> pageOf(const std::shared_ptr<UIViewController>& controller);
    // The controller a presented controller shows: the top of a navigation stack, else itself.
    static std::shared_ptr<UIViewController> shownOf(const std::shared_ptr<UIViewController>& controller);
    static const char* kindOf(const std::shared_ptr<UIViewController>& controller);

    static nlohmann::json describe(const std::shared_ptr<UIViewController>& controller, PreviewImages& images);
    // The alert shown right after an act when it is gone once the run loop has run (a progress
    // alert a quick save took down), so the page can show it in passing; null otherwise.
    static nlohmann::json passing(const std::shared_ptr<UIViewController>& first,
                                  const std::shared_ptr<UIViewController>& last, PreviewImages& images);

    // Applies an event while `presented` is shown. Nothing when the event goes to the presented
    // page's rows, bar or back button (the caller applies it to that page).
    static std::optional<EventResult> apply(const std::shared_ptr<UIViewController>& presented,
                                            const nlohmann::json& event);
};

}  // namespace ovp::preview
