// UIHost: resetting the toolkit's process-wide state.
#include "platform/ui/host/UIHost.h"

#include "platform/ui/app/UIAppearance.h"
#include "platform/ui/app/UIApplication.h"
#include "platform/ui/app/UIDevice.h"
#include "platform/ui/app/FBSSystemService.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/host/UIMediaHost.h"
#include "platform/ui/views/UIResponder.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/views/UIViewAnimation.h"

namespace ovp {

// Runs the reset of each part of the toolkit in turn and holds no state itself; the media half is
// reached through UIMediaHost.
void UIHost::reset() {
    UIAppearance::removeAllSettings();
    UIViewAnimation::clearRecords();
    // The switch is process-wide, so a run that turned animations off would otherwise leave them
    // off for the next.
    UIViewAnimation::setEnabled(true);
    UIResponder::resetFirstResponder();
    UIApplication::resetSharedApplication();
    UIScreen::resetMainScreen();
    UIDevice::resetCurrentDevice();
    UIFont::resetRegisteredFonts();
    UIMediaHost::reset();
    FBSSystemService::hostReset();
}

}  // namespace ovp
