/*
 * Turns an update result code into a queued call that runs a function of the script table and logs
 * a fixed line. send() picks success() or failure() and packs the code into the message's data
 * pointer; both unpack it with codeOf() and end in call().
 */
#include "src/online/ZRNUpdateMsgCaller.h"

#include "engine/base/Log.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/message/ZRNMessageManager.h"

#include <cstdint>

namespace {

int codeOf(void* data) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

const char* lineOf(int code) {
    switch (code) {
    case ZRNUpdateMsgCaller::kUpdated:
        return "UPDATE_SUCCESS";
    case ZRNUpdateMsgCaller::kNoNewVersion:
        return "UPDATE_SUCCESS_NoNewVersion";
    case ZRNUpdateMsgCaller::kCreateFile:
        return "UPDATE_FAILED_CreateFile";
    case ZRNUpdateMsgCaller::kNetwork:
        return "UPDATE_FAILED_NetWork";
    default:
        return "UPDATE_FAILED_UnCompress";
    }
}

} // namespace

void ZRNUpdateMsgCaller::send(int code) {
    if (code < kUpdated || code > kUncompress) return;
    auto* caller = new ZRNUpdateMsgCaller();
    // Codes 1 and 2 go to success(), 3 to 5 to failure().
    const auto member = static_cast<ZRNMessageMemberFunc>(
        code <= kNoNewVersion ? &ZRNUpdateMsgCaller::success : &ZRNUpdateMsgCaller::failure);
    // The queue holds its own reference until the call has run.
    ZRNMessageManager::pushMessage(caller, member, reinterpret_cast<void*>(static_cast<std::intptr_t>(code)));
    caller->release();
}

void ZRNUpdateMsgCaller::success(void* data) {
    call("loadUI", codeOf(data), lineOf(codeOf(data)));
}

void ZRNUpdateMsgCaller::failure(void* data) {
    call("executeUpdateAgain", codeOf(data), lineOf(codeOf(data)));
}

void ZRNUpdateMsgCaller::call(const char* function, int code, const char* line) {
    lua_State* L = g_pLuaState;
    // Without a script state the result is still logged.
    if (L) {
        const int top = lua_gettop(L);
        lua_getglobal(L, "g_Update");
        if (!lua_isnil(L, -1) && protectedGetField(L, -1, function) && !lua_isnil(L, -1)) {
            // The table itself goes in as the first argument, as in g_Update:loadUI(code), so the
            // call passes two.
            lua_pushvalue(L, -2);
            lua_pushinteger(L, code);
            klua_callk(L, 2, 0);
        }
        // Restores the height found on entry, whichever of the tests above stopped the call.
        lua_settop(L, top);
    }
    engine::log("%s", line);
}

void ZRNUpdateMsgCaller::progress(float fraction) {
    engine::log("download percent  %f", fraction);
}

void ZRNUpdateMsgCaller::testout(int value) {
    engine::log("ZRNUpdateMessage::testout()  had be called    %d", value);
}
