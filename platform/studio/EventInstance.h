#pragma once

#include "platform/studio/Types.h"

namespace studio {

// One playing (or playable) copy of an event. start, stop, setPaused and
// release are queued and take effect at the system's next update; volume
// and callback are set at once.
class EventInstance {
public:
    // volume must be a finite number of at least 0.
    Result setVolume(float volume);
    Result getVolume(float* volume);
    // Registers the callback for the kinds in mask (null removes it).
    Result setCallback(EventCallback callback, CallbackType mask = kCallbackAll);
    // Starts from the beginning, also when already playing.
    Result start();
    Result stop(StopMode mode);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result getPlaybackState(PlaybackState* state);
    // Marks the instance for destruction: it goes once it has stopped (at
    // once when it is not playing); its handle is invalid afterwards.
    Result release();

private:
    EventInstance() = default;
    friend class Registry;
};

} // namespace studio
