// UIActivityViewController: which activities the items allow, and running one.
#include "platform/ui/navigation/UIActivityViewController.h"

#include <algorithm>
#include <mutex>

#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/app/UIPasteboard.h"

namespace ovp {

namespace {

// Decides which activities a share sheet offers for its items, and plays the user choosing one or
// cancelling. A choice is checked against availableActivityTypes, carried out on the pasteboard if
// it is a copy, recorded in this process-wide list under its mutex, and then passed to close().
// Cancelling goes straight to close() and leaves no record. In both cases the completion handler
// runs from the dismissal's completion, not from the host call itself.
struct Record {
    std::mutex mutex;
    std::vector<UIActivityViewController::Performed> performed;
};

Record& record() {
    // Never deleted, so the record can still be used during static destruction at exit.
    static Record* const instance = new Record();
    return *instance;
}

}  // namespace

OVP_DEFINE_CLASS(UIActivityViewController) {
    builder.method("initWithActivityItems:applicationActivities:", OVP_IMPL(initWithActivityItems))
        .method("activityItems", OVP_IMPL(activityItems))
        .property("excludedActivityTypes", OVP_IMPL(excludedActivityTypes), OVP_IMPL(setExcludedActivityTypes));
}

UIActivityViewController::UIActivityViewController() {
    // A sheet over the presenter, which stays on screen.
    setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
}

std::shared_ptr<UIActivityViewController> UIActivityViewController::initWithActivityItems(Array activityItems,
                                                                                          Array applicationActivities) {
    init();
    items_ = std::move(activityItems);
    applicationActivities_ = std::move(applicationActivities);
    return std::static_pointer_cast<UIActivityViewController>(weak_from_this().lock());
}

std::shared_ptr<UIActivityViewController> UIActivityViewController::make(Array activityItems,
                                                                         Array applicationActivities) {
    // initWithActivityItems returns itself through weak_from_this(), which needs this shared owner
    // to exist first.
    auto controller = std::make_shared<UIActivityViewController>();
    controller->initWithActivityItems(std::move(activityItems), std::move(applicationActivities));
    return controller;
}

std::vector<std::string> UIActivityViewController::availableActivityTypes() const {
    bool text = false, pictures = false;
    // One item of a kind is enough to allow that kind's activities; items of other kinds count for
    // nothing.
    for (const Value& item : items_) {
        if (item.isString()) text = true;
        if (item.objectAs<UIImage>()) pictures = true;
    }
    std::vector<std::string> types;
    // The order of the calls below is the order of the result. A single string with Mail excluded
    // gives AirDrop, Message, PostToTwitter, PostToFacebook, CopyToPasteboard.
    const auto offer = [&](const char* type, bool allowed) {
        if (allowed && std::find(excluded_.begin(), excluded_.end(), type) == excluded_.end()) types.push_back(type);
    };
    // With neither a string nor a picture the list is empty, and hostCompleteWithActivity then
    // refuses every type.
    const bool any = text || pictures;
    offer(UIActivityTypeAirDrop, any);
    offer(UIActivityTypeMessage, any);
    offer(UIActivityTypeMail, any);
    offer(UIActivityTypePostToTwitter, any);
    offer(UIActivityTypePostToFacebook, any);
    offer(UIActivityTypeCopyToPasteboard, any);
    offer(UIActivityTypeAssignToContact, pictures);
    offer(UIActivityTypeSaveToCameraRoll, pictures);
    offer(UIActivityTypePrint, pictures);
    return types;
}

void UIActivityViewController::close(const std::optional<std::string>& activityType, bool completed) {
    // The handler is copied and the closure captures only values, so it does not depend on this
    // controller still existing when the dismissal completes.
    CompletionWithItemsHandler completion = completion_;
    dismissViewControllerAnimated(true, [completion, activityType, completed] {
        if (completion) completion(activityType, completed, Array(), std::nullopt);
    });
}

bool UIActivityViewController::hostCompleteWithActivity(const std::string& activityType) {
    if (!presentingViewController()) return false;
    // Uses the same list the sheet shows, so an excluded type is refused as well as an unknown
    // one.
    const auto available = availableActivityTypes();
    if (std::find(available.begin(), available.end(), activityType) == available.end()) return false;
    if (activityType == UIActivityTypeCopyToPasteboard) {
        // One entry per string or picture, in item order: a string, a number and a picture give
        // two entries. The list cannot be empty here, because copying is offered only when such an
        // item exists.
        std::vector<Dictionary> pasteboardItems;
        for (const Value& item : items_) {
            Dictionary entry;
            if (item.isString()) {
                entry.set(kUTTypeUTF8PlainText, item);
            } else if (item.objectAs<UIImage>()) {
                entry.set(kUTTypePNG, item);
            } else {
                continue;
            }
            pasteboardItems.push_back(std::move(entry));
        }
        UIPasteboard::generalPasteboard()->setItems(std::move(pasteboardItems));
    }
    {
        // The block ends the lock before close(), so a handler that calls performedActivities()
        // cannot block on a mutex this call still holds.
        std::lock_guard lock(record().mutex);
        // At 256 entries the oldest is dropped before the new one is added.
        if (record().performed.size() >= 256) record().performed.erase(record().performed.begin());
        record().performed.push_back({activityType, items_});
    }
    // Closing comes after recording, so the handler already finds this activity in the record.
    close(activityType, true);
    return true;
}

bool UIActivityViewController::hostCancel() {
    if (!presentingViewController()) return false;
    // The handler hears of a cancel as no activity type and completed false.
    close(std::nullopt, false);
    return true;
}

std::vector<UIActivityViewController::Performed> UIActivityViewController::performedActivities() {
    std::lock_guard lock(record().mutex);
    // Returns a copy made under the lock, so callers can walk it while other activities are
    // recorded.
    return record().performed;
}

void UIActivityViewController::hostReset() {
    std::lock_guard lock(record().mutex);
    record().performed.clear();
}

}  // namespace ovp
