// UIMediaHost: every reset in one place.
#include "platform/ui/host/UIMediaHost.h"

#include "platform/ui/media/AudioServices.h"
#include "platform/ui/media/MFMailComposeViewController.h"
#include "platform/ui/media/PHPhotoLibrary.h"
#include "platform/ui/navigation/UIActivityViewController.h"
#include "platform/ui/media/UIImagePickerController.h"
#include "platform/ui/media/UIImpactFeedbackGenerator.h"
#include "platform/ui/app/FBSSystemService.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/host/UIPreviewHost.h"

namespace ovp {

// Calls each media service's own reset or clear function in a fixed order, holding no state
// itself; a service with new process-wide state needs its call added here.
void UIMediaHost::reset() {
    UIPasteboard::hostReset();
    // A showing peek is dropped without disappearance callbacks or a commit, so the reset does not
    // act like a finger lifting.
    UIPreviewHost::reset();
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    AudioServices::clearPlayedSounds();
    MFMailComposeViewController::hostReset();
    UIActivityViewController::hostReset();
    UIImagePickerController::hostReset();
    PHPhotoLibrary::hostReset();
    FBSSystemService::hostReset();
}

}  // namespace ovp
