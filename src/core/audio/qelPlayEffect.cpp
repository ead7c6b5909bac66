/*
 * Forwards to the shared audio engine and answers playEffect's result.
 */
#include "src/core/audio/qelPlayEffect.h"

#include "src/core/audio/CRVAudioEngine.h"

unsigned qelPlayEffect(const char* file, bool loop) {
    return CRVAudioEngine::sharedEngine()->playEffect(file, loop);
}
