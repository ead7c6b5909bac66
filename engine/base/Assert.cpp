/*
 * Routes failed checks to the script hook first and to the engine log when no hook takes them.
 */
#include "engine/base/Assert.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
ScriptEngineManager* g_scriptEngineManager = nullptr;
}

ScriptEngineManager* ScriptEngineManager::sharedManager() {
    if (!g_scriptEngineManager) g_scriptEngineManager = new ScriptEngineManager();
    return g_scriptEngineManager;
}

void ScriptEngineManager::purgeSharedManager() {
    delete g_scriptEngineManager;
    g_scriptEngineManager = nullptr;
}

void engineAssert(bool condition, const char* message, const char* file, const char* function, int line) {
    if (condition) return;
    const char* text = message ? message : "";
    // Reads the pointer directly, so a failed check never creates the manager. A hook that answers
    // false lets the message go on to the log.
    if (g_scriptEngineManager && g_scriptEngineManager->assertHook() &&
        g_scriptEngineManager->assertHook()(text, file, function, line))
        return;
    if (*text) log("Assert failed: %s", text);
}

} // namespace engine
