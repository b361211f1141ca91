// AudioServices: the record of played sounds.
#include "platform/ui/media/AudioServices.h"

#include <mutex>

namespace ovp {

namespace {

// Keeps a process-wide list of sound identifiers behind one mutex; reading returns a copy, so
// callers can use it after the lock is released.
struct Played {
    std::mutex mutex;
    std::vector<SystemSoundID> sounds;
};

Played& played() {
    static Played* const instance = new Played();
    return *instance;
}

}  // namespace

void AudioServicesPlaySystemSound(SystemSoundID sound) {
    std::lock_guard lock(played().mutex);
    // At 1024 entries the oldest is dropped first, so the 1025th sound pushes out the first and
    // the size stays 1024.
    if (played().sounds.size() >= 1024) played().sounds.erase(played().sounds.begin());
    played().sounds.push_back(sound);
}

std::vector<SystemSoundID> AudioServices::playedSounds() {
    std::lock_guard lock(played().mutex);
    return played().sounds;
}

void AudioServices::clearPlayedSounds() {
    std::lock_guard lock(played().mutex);
    played().sounds.clear();
}

}  // namespace ovp
