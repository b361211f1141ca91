// AVPlayerViewController: the system video player page: its player and whether it shows the
// playback controls. hostPressDone() is the user's "Done" on the presented page: the player
// pauses and the page is dismissed.
#pragma once

#include <memory>

#include "platform/ui/media/AVPlayer.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

class AVPlayerViewController : public UIViewController {
    OVP_CLASS(AVPlayerViewController, UIViewController)
public:
    AVPlayerViewController() = default;

    std::shared_ptr<AVPlayer> player() const { return player_; }
    void setPlayer(const std::shared_ptr<AVPlayer>& player) { player_ = player; }
    bool showsPlaybackControls() const { return showsPlaybackControls_; }
    void setShowsPlaybackControls(bool shows) { showsPlaybackControls_ = shows; }

    // False when the page is not presented.
    bool hostPressDone();

private:
    std::shared_ptr<AVPlayer> player_;
    bool showsPlaybackControls_ = true;
};

}  // namespace ovp
