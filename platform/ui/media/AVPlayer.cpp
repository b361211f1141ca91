// AVPlayer: its selectors.
#include "platform/ui/media/AVPlayer.h"

namespace ovp {

// Exposes the player to the selector runtime; play and pause only set the stored rate, which the
// rate property can also overwrite directly.
OVP_DEFINE_CLASS(AVPlayer) {
    builder.method("play", OVP_IMPL(play))
        .method("pause", OVP_IMPL(pause))
        .property("rate", OVP_IMPL(rate), OVP_IMPL(setRate))
        .classMethod("playerWithURL:", [](const std::string& text) -> std::shared_ptr<AVPlayer> {
            std::optional<Url> url = Url::URLWithString(text);
            // Text that does not parse as a URL gives nullptr, not a player without an item.
            return url ? AVPlayer::playerWithURL(*url) : nullptr;
        });
}

std::shared_ptr<AVPlayer> AVPlayer::playerWithURL(const Url& url) {
    auto player = std::make_shared<AVPlayer>();
    player->url_ = url;
    return player;
}

}  // namespace ovp
