// UIMediaHost: resets the process-wide state of the media half of the toolkit between runs:
// the general pasteboard, a showing peek, the recorded impacts, sounds, sent mails and
// performed share activities, the photo library, the picker's and mail's host settings, the
// home-screen restarts requested.
// UIHost::reset calls it with the rest of the toolkit's state.
#pragma once

namespace ovp {

class UIMediaHost {
public:
    static void reset();
};

}  // namespace ovp
