// AudioServices: AudioServicesPlaySystemSound, the sound (or vibration, identifier 4095,
// kSystemSoundID_Vibrate) an older system plays instead of a haptic tap. Nothing is heard;
// each call is recorded process-wide for tests and the web preview.
#pragma once

#include <cstdint>
#include <vector>

namespace ovp {

using SystemSoundID = uint32_t;
inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;

void AudioServicesPlaySystemSound(SystemSoundID sound);

class AudioServices {
public:
    // The sounds played, in order (the last 1024); cleared by clearPlayedSounds.
    static std::vector<SystemSoundID> playedSounds();
    static void clearPlayedSounds();
};

}  // namespace ovp
