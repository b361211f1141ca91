// AVPlayer: plays one item (a file URL of a DEVICE path, or a web address). Nothing plays:
// the player keeps its item, whether it is playing (rate 1) or paused (rate 0).
#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/net/Url.h"
#include "platform/runtime/Runtime.h"

namespace ovp {

class AVPlayer : public Object {
    OVP_CLASS(AVPlayer, Object)
public:
    AVPlayer() = default;
    static std::shared_ptr<AVPlayer> playerWithURL(const Url& url);

    const std::optional<Url>& URL() const { return url_; }
    void play() { rate_ = 1; }
    void pause() { rate_ = 0; }
    float rate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }
    bool isPlaying() const { return rate_ != 0; }

private:
    std::optional<Url> url_;
    float rate_ = 0;
};

}  // namespace ovp
