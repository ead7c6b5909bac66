/*
 * Reports one failed check to three places in turn: engine log, script handler and platform log.
 * The hook and direct callers share reportFailedCheck(), which turns null strings into empty ones
 * because "%s" needs a valid pointer. An empty message skips the engine log alone, so the file,
 * function and line still reach the platform log.
 */
#include "src/core/lua/FailedCheck.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/PlatformLog.h"
#include "src/core/lua/LuaCall.h"

namespace {
constexpr const char* kFailedCheckTag = "assert";
}

void reportFailedCheck(const char* message, const char* file, const char* function, int line) {
    const char* text = message ? message : "";
    if (*text) engine::log("Assert failed: %s", text);
    printToSystemErrorLog(text);
    engine::PlatformLog::printf(engine::PlatformLog::Error, kFailedCheckTag, "%s function:%s line:%d",
                                file ? file : "", function ? function : "", line);
}

void installFailedCheckHook() {
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [](const char* message, const char* file, const char* function, int line) {
            reportFailedCheck(message, file, function, line);
            return true;
        });
}
