// The routing of firm-press previews (see the header).
#include "src/previews/OvPListControllerForceTouch.h"

#include <filesystem>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UITraitCollection.h"
#include "platform/ui/media/AVPlayer.h"
#include "platform/ui/media/AVPlayerViewController.h"
#include "platform/ui/media/MFMailComposeViewController.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UIPreviewAction.h"
#include "platform/ui/navigation/UIViewControllerPreviews.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/core/OvPListControllerActions.h"
#include "src/pages/OvListFontsController.h"
#include "src/pages/OvPChangeLogController.h"
#include "src/previews/OvPBrowserPreviewController.h"
#include "src/previews/OvPColorPreviewController.h"
#include "src/previews/OvPGradientPreviewController.h"
#include "src/previews/OvPImagePreviewController.h"
#include "src/previews/OvPRowDescriptionViewController.h"
#include "src/previews/PSListControllerSafari.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {
namespace {

using C = OvPListControllerForceTouch;

// The firm-press methods, the same for the library's pages and every other list page; the
// library's own entries keep its pages' rules when a framework category is looked up.
template <typename Page>
void registerForceTouch() {
    // Each handler only unpacks its values and passes the page to a static method of C, so both
    // instantiations behave alike. Where library pages differ, those methods find out with a
    // dynamic_cast.
    category<Page>()
        .method("is3DTouchAvailable", [](const Page& page) { return C::is3DTouchAvailable(page); })
        .method("traitCollectionDidChange:", [](Page& page, const Value&) { C::traitCollectionDidChange(page); })
        .method("previewingContext:viewControllerForLocation:",
                [](Page& page, const Value& context, const Value& point) {
                    // A context that is not a previewing registration yields no preview, since the
                    // routing needs one to set the source rectangle on.
                    auto registration = context.objectAs<UIViewControllerPreviewing>();
                    auto preview =
                        registration ? C::viewControllerForLocation(page, *registration, pointFromValue(point)) : nullptr;
                    return preview ? Value(std::static_pointer_cast<Object>(preview)) : Value();
                })
        .method("previewingContext:commitViewController:", [](Page& page, const Value&, const Value& preview) {
            C::commitViewController(page, preview.objectAs<UIViewController>());
        });
}

// Set during static initialisation, so the methods are registered without anybody calling this.
// The constant's value is not used; it exists to make the lambda run.
[[maybe_unused]] const bool kRegistered = [] {
    registerForceTouch<PSListController>();
    registerForceTouch<OvPListController>();
    category<OvPListController>()
        .method("_previewControllerForSpecifier:",
                [](OvPListController& page, const Value& row) {
                    auto preview = C::previewControllerForSpecifier(page, row.objectAs<PSSpecifier>());
                    return preview ? Value(std::static_pointer_cast<Object>(preview)) : Value();
                })
        .method("previewActionItems", [](OvPListController& page) {
            // A library page shown as a preview opens onto its parent's navigation.
            std::weak_ptr<OvPListController> weak = std::static_pointer_cast<OvPListController>(page.shared_from_this());
            Array actions;
            actions.emplace_back(UIPreviewAction::actionWithTitle(
                "Open", UIPreviewActionStyle::Default, [weak](const auto&, const auto&) {
                    // The page, its parent and the parent's navigation controller may each be
                    // missing. A null carries through the chain, so one test at the end is enough.
                    auto self = weak.lock();
                    auto parent = self ? self->parentController() : nullptr;
                    auto navigation = parent ? parent->navigationController() : nullptr;
                    if (navigation) navigation->pushViewController(self, true);
                }));
            return Value(std::move(actions));
        });
    return true;
}();

// Nullopt means that the property is absent or is not a string; an empty string comes back as an
// empty string. The row must not be null.
std::optional<std::string> text(const std::shared_ptr<PSSpecifier>& row, const char* key) {
    const Value value = row->propertyForKey(key);
    if (const std::string* string = value.asString()) return *string;
    return std::nullopt;
}

// The class is looked up by name at run time. A null object or an unknown name gives false, and an
// instance of a subclass counts as a match.
bool instanceOfNamed(const std::shared_ptr<Object>& object, const char* className) {
    Class* named = Class::named(className);
    return object && named && object->isKindOfClass(named);
}

// Returns null when no class has that name; otherwise the page has already had init() called when
// the caller gets it.
std::shared_ptr<UIViewController> newPageNamed(const char* className) {
    Class* named = Class::named(className);
    auto page = named ? named->createInstanceAs<UIViewController>() : nullptr;
    if (page) page->init();
    return page;
}

// The video a picture row holds, when it is a regular file.
std::optional<std::string> videoOf(OvPListController& page, const std::shared_ptr<PSSpecifier>& row,
                                   const std::shared_ptr<Object>& cell) {
    // The cell must answer "video" and say yes before the row's value is taken for a video path.
    // The cell itself must not be null; the caller's class test has ruled that out.
    if (!cell->respondsToSelector("video") || !cell->performSelector("video").boolValue()) return std::nullopt;
    const Value value = page.readPreferenceValue(row);
    const std::string* path = value.asString();
    if (!path) return std::nullopt;
    // The mapped host path serves only for the check on disk. What is returned is the device path
    // as the row holds it.
    auto host = DeviceRoot::hostPath(*path);
    std::error_code error;
    // Given an error code, is_regular_file returns false for a missing or unreadable path instead
    // of throwing.
    if (!host || !std::filesystem::is_regular_file(*host, error)) return std::nullopt;
    return *path;
}

}  // namespace

bool OvPListControllerForceTouch::is3DTouchAvailable(const UIViewController& page) {
    auto traits = page.traitCollection();
    // Missing traits and an unknown capability both count as unavailable.
    return traits && traits->forceTouchCapability() == UIForceTouchCapability::Available;
}

std::shared_ptr<UIViewControllerPreviewing> OvPListControllerForceTouch::previewingContext(const PSListController& page) {
    // Reads back what traitCollectionDidChange stored on the page; null while the page is not
    // registered.
    return page.associatedValue(kPreviewingContextKey).objectAs<UIViewControllerPreviewing>();
}

void OvPListControllerForceTouch::traitCollectionDidChange(PSListController& page) {
    // Whatever the traits say now, the registration held so far goes first.
    if (auto held = previewingContext(page)) {
        UIViewControllerPreviews::unregisterForPreviewingWithContext(page, held);
        // Cleared together with the unregistering, or the next change of traits would find the old
        // context and unregister it a second time.
        page.setAssociatedValue(kPreviewingContextKey, Value());
    }
    if (!is3DTouchAvailable(page)) return;
    // Because the old registration is already gone, repeated changes of traits leave one
    // registration, not several. The table is the source view, so press locations arrive in its
    // coordinates, as indexPathForRowAtPoint needs them.
    auto registration =
        UIViewControllerPreviews::registerForPreviewingWithDelegate(page, page.shared_from_this(), page.table());
    if (registration) page.setAssociatedValue(kPreviewingContextKey, Value(std::static_pointer_cast<Object>(registration)));
}

std::shared_ptr<UIViewController> OvPListControllerForceTouch::viewControllerForLocation(
    PSListController& page, UIViewControllerPreviewing& context, CGPoint location) {
    auto table = page.table();
    // Goes from the point to an index path to a row; a null at either step ends as a null row.
    auto path = table ? table->indexPathForRowAtPoint(location) : nullptr;
    auto row = path ? page.specifierAtIndexPath(path) : nullptr;
    if (!row) return nullptr;  // a press between rows
    auto* library = dynamic_cast<OvPListController*>(&page);
    // Library pages get the same refusal inside previewControllerForSpecifier. Other pages do not
    // go through that method, so the test is made here for them.
    if (!library && text(row, "customControllerClass") == std::optional<std::string>("DevicePINController")) {
        return nullptr;
    }
    // The source rectangle is the part that stays sharp while the rest of the page blurs. Without
    // a cached cell the context keeps the rectangle it already has.
    if (auto cell = page.cachedCellForSpecifier(row)) context.setSourceRect(cell->frame());
    if (!library) {
        // Not a library page: what a tap would push.
        return page.performSelector("controllerForSpecifier:", Value(row)).objectAs<UIViewController>();
    }
    auto preview = previewControllerForSpecifier(*library, row);
    // Only preference pages have a parent and a row to set; a video player or a mail composer is
    // returned as it is. The Open action of a library page needs this parent, and pages made by
    // newPageNamed get their row only here.
    if (auto framework = std::dynamic_pointer_cast<PSViewController>(preview)) {
        framework->setParentController(std::static_pointer_cast<UIViewController>(page.shared_from_this()));
        framework->setSpecifier(row);
        PSViewControllerTint::setTintEnabled(*framework, true);
    }
    return preview;
}

namespace {

// Which page a row previews, decided without making it: the routing table's rules, in order.
// The page is made only when a firm press asks for it (previewControllerForSpecifier), so that
// the routing can also be asked what a press would build (previewClassForSpecifier).
enum class Route { None, Description, NamedPage, Browser, Mail, Plist, Video, Image, Colour, Gradient };

struct RouteChoice {
    Route route = Route::None;
    std::string className;  // the page the route builds
    std::string argument;   // the plist name (Plist), the video's device path (Video)
};

RouteChoice routeFor(OvPListController& page, const std::shared_ptr<PSSpecifier>& row) {
    auto chosen = [](Route route, std::string className, std::string argument = {}) {
        return RouteChoice{route, std::move(className), std::move(argument)};
    };
    // A class looked up by name that is not there matches nothing.
    auto named = [&](const char* className) {
        return Class::named(className) ? chosen(Route::NamedPage, className) : RouteChoice{};
    };
    if (!row) return {};
    if (text(row, "customControllerClass") == std::optional<std::string>("DevicePINController")) return {};
    if (!row->propertyForKey("description").isNull()) {
        return chosen(Route::Description, "OvPSpecifierDescriptionViewController");
    }
    const auto detail = text(row, "detail");
    const PSCellType type = row->cellType();
    if (type == PSLinkListCell) {
        if (detail == std::optional<std::string>("OvListItemsController")) return named("OvListItemsController");
        if (detail == std::optional<std::string>("OvListFontsController")) return named("OvListFontsController");
        return {};
    }
    if (type != PSLinkCell && type != PSButtonCell) return {};
    if (auto url = text(row, "url")) {
        // Only a web address can be shown; anything else goes on to the next rule.
        if (auto parsed = Url::URLWithString(*url); parsed && parsed->isWebURL()) {
            return chosen(Route::Browser, "OvPBrowserPreviewController");
        }
    }
    if (!row->propertyForKey("mailto").isNull()) {
        // No composer is made where mail cannot be sent: no preview then.
        Class* manager = Class::named("OvPMailComposeManager");
        if (!manager || !manager->respondsToSelector("mailComposeControllerForSpecifier:delegate:") ||
            !MFMailComposeViewController::canSendMail()) {
            return {};
        }
        return chosen(Route::Mail, "MFMailComposeViewController");
    }
    if (!row->propertyForKey("pushToPlist").isNull()) {
        auto name = OvPListControllerActions::pushToViewNameForSpecifier(page, row);
        if (!name) return {};
        return chosen(Route::Plist, "OvPListController", *name);
    }
    if (detail == std::optional<std::string>("OvPBackupListViewController")) return named("OvPBackupListViewController");
    if (detail == std::optional<std::string>("OvPChangeLogController")) return named("OvPChangeLogController");
    auto cell = row->propertyForKey(PSTableCellKey).objectAs<Object>();
    if (instanceOfNamed(cell, "OvPImageCell") || instanceOfNamed(cell, "OvPSideImageCell")) {
        if (auto video = videoOf(page, row, cell)) return chosen(Route::Video, "AVPlayerViewController", *video);
        return chosen(Route::Image, "OvPImagePreviewController");
    }
    auto target = row->target();
    if (instanceOfNamed(target, "OvColorDisplayCell")) return chosen(Route::Colour, "OvPColorPreviewController");
    if (instanceOfNamed(target, "OvGradientDisplayCell")) return chosen(Route::Gradient, "OvPGradientPreviewController");
    return {};
}

}  // namespace

std::optional<std::string> OvPListControllerForceTouch::previewClassForSpecifier(
    PSListController& page, const std::shared_ptr<PSSpecifier>& row) {
    auto* library = dynamic_cast<OvPListController*>(&page);
    if (!library) {
        // Another list page previews what a tap would push: the row's detail page.
        if (!row || text(row, "customControllerClass") == std::optional<std::string>("DevicePINController")) {
            return std::nullopt;
        }
        Class* detail = row->detailControllerClass();
        if (!detail || !detail->isSubclassOfClass(Class::of<UIViewController>())) return std::nullopt;
        return detail->name();
    }
    RouteChoice choice = routeFor(*library, row);
    if (choice.route == Route::None) return std::nullopt;
    return choice.className;
}

std::shared_ptr<UIViewController> OvPListControllerForceTouch::previewControllerForSpecifier(
    OvPListController& page, const std::shared_ptr<PSSpecifier>& row) {
    if (!row) return nullptr;
    if (auto tint = PSViewControllerTint::ovp_tintColor(page); tint && row->propertyForKey("tintColor").isNull()) {
        row->setProperty(Value(UIColorOvPreferences::ovp_hexStringFromColor(tint)), "tintColor");
    }
    const RouteChoice choice = routeFor(page, row);
    switch (choice.route) {
        case Route::None: return nullptr;
        case Route::Description: return OvPSpecifierDescriptionViewController::initWithSpecifier(row);
        case Route::NamedPage: return newPageNamed(choice.className.c_str());
        case Route::Browser: return OvPBrowserPreviewController::initWithSpecifier(row);
        case Route::Mail:
            return Class::named("OvPMailComposeManager")
                ->performSelector("mailComposeControllerForSpecifier:delegate:", Value(row), Value(page.shared_from_this()))
                .objectAs<UIViewController>();
        case Route::Plist: {
            auto pushed = std::make_shared<OvPListController>();
            pushed->initWithPlistName(choice.argument, page.preferenceBundle());
            return pushed;
        }
        case Route::Video: {
            auto player = std::make_shared<AVPlayerViewController>();
            player->init();
            auto playing = AVPlayer::playerWithURL(Url::fileURLWithPath(choice.argument));
            if (playing) playing->play();
            player->setPlayer(playing);
            return player;
        }
        case Route::Image: return OvPImagePreviewController::initWithSpecifier(row);
        case Route::Colour: return OvPColorPreviewController::initWithSpecifier(row);
        case Route::Gradient: return OvPGradientPreviewController::initWithSpecifier(row);
    }
    return nullptr;
}

void OvPListControllerForceTouch::commitViewController(PSListController& page,
                                                       const std::shared_ptr<UIViewController>& preview) {
    if (!preview) return;
    // For a page outside the library the preview is the very controller a tap would push, so it is
    // pushed without looking at its kind.
    if (!dynamic_cast<OvPListController*>(&page)) {
        if (auto navigation = page.navigationController()) navigation->pushViewController(preview, true);
        return;
    }
    // A mail composer is itself a navigation controller, and UIKit does not allow one to be pushed
    // onto another, so it is presented instead.
    if (std::dynamic_pointer_cast<MFMailComposeViewController>(preview)) {
        page.presentViewController(preview, true);
        return;
    }
    // The preview page is not shown again: only its address is used, to open a browser in its
    // place. If no browser can be made, nothing opens, and the return keeps the preview from being
    // pushed.
    if (auto browser = std::dynamic_pointer_cast<OvPBrowserPreviewController>(preview)) {
        if (auto safari = PSListControllerSafari::safariBrowserForURL(page, Value(browser->url()))) {
            page.presentViewController(safari, true);
        }
        return;
    }
    // Whatever is left, such as pictures, colours, video and list pages, joins the navigation
    // stack; without a navigation controller nothing happens.
    if (auto navigation = page.navigationController()) navigation->pushViewController(preview, true);
}

}  // namespace ovp
