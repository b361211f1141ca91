// UIActivityViewController: the share sheet: the items to share (texts, pictures), the
// activities excluded, and the handler told which activity ran. The activities on offer are
// the system's for the kinds of items shared, minus the excluded ones.
// hostCompleteWithActivity(type) is the user's choice on the presented sheet: the activity
// runs (copying puts the items on the general pasteboard; the others are recorded only), the
// sheet is dismissed and the handler runs when the dismissal completes (the main run loop's
// next turn), as on the device; hostCancel() closes the sheet without an activity.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

// The system activity types (UIActivityType values).
inline constexpr const char* UIActivityTypePostToFacebook = "com.apple.UIKit.activity.PostToFacebook";
inline constexpr const char* UIActivityTypePostToTwitter = "com.apple.UIKit.activity.PostToTwitter";
inline constexpr const char* UIActivityTypeMessage = "com.apple.UIKit.activity.Message";
inline constexpr const char* UIActivityTypeMail = "com.apple.UIKit.activity.Mail";
inline constexpr const char* UIActivityTypePrint = "com.apple.UIKit.activity.Print";
inline constexpr const char* UIActivityTypeCopyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";
inline constexpr const char* UIActivityTypeAssignToContact = "com.apple.UIKit.activity.AssignToContact";
inline constexpr const char* UIActivityTypeSaveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";
inline constexpr const char* UIActivityTypeAddToReadingList = "com.apple.UIKit.activity.AddToReadingList";
inline constexpr const char* UIActivityTypeAirDrop = "com.apple.UIKit.activity.AirDrop";

class UIActivityViewController : public UIViewController {
    OVP_CLASS(UIActivityViewController, UIViewController)
public:
    using CompletionWithItemsHandler =
        std::function<void(const std::optional<std::string>& activityType, bool completed, const Array& returnedItems,
                           const std::optional<Error>& activityError)>;
    // What an activity did with the items.
    struct Performed {
        std::string activityType;
        Array items;
    };

    UIActivityViewController();
    // initWithActivityItems:applicationActivities: (items: strings and UIImage objects; the
    // application activities are kept as a record). Returns the controller.
    virtual std::shared_ptr<UIActivityViewController> initWithActivityItems(Array activityItems,
                                                                            Array applicationActivities = {});
    static std::shared_ptr<UIActivityViewController> make(Array activityItems, Array applicationActivities = {});

    const Array& activityItems() const { return items_; }
    const Array& applicationActivities() const { return applicationActivities_; }
    const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
    void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
    void setCompletionWithItemsHandler(CompletionWithItemsHandler handler) { completion_ = std::move(handler); }
    bool hasCompletionWithItemsHandler() const { return static_cast<bool>(completion_); }

    // The activities the sheet shows, in the system's order.
    std::vector<std::string> availableActivityTypes() const;

    // False (nothing happens) when the sheet is not presented or does not show the activity.
    bool hostCompleteWithActivity(const std::string& activityType);
    bool hostCancel();

    // The activities run in this process, in order (the last 256); cleared by hostReset.
    static std::vector<Performed> performedActivities();
    static void hostReset();

private:
    void close(const std::optional<std::string>& activityType, bool completed);

    Array items_;
    Array applicationActivities_;
    std::vector<std::string> excluded_;
    CompletionWithItemsHandler completion_;
};

}  // namespace ovp
