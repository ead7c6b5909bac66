/*
 * Turns calls on an instance handle into reads, direct writes or queued commands on the state its
 * system core keeps for it. Each method goes through withInstance, which holds the core's mutex
 * while the lambda runs. Queued commands wait in the core until System::update or flushCommands
 * submits them.
 */
#include "platform/studio/EventInstance.h"

#include "platform/studio/SystemCore.h"

#include <cmath>

namespace studio {

namespace {

// The second lookup matters because the registry is asked before the mutex is taken: the system's
// thread can destroy the instance in between.
template <class F> Result withInstance(EventInstance* instance, F&& f) {
    return withCore(instance, [&](SystemCore& core, auto&) {
        auto it = core.instances.find(instance);
        return it == core.instances.end() ? ERR_INVALID_HANDLE : f(core, it->second);
    });
}

Result queue(EventInstance* instance, CommandKind kind) {
    return withInstance(instance, [&](SystemCore& core, InstanceState&) {
        core.queued.push_back({kind, instance});
        return OK;
    });
}

} // namespace

Result EventInstance::setVolume(float volume) {
    // NaN compares false with 0, so the range test alone would let it through.
    if (!std::isfinite(volume) || volume < 0.0f) return ERR_INVALID_PARAM;
    return withInstance(this, [&](SystemCore&, InstanceState& state) {
        state.volume = volume;
        return OK;
    });
}

Result EventInstance::getVolume(float* volume) {
    if (!volume) return ERR_INVALID_PARAM;
    return withInstance(this, [&](SystemCore&, InstanceState& state) {
        *volume = state.volume;
        return OK;
    });
}

Result EventInstance::setCallback(EventCallback callback, CallbackType mask) {
    return withInstance(this, [&](SystemCore&, InstanceState& state) {
        state.callback = callback;
        state.mask = callback ? mask : 0;
        return OK;
    });
}

Result EventInstance::start() {
    return withInstance(this, [this](SystemCore& core, InstanceState& state) {
        // A stopped instance reads as starting at once, before any update; one already playing
        // keeps its state and is restarted by the command.
        if (state.state == PLAYBACK_STOPPED) state.state = PLAYBACK_STARTING;
        core.queued.push_back({CommandKind::Start, this});
        return OK;
    });
}

Result EventInstance::stop(StopMode) {
    return queue(this, CommandKind::Stop);
}

Result EventInstance::setPaused(bool paused) {
    return queue(this, paused ? CommandKind::Pause : CommandKind::Resume);
}

// Reads the applied flag, so after setPaused(true) it still gives the old value until a round has
// run the command.
Result EventInstance::getPaused(bool* paused) {
    if (!paused) return ERR_INVALID_PARAM;
    return withInstance(this, [&](SystemCore&, InstanceState& state) {
        *paused = state.paused;
        return OK;
    });
}

Result EventInstance::getPlaybackState(PlaybackState* state) {
    if (!state) return ERR_INVALID_PARAM;
    return withInstance(this, [&](SystemCore&, InstanceState& s) {
        *state = s.state;
        return OK;
    });
}

Result EventInstance::release() {
    return queue(this, CommandKind::Release);
}

} // namespace studio
