// The system functions that reach the engine, the keyword filter and the
// Java shell.
#include "src/core/system/lua_system.h"

#include "src/core/config/ZRN_FilterKeyWords.h"

#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/sprite/TextureCache.h"
#include "platform/jni/JniHelper.h"

#include <lua.hpp>

#include <string>

namespace {

// The length a script gave, clamped to the text's byte length.
std::size_t clampedLength(double given, std::size_t byteLength) {
    if (!(given > 0)) return 0;
    if (given >= static_cast<double>(byteLength)) return byteLength;
    return static_cast<std::size_t>(given);
}

} // namespace

int lua_system::ZRN_CheckStringLegal(lua_State* L) {
    const char* text = lua_tostring(L, 1);
    std::string checked = std::string(text ? text : "") + "aa";
    std::size_t length = checked.size();
    if (lua_gettop(L) == 2) length = clampedLength(lua_tonumber(L, 2), checked.size());
    lua_pushboolean(L, ZRN_FilterKeyWords::share()->isLegal(checked.c_str(), length));
    return 1;
}

namespace {

// Raises the director's hot-update teardown flag, which the next frame acts
// on; a director without the flag is a failed check.
template <class D> void requestHotUpdateTeardown(D* director) {
    if constexpr (requires { director->fakeEnd(); })
        director->fakeEnd();
    else
        ENGINE_ASSERT(false, "ZRN_HotUpdate ! the director has no hot-update teardown");
}

} // namespace

int lua_system::ZRN_HotUpdate(lua_State*) {
    requestHotUpdateTeardown(engine::Director::sharedDirector());
    return 0;
}

int lua_system::ZRN_DumpTextureInfo(lua_State*) {
    engine::TextureCache::sharedTextureCache()->dumpCachedTextureInfo();
    return 0;
}

int lua_system::ZRN_CloseGame(lua_State*) {
    engine::Director::sharedDirector()->end();
    return 0;
}

int lua_system::ZRN_ShowUmengFeedback(lua_State*) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return 0;
    jclass shell = env->FindClass(kShellUtilClass);
    if (!shell) {
        env->ExceptionClear();
        return 0;
    }
    jmethodID method = env->GetStaticMethodID(shell, "showUmengFeedback", "()V");
    if (method) env->CallStaticVoidMethod(shell, method);
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(shell);
    return 0;
}
