// Firm-press previews of list pages. OvPListController(ForceTouch) routes each row to the page
// that previews it (help text, web page, list item and fonts pages, mail draft, another plist,
// backup list, changelog, video player or picture, colour or gradient) and opens it on a deeper
// press; PSListController(ForceTouch) gives every other list page the page a tap would push.
// A page registers for previews on each trait change while the screen senses force, dropping
// the registration it held first (so registrations never pile up), and holds none otherwise.
//
// Routing refuses what cannot be shown safely: a `url` that is not http(s) gets no web preview,
// a video row plays only a regular file, and a press between rows previews nothing.
//
// Methods of the runtime classes "OvPListController" and "PSListController"
// ("is3DTouchAvailable", "traitCollectionDidChange:", "previewingContext:viewControllerForLocation:",
// "previewingContext:commitViewController:", "_previewControllerForSpecifier:" and, for a
// library page shown as a preview, "previewActionItems"). Thread: main queue only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/navigation/UIViewControllerPreviewing.h"
#include "src/core/OvPListController.h"

namespace ovp {

class OvPListControllerForceTouch {
public:
    static constexpr const char* kPreviewingContextKey = "previewingContext";

    static bool is3DTouchAvailable(const UIViewController& page);
    static void traitCollectionDidChange(PSListController& page);
    static std::shared_ptr<UIViewController> viewControllerForLocation(PSListController& page,
                                                                       UIViewControllerPreviewing& context,
                                                                       CGPoint location);
    static void commitViewController(PSListController& page, const std::shared_ptr<UIViewController>& preview);
    // The preview page for a row of a library page, or nullptr for none.
    static std::shared_ptr<UIViewController> previewControllerForSpecifier(OvPListController& page,
                                                                           const std::shared_ptr<PSSpecifier>& row);
    // The class of the page a firm press on the row would build, or nothing for no preview; the
    // same rules, asked without making the page or touching the row.
    static std::optional<std::string> previewClassForSpecifier(PSListController& page,
                                                               const std::shared_ptr<PSSpecifier>& row);
    static std::shared_ptr<UIViewControllerPreviewing> previewingContext(const PSListController& page);
};

}  // namespace ovp
