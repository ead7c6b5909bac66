// The queue between a real worker thread and the rendering thread, with a
// target that scripts hold and count at the same time.

#include "src/core/message/ZRNMessageManager.h"

#include "src/binding/Lunar.h"
#include "src/binding/ObjectEntries.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <thread>

namespace {

// A bound engine class whose member the worker's messages call.
class lua_QueueTarget : public engine::Object {
public:
    static const char className[];
    static Lunar<lua_QueueTarget>::RegType methods[];

    int pushMeToLua(lua_State* L) override {
        Lunar<lua_QueueTarget>::push(L, this, false);
        return 1;
    }
    void arrived(void*) { ++m_arrived; }
    int m_arrived = 0;
};

const char lua_QueueTarget::className[] = "QueueTarget";
Lunar<lua_QueueTarget>::RegType lua_QueueTarget::methods[] = {LUNAR_OBJECT_ENTRIES, {nullptr, nullptr}};

TEST(ZRNMessageThreads, AWorkerPushingToAScriptCountedTargetKeepsItsCountSound) {
    constexpr int kMessages = 200000;
    ZRNMessageManager::purge();
    ZRNMessageManager::init();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Lunar<lua_QueueTarget>::Register_noGc(L);
    auto* target = new lua_QueueTarget();
    target->pushMeToLua(L);
    lua_setglobal(L, "target");
    // What a script does with an object it keeps for a while.
    ASSERT_EQ(luaL_dostring(L, "function hold() target:retain() target:retain() target:release() "
                               "target:release() end"),
              LUA_OK);

    std::atomic<bool> pushed{false};
    std::thread worker([target, &pushed] {
        for (int i = 0; i < kMessages; ++i)
            ZRNMessageManager::pushMessage(target, zrnMessageSelector(&lua_QueueTarget::arrived), nullptr);
        pushed = true;
    });
    // The rendering thread runs the messages while the script counts the
    // target, as steps do while the worker is still pushing.
    for (long spins = 0; target->m_arrived < kMessages && spins < 100L * kMessages; ++spins) {
        ZRNMessageManager::updata();
        lua_getglobal(L, "hold");
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
    }
    worker.join();
    EXPECT_TRUE(pushed);
    EXPECT_EQ(target->m_arrived, kMessages);
    EXPECT_EQ(ZRNMessageManager::size(), 0u);
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
    lua_close(L);
}

} // namespace
