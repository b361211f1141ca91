// PreviewPresented: see the header.
#include "tools/ovp/preview/PreviewPresented.h"

#include <atomic>
#include <cctype>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/text/Base64.h"
#include "platform/media/image/ImageCodec.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/media/AVPlayerViewController.h"
#include "platform/ui/media/MFMailComposeViewController.h"
#include "platform/ui/media/PHPhotoLibrary.h"
#include "platform/ui/media/SFSafariViewController.h"
#include "platform/ui/media/UIImagePickerController.h"
#include "platform/ui/navigation/UIActivityViewController.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/views/UIActivityIndicatorView.h"
#include "platform/ui/views/UILabel.h"
#include "tools/ovp/preview/PreviewImages.h"
#include "tools/ovp/preview/PreviewPeekPages.h"
#include "tools/ovp/preview/PreviewScreen.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

// How deep the search for an alert's spinner and labels goes into its views.
constexpr int kMaximumViewDepth = 12;

// Describes whatever is presented over the navigation stack and applies the events it takes. top()
// follows the chain of presentations to the innermost controller, kindOf() names its kind from the
// controller that shownOf() finds inside it, and describe() builds the JSON for it with the
// helpers at the start. apply() either carries out or refuses an event, or returns nullopt to
// leave it to the caller. Pages with a table borrow their bar and groups from PreviewScreen, so
// both describe them with the same fields.
json optionalText(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

json stringList(const std::vector<std::string>& texts) { return json(texts); }

// What an alert's views show beyond its title, message and fields: a spinner that turns and the
// labels placed in it (a content controller's or the bundle's own).
void collectContent(const std::shared_ptr<UIView>& view, json& content, int depth) {
    // A hidden view ends the search for its whole subtree, so labels inside it are not reported.
    // The depth limit bounds the recursion: a view at depth 12 is still read, one at depth 13 is
    // not.
    if (!view || view->isHidden() || depth > kMaximumViewDepth) return;
    if (auto spinner = std::dynamic_pointer_cast<UIActivityIndicatorView>(view)) {
        // The flag is only ever raised here, so one turning spinner anywhere in the views is
        // enough, and the caller has to start it at false.
        if (spinner->isAnimating()) content["spinner"] = true;
    } else if (auto label = std::dynamic_pointer_cast<UILabel>(view)) {
        if (label->text() && !label->text()->empty()) content["labels"].push_back(*label->text());
    }
    // The search goes depth first, in subview order, and that is the order in which the labels are
    // listed.
    for (const auto& subview : view->subviews()) collectContent(subview, content, depth + 1);
}

json alertJson(const UIAlertController& alert) {
    json dialog;
    dialog["title"] = optionalText(alert.title());
    dialog["message"] = optionalText(alert.message());
    dialog["style"] = alert.preferredStyle() == UIAlertControllerStyle::ActionSheet ? "sheet" : "alert";
    json actions = json::array();
    const auto& list = alert.actions();
    // "index" is the action's position in the alert's own list, the number an "alert" event sends
    // back, so no action may be skipped or reordered here.
    for (size_t index = 0; index < list.size(); ++index) {
        const auto& action = list[index];
        const char* style = action->style() == UIAlertActionStyle::Cancel        ? "cancel"
                            : action->style() == UIAlertActionStyle::Destructive ? "destructive"
                                                                                  : "default";
        actions.push_back({{"index", index},
                           {"title", optionalText(action->title())},
                           {"style", style},
                           {"enabled", action->isEnabled()},
                           {"preferred", alert.preferredAction() == action}});
    }
    dialog["actions"] = std::move(actions);
    json fields = json::array();
    for (const auto& field : alert.textFields()) {
        fields.push_back({{"text", field->text()},
                          {"placeholder", optionalText(field->placeholder())},
                          {"secure", field->isSecureTextEntry()}});
    }
    dialog["textFields"] = std::move(fields);
    // Both fields are set before the search, since collectContent() adds to them and an alert
    // without content must still report false and an empty list.
    json content{{"spinner", false}, {"labels", json::array()}};
    // viewIfLoaded() keeps the description from loading a view as a side effect; a content view
    // that is not loaded adds nothing.
    if (auto controller = alert.contentViewController()) collectContent(controller->viewIfLoaded(), content, 0);
    // The alert's own view holds its fields; what a bundle adds to it sits beside them.
    if (auto view = alert.viewIfLoaded()) {
        // The search starts at the alert view's children, hence depth 1. Direct text fields are
        // passed over because they are already in "textFields", and their inner views would
        // otherwise count as content.
        for (const auto& subview : view->subviews()) {
            if (!std::dynamic_pointer_cast<UITextField>(subview)) collectContent(subview, content, 1);
        }
    }
    dialog["content"] = std::move(content);
    return dialog;
}

// Tells a shared item apart by its type, tested in the order string, picture, data, anything else.
json shareItemJson(const Value& item, PreviewImages& images) {
    if (item.isString()) {
        const std::string& text = *item.asString();
        const bool link = text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
        return {{"kind", link ? "url" : "text"}, {"text", text}};
    }
    // The picture travels as an id from PreviewImages plus its size, so its bytes stay out of the
    // JSON.
    if (auto image = item.objectAs<UIImage>()) {
        return {{"kind", "image"}, {"image", images.idFor(image)}, {"width", image->size().width},
                {"height", image->size().height}};
    }
    if (item.isData()) return {{"kind", "data"}, {"size", item.asData()->size()}};
    // A number, a list or another value that holds no object has no class name and is written as
    // "value".
    return {{"kind", "object"}, {"class", item.isObject() && item.object() ? item.object()->className() : "value"}};
}

const char* sourceName(UIImagePickerControllerSourceType type) {
    switch (type) {
        case UIImagePickerControllerSourceType::Camera: return "camera";
        case UIImagePickerControllerSourceType::SavedPhotosAlbum: return "savedPhotosAlbum";
        default: return "photoLibrary";
    }
}

const char* dismissName(SFSafariViewControllerDismissButtonStyle style) {
    switch (style) {
        case SFSafariViewControllerDismissButtonStyle::Close: return "Close";
        case SFSafariViewControllerDismissButtonStyle::Cancel: return "Cancel";
        default: return "Done";
    }
}

// A missing "cancel" counts as false. The event must be a JSON object, since value() throws on any
// other JSON type.
bool isCancel(const json& event) { return event.value("cancel", false) == true; }

// The file extension of an uploaded name, when it is a plain one ("mov", "mp4"); the name itself
// never reaches the file system.
std::string plainExtension(const std::string& name) {
    // The count includes the dot, so an extension may have up to five characters: "clip.mpeg"
    // gives 9 - 4 = 5 and passes, while "clip.mpeg4x" gives 11 - 4 = 7 and falls back to "mov".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot > 6) return "mov";
    std::string extension;
    for (size_t at = dot + 1; at < name.size(); ++at) {
        // The cast matters because isalnum() and tolower() are undefined for negative values,
        // which a plain char can hold for bytes above 127.
        const unsigned char character = static_cast<unsigned char>(name[at]);
        // One character that is not a letter or digit rejects the whole extension, so a slash
        // cannot get into the path that pick() builds from it.
        if (!std::isalnum(character)) return "mov";
        extension.push_back(static_cast<char>(std::tolower(character)));
    }
    // A name that ends in its dot, such as "clip.", passes the checks above with nothing
    // collected, and becomes "mov" here.
    return extension.empty() ? std::string("mov") : extension;
}

// Tries the picked bytes as a picture first and as a video last, because the event does not say
// which it is.
EventResult pick(UIImagePickerController& picker, const json& event) {
    // Cancelling is handled before "data" is looked at, since a cancel event carries no file.
    if (isCancel(event)) return EventResult::doneIf(picker.hostCancel(), "the picker is not shown");
    auto data = event.find("data");
    if (data == event.end() || !data->is_string()) {
        return EventResult::refused("a pick needs the file as base64 \"data\" (or \"cancel\": true)");
    }
    // The size is estimated from the text's length so that an oversized file is refused before it
    // is decoded: four base64 characters stand for three bytes. The limit is 24 << 20 = 25165824
    // bytes, so 33554432 characters are still taken and four more are refused.
    if (data->get_ref<const std::string&>().size() / 4 * 3 > PreviewPresented::kMaximumPickedBytes) {
        return EventResult::refused("the picked file is too large");
    }
    auto bytes = Base64::decode(data->get<std::string>());
    if (!bytes) return EventResult::refused("the picked file's \"data\" is not base64");
    // As on the device, what is picked comes from the photo library: the file goes in as an asset
    // whose reference address carries its type's extension.
    if (auto image = UIImage::imageWithData(*bytes)) {
        const ImageFormat format = ImageCodec::detectFormat(*bytes);
        const bool gif = format == ImageFormat::Unknown;  // the third format a picture decodes from
        const char* uti = format == ImageFormat::Png ? "public.png" : gif ? "com.compuserve.gif" : "public.jpeg";
        const char* extension = format == ImageFormat::Png ? "PNG" : gif ? "GIF" : "JPG";
        auto asset = PHPhotoLibrary::hostAddImage(*bytes, uti, extension);
        return EventResult::doneIf(picker.hostPickImage(image, asset), "the picker does not offer pictures");
    }
    // Reaching this line means the bytes did not decode as a picture. If they still carry a known
    // picture format they are a broken picture, and are refused here instead of being stored as a
    // video.
    if (ImageCodec::detectFormat(*bytes) != ImageFormat::Unknown) {
        return EventResult::refused("the picked picture does not decode");
    }
    // A video: the picker hands the delegate a copy in the app's temporary folder.
    static std::atomic<unsigned> picked{0};
    // A missing "name" is an empty string, which has no dot and so gives "mov".
    const std::string extension = plainExtension(event.value("name", std::string()));
    // The counter gives every pick in this process its own file name, so a later pick does not
    // overwrite an earlier one: the first mp4 becomes /tmp/ovp-picked-1.mp4.
    const std::string devicePath = "/tmp/ovp-picked-" + std::to_string(++picked) + "." + extension;
    // Two paths name the same file: the host path is where it is written, and the device path is
    // what the picker passes on.
    auto hostPath = DeviceRoot::hostPath(devicePath);
    if (!hostPath) return EventResult::refused(hostPath.error().description);
    // The folder has to exist under the device root before the file can be written into it.
    if (auto made = FileSystem::createDirectories(hostPath->parent_path()); !made) {
        return EventResult::refused(made.error().description);
    }
    if (auto written = FileSystem::writeFileAtomically(*hostPath, *bytes); !written) {
        return EventResult::refused(written.error().description);
    }
    // The library asset takes the extension in capitals, like "PNG" and "JPG" above: "mov" becomes
    // "MOV".
    std::string upper;
    for (const char character : extension) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(character))));
    // The file is written before the picker is asked, so that it is in place when the pick is
    // delivered. If the picker declines, the copy is removed again.
    if (!picker.hostPickVideo(devicePath, PHPhotoLibrary::hostAddVideo(upper))) {
        FileSystem::remove(*hostPath);
        return EventResult::refused("the file is no picture, and the picker does not offer videos");
    }
    return EventResult::done();
}

}  // namespace

std::shared_ptr<UIViewController> PreviewPresented::top(const UINavigationController& navigation) {
    // A presentation on the stack itself goes before one on its top page; the page is asked only
    // when the stack has none.
    std::shared_ptr<UIViewController> presented = navigation.presentedViewController();
    if (!presented) {
        if (auto top = navigation.topViewController()) presented = top->presentedViewController();
    }
    // Presentations chain: the innermost one takes the touches.
    for (int guard = 0; presented && guard < 16; ++guard) {
        auto next = presented->presentedViewController();
        if (!next || next == presented) break;
        presented = next;
    }
    return presented;
}

std::shared_ptr<PSListController> PreviewPresented::pageOf(const std::shared_ptr<UIViewController>& controller) {
    // Null for a null controller, and for a stack whose top is not a list page, since the casts
    // simply fail.
    if (auto page = std::dynamic_pointer_cast<PSListController>(controller)) return page;
    if (auto stack = std::dynamic_pointer_cast<UINavigationController>(controller)) {
        return std::dynamic_pointer_cast<PSListController>(stack->topViewController());
    }
    return nullptr;
}

std::shared_ptr<UIViewController> PreviewPresented::shownOf(const std::shared_ptr<UIViewController>& controller) {
    if (auto stack = std::dynamic_pointer_cast<UINavigationController>(controller)) {
        // An empty stack has no top and is returned as itself, so the result is null only when the
        // argument is.
        if (auto top = stack->topViewController()) return top;
    }
    return controller;
}

const char* PreviewPresented::kindOf(const std::shared_ptr<UIViewController>& controller) {
    // The raw pointer outlives the temporary that shownOf() returns. It relies on the caller's
    // controller, or the stack that this is, to go on owning the controller shown.
    const UIViewController* shown = shownOf(controller).get();
    if (auto alert = dynamic_cast<const UIAlertController*>(shown)) {
        return alert->preferredStyle() == UIAlertControllerStyle::ActionSheet ? "sheet" : "alert";
    }
    if (dynamic_cast<const UIActivityViewController*>(shown)) return "share";
    if (dynamic_cast<const UIImagePickerController*>(shown)) return "picker";
    if (dynamic_cast<const SFSafariViewController*>(shown)) return "browser";
    if (dynamic_cast<const MFMailComposeViewController*>(shown)) return "mail";
    if (dynamic_cast<const AVPlayerViewController*>(shown)) return "player";
    // The tests on concrete types come before the search for a table. tableOf() loads views to
    // look through them, and would call any of the controllers above a "page" if their views held
    // a table.
    if (PreviewPeekPages::draws(shown)) return "preview";
    if (PreviewScreen::tableOf(controller)) return "page";
    return "other";
}

json PreviewPresented::describe(const std::shared_ptr<UIViewController>& controller, PreviewImages& images) {
    // Null stands for nothing presented, so callers can pass the result of top() on unchecked.
    if (!controller) return nullptr;
    json out;
    const std::string kind = kindOf(controller);
    out["kind"] = kind;
    out["class"] = controller->className();
    auto item = controller->navigationItem();
    // The navigation item's title goes before the controller's own; with neither the title is
    // null.
    out["title"] = optionalText(item && item->title() ? item->title() : controller->title());
    if (auto alert = std::dynamic_pointer_cast<UIAlertController>(controller)) {
        // update() writes over equal keys, so the alert's own title replaces the one set above,
        // even when it is null.
        out.update(alertJson(*alert));
    } else if (auto share = std::dynamic_pointer_cast<UIActivityViewController>(controller)) {
        json items = json::array();
        for (const Value& shared : share->activityItems()) items.push_back(shareItemJson(shared, images));
        out["items"] = std::move(items);
        out["excluded"] = stringList(share->excludedActivityTypes());
        out["activities"] = stringList(share->availableActivityTypes());
    } else if (auto picker = std::dynamic_pointer_cast<UIImagePickerController>(controller)) {
        out["source"] = sourceName(picker->sourceType());
        // An empty list of types is reported as pictures alone, so the reader does not need to
        // know the default.
        out["mediaTypes"] = stringList(picker->mediaTypes().empty() ? std::vector<std::string>{kUTTypeImage}
                                                                      : picker->mediaTypes());
        out["allowsEditing"] = picker->allowsEditing();
    } else if (auto browser = std::dynamic_pointer_cast<SFSafariViewController>(controller)) {
        out["url"] = browser->URL() ? json(browser->URL()->absoluteString()) : json(nullptr);
        out["done"] = dismissName(browser->dismissButtonStyle());
        out["tint"] = PreviewScreen::colorJson(browser->preferredControlTintColor());
    } else if (auto mail = std::dynamic_pointer_cast<MFMailComposeViewController>(controller)) {
        out["to"] = stringList(mail->toRecipients());
        out["cc"] = stringList(mail->ccRecipients());
        out["bcc"] = stringList(mail->bccRecipients());
        out["subject"] = mail->subject();
        out["body"] = mail->messageBody();
        out["isHTML"] = mail->isHTML();
        json attachments = json::array();
        for (const auto& attachment : mail->attachments()) {
            attachments.push_back(
                {{"name", attachment.fileName}, {"type", attachment.mimeType}, {"size", attachment.data.size()}});
        }
        out["attachments"] = std::move(attachments);
    } else if (auto player = std::dynamic_pointer_cast<AVPlayerViewController>(controller)) {
        auto item = player->player();
        out["url"] = item && item->URL() ? json(item->URL()->absoluteString()) : json(nullptr);
        out["playing"] = item && item->isPlaying();
        out["showsControls"] = player->showsPlaybackControls();
    } else if (kind == "preview") {
        // The kind "preview" means that draws() accepted the controller from shownOf(), so the
        // same one must be passed here. describe() then returns an object; update() would throw on
        // null.
        out.update(PreviewPeekPages::describe(shownOf(controller), images));
    } else if (auto table = PreviewScreen::tableOf(controller)) {
        auto shown = shownOf(controller);
        auto stack = std::dynamic_pointer_cast<UINavigationController>(controller);
        // A stack brings a full bar, with a back title when there is a page to go back to. A page
        // presented on its own gets a bar without one.
        out["navigation"] = stack ? PreviewScreen::navigationJson(*stack, shown) : PreviewScreen::pageBarJson(*shown);
        // pageOf() is null when the table belongs to a controller that is not a list page. The
        // rows are still listed, without the parts that need a list page.
        out["groups"] = PreviewScreen::groupsJson(*table, pageOf(controller).get(), images);
        out["pageClass"] = shown->className();
    }
    return out;
}

json PreviewPresented::passing(const std::shared_ptr<UIViewController>& first,
                               const std::shared_ptr<UIViewController>& last, PreviewImages& images) {
    // If the same alert is still presented, it is already in the screen JSON as "presented". Only
    // an alert that has gone or been replaced is described here.
    if (!first || first == last || !std::dynamic_pointer_cast<UIAlertController>(first)) return nullptr;
    return describe(first, images);
}

// Carries out, refuses or hands back one event. The result nullopt is not a failure: it tells the
// caller to handle the event itself. The presented controller must not be null, because it is used
// without a check.
std::optional<EventResult> PreviewPresented::apply(const std::shared_ptr<UIViewController>& presented,
                                                   const json& event) {
    const std::string type = event.value("type", std::string());
    const std::string kind = kindOf(presented);
    // "done" is settled first for all kinds, so the branches below deal only with other events.
    if (type == "done") {
        if (auto browser = std::dynamic_pointer_cast<SFSafariViewController>(presented)) {
            return EventResult::doneIf(browser->hostPressDone(), "the browser is not shown");
        }
        if (auto player = std::dynamic_pointer_cast<AVPlayerViewController>(presented)) {
            return EventResult::doneIf(player->hostPressDone(), "the player is not shown");
        }
        // These kinds have no button of their own to press, so "done" dismisses them directly.
        if (kind == "page" || kind == "preview" || kind == "other") {
            presented->dismissViewControllerAnimated(true);
            return EventResult::done();
        }
        // An alert, a share sheet, a picker or a mail draft ends by its own choice or cancel
        // event, so "done" is turned down.
        return EventResult::refused(std::string("a ") + kind + " is shown; it has no Done button");
    }
    if (kind == "alert" || kind == "sheet") {
        return std::nullopt;  // the alert events are the page's own (PreviewEvents)
    }
    if (auto share = std::dynamic_pointer_cast<UIActivityViewController>(presented)) {
        // Any other event is refused while the sheet is up, so a touch meant for the page beneath
        // does not reach it. The picker and the mail draft below do the same.
        if (type != "share") return EventResult::refused("the share sheet is shown: choose an activity or cancel first");
        if (isCancel(event)) return EventResult::doneIf(share->hostCancel(), "the share sheet is not shown");
        const std::string activity = event.value("activity", std::string());
        return EventResult::doneIf(share->hostCompleteWithActivity(activity),
                                   "the share sheet does not offer \"" + activity + "\"");
    }
    if (auto picker = std::dynamic_pointer_cast<UIImagePickerController>(presented)) {
        if (type != "pick") return EventResult::refused("the picker is shown: pick a file or cancel first");
        return pick(*picker, event);
    }
    if (auto mail = std::dynamic_pointer_cast<MFMailComposeViewController>(presented)) {
        if (type != "mail") return EventResult::refused("the mail draft is shown: send, save or cancel it first");
        const std::string action = event.value("action", std::string());
        if (action == "send") return EventResult::doneIf(mail->hostSend(), "the mail draft is not shown");
        if (action == "save") return EventResult::doneIf(mail->hostSaveDraft(), "the mail draft is not shown");
        if (action == "cancel") return EventResult::doneIf(mail->hostCancel(), "the mail draft is not shown");
        return EventResult::refused("a mail event's \"action\" is send, save or cancel");
    }
    // The presented page takes its row, bar and back events like any page, so the caller applies
    // them to it.
    if (kind == "page") return std::nullopt;
    if (kind == "browser" || kind == "player") {
        return EventResult::refused(std::string("the ") + kind + " is shown: press Done first");
    }
    // The kinds "preview" and "other" end here: "done" is the one event they take, and it was
    // handled above.
    return EventResult::refused(std::string("a presented ") + presented->className() + " is shown: close it first");
}

}  // namespace ovp::preview
