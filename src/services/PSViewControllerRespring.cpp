// PSViewController(Respring): the question sheet and the relaunch action.
#include "src/services/PSViewControllerRespring.h"

#include <memory>
#include <vector>

#include "platform/foundation/defaults/NSUserDefaults.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/app/FBSSystemService.h"
#include "platform/ui/app/SBSRelaunchAction.h"
#include "platform/ui/app/UIApplication.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"

namespace ovp {
namespace {

// Restarting the home screen comes down to respringWithReturn(), which sends one relaunch action
// to the system service; respring() and the buttons of the question sheet both end there. The
// methods are also registered on PSViewController by name, so that rows can call them. A return
// target is looked up only when asked for, at the moment of the restart.
constexpr const char* kPositionKey = "kPreferencePositionKey";

// Runs during static initialisation, before any page can look the names up. The strings must match
// what callers use, including the colon of the method that takes an argument.
[[maybe_unused]] const bool kRegistered = [] {
    using T = PSViewControllerRespring;
    category<PSViewController>()
        .method("respring", [](PSViewController& page) { T::respring(page); })
        .method("respringWithAlert", [](PSViewController& page) { T::respringWithAlert(page); })
        .method("respringWithReturn:", [](PSViewController& page, bool back) { T::respringWithReturn(page, back); });
    return true;
}();

}  // namespace

std::optional<Url> PSViewControllerRespring::returnTarget() {
    auto application = UIApplication::sharedApplication();
    // The order matters: the application stores its position in answer to generateURL, so the
    // defaults are read only after that call.
    if (!application || !application->respondsToSelector("generateURL")) return std::nullopt;
    (void)application->performSelector("generateURL");
    const Value position = NSUserDefaults::standardUserDefaults()->objectForKey(kPositionKey);
    // A missing or non-string position gives a null pointer here, and so no target.
    const std::string* text = position.asString();
    return text ? Url::URLWithString(*text) : std::nullopt;
}

void PSViewControllerRespring::respring(PSViewController& page) {
    respringWithReturn(page, false);
}

void PSViewControllerRespring::respringWithReturn(PSViewController&, bool returnToPage) {
    // An empty target is no error; the restart then goes ahead without a page to return to.
    std::optional<Url> target = returnToPage ? returnTarget() : std::nullopt;
    auto action = SBSRelaunchAction::actionWithReason(kRelaunchReason, kRelaunchOptions, std::move(target));
    FBSSystemService::sharedService()->sendActions({action}, nullptr);
}

void PSViewControllerRespring::respringWithAlert(PSViewController& page) {
    // The buttons hold the page weakly, so an open sheet does not keep it alive. The page must be
    // owned by a shared_ptr, or shared_from_this() throws.
    std::weak_ptr<PSViewController> weakPage = std::static_pointer_cast<PSViewController>(page.shared_from_this());
    auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, std::string(kConfirmMessage),
                                                             UIAlertControllerStyle::ActionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel));
    for (const bool back : {false, true}) {
        sheet->addAction(UIAlertAction::actionWithTitle(back ? "Respring & Return" : "Respring",
                                                        UIAlertActionStyle::Destructive,
                                                        [weakPage, back](const std::shared_ptr<UIAlertAction>&) {
                                                            // If the page is gone by the time of the tap, no
                                                            // restart is sent.
                                                            if (auto page = weakPage.lock()) respringWithReturn(*page, back);
                                                        }));
    }
    page.presentViewController(sheet, true, nullptr);
}

}  // namespace ovp
