// UIMediaHost: every reset in one place.
#include "platform/ui/UIMediaHost.h"

#include "platform/ui/AudioServices.h"
#include "platform/ui/MFMailComposeViewController.h"
#include "platform/ui/PHPhotoLibrary.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIImpactFeedbackGenerator.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIPreviewHost.h"

namespace ovp {

// Gathers the resets of the pasteboard, preview, feedback, sound, mail, sharing, image picking and
// photo classes, so that UIHost::reset needs a single call for them. A further class of this kind
// is covered only once its reset is called here.
void UIMediaHost::reset() {
    UIPasteboard::hostReset();
    UIPreviewHost::reset();
    UIImpactFeedbackGenerator::clearRecordedImpacts();
    AudioServices::clearPlayedSounds();
    MFMailComposeViewController::hostReset();
    UIActivityViewController::hostReset();
    UIImagePickerController::hostReset();
    PHPhotoLibrary::hostReset();
}

}  // namespace ovp
