// UIHost: what a host (the ovp command, the web preview, a test) resets between runs: the
// process-wide state of the toolkit. reset() clears the appearance settings, the animation
// records (animations enabled again), the first responder, the shared application with its
// windows and URL requests, the main screen and device settings, and the fonts registered
// at run time, and the home-screen restarts asked for with the host's player of them.
#pragma once

namespace ovp {

class UIHost {
public:
    static void reset();
};

}  // namespace ovp
