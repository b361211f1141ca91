// AVPlayerViewController: its selectors and the "Done" button.
#include "platform/ui/media/AVPlayerViewController.h"

namespace ovp {

// Registers the page's two properties and turns the user's "Done" into a pause followed by a
// dismissal.
OVP_DEFINE_CLASS(AVPlayerViewController) {
    builder.property("player", OVP_IMPL(player), OVP_IMPL(setPlayer))
        .property("showsPlaybackControls", OVP_IMPL(showsPlaybackControls), OVP_IMPL(setShowsPlaybackControls));
}

bool AVPlayerViewController::hostPressDone() {
    if (!presentingViewController()) return false;
    // A page without a player can still be dismissed.
    if (player_) player_->pause();
    dismissViewControllerAnimated(true);
    return true;
}

}  // namespace ovp
