// UIHost: resetting the toolkit's process-wide state.
#include "platform/ui/UIHost.h"

#include "platform/ui/UIAppearance.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIMediaHost.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewAnimation.h"

namespace ovp {

// Puts the toolkit's process-wide state back to its start by calling each holder's own reset in
// turn. Clearing the animation records and switching animations on are separate calls, so both
// appear; the media classes are reached through UIMediaHost::reset.
void UIHost::reset() {
    UIAppearance::removeAllSettings();
    UIViewAnimation::clearRecords();
    UIViewAnimation::setEnabled(true);
    UIResponder::resetFirstResponder();
    UIApplication::resetSharedApplication();
    UIScreen::resetMainScreen();
    UIDevice::resetCurrentDevice();
    UIFont::resetRegisteredFonts();
    UIMediaHost::reset();
}

}  // namespace ovp
