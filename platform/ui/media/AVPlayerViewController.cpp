// AVPlayerViewController: its selectors and the "Done" button.
#include "platform/ui/media/AVPlayerViewController.h"

namespace ovp {

OVP_DEFINE_CLASS(AVPlayerViewController) {
    builder.method("player", OVP_IMPL(player))
        .method("setPlayer:", OVP_IMPL(setPlayer))
        .method("showsPlaybackControls", OVP_IMPL(showsPlaybackControls))
        .method("setShowsPlaybackControls:", OVP_IMPL(setShowsPlaybackControls));
}

bool AVPlayerViewController::hostPressDone() {
    if (!presentingViewController()) return false;
    if (player_) player_->pause();
    dismissViewControllerAnimated(true);
    return true;
}

}  // namespace ovp
