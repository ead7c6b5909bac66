/*
 * Holds the one hook table, built on first use, and forwards effects to the audio engine.
 */
#include "src/core/startup/StartupHooks.h"

#include "src/core/audio/CRVAudioEngine.h"

StartupHooks& StartupHooks::shared() {
    static StartupHooks hooks;
    return hooks;
}

unsigned qelPlayEffect(const char* file, bool loop) {
    return CRVAudioEngine::sharedEngine()->playEffect(file, loop);
}
