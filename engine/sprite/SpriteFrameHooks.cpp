/*
 * Builds the shared hooks on first use and returns that same object afterwards.
 */
#include "engine/sprite/SpriteFrameHooks.h"

namespace engine {

SpriteFrameHooks& SpriteFrameHooks::get() {
    static SpriteFrameHooks hooks;
    return hooks;
}

} // namespace engine
