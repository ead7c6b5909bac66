/*
 * Passes each check on to the engine's assertion with its arguments unchanged.
 */
#include "src/scene/SceneAssert.h"

#include "engine/base/Assert.h"

void sceneAssert(bool condition, const char* message, const char* source, const char* function, int line) {
    engine::engineAssert(condition, message, source, function, line);
}
