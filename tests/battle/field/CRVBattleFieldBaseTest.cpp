/*
 * Checks the coin and gold counters of the battle field base and the reports they send to Lua on a
 * change. The fixture opens a Lua state, publishes it through the global pointer and defines
 * handlers that append each report to a Lua list. A test changes a counter, then compares the
 * counter, the list and the height of the Lua stack. Reports go to global functions unless an
 * object name is set, in which case they go to that object's methods.
 */
#include "src/battle/field/CRVBattleFieldBase.h"
#include "src/core/lua/LuaState.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <functional>
#include <string>

namespace {

class CRVBattleFieldBaseTest : public ::testing::Test {
protected:
    // The counters report through g_pLuaState, so it must point at this state before a test
    // changes anything. The asserts inside the Owner methods fail unless the object itself is
    // passed as self.
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        g_pLuaState = L;
        run("seen = {}\n"
            "function on_lubi_change(v) seen[#seen + 1] = 'lubi ' .. v end\n"
            "function on_gold_change(v) seen[#seen + 1] = 'gold ' .. v end\n"
            "Owner = {}\n"
            "function Owner:onLubiModify(v) assert(self == Owner) seen[#seen + 1] = 'owner lubi ' .. v end\n"
            "function Owner:onGoldModify(v) assert(self == Owner) seen[#seen + 1] = 'owner gold ' .. v end");
    }
    // The global pointer is cleared before the state closes, so it does not point at a closed
    // state.
    void TearDown() override {
        g_pLuaState = nullptr;
        lua_close(L);
    }
    void run(const std::string& script) {
        ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    // lua_call consumes concat and its two arguments and leaves one result above the table
    // library, hence the pop of two. The list is emptied afterwards, so the next call shows only
    // newer reports.
    std::string seen() {
        lua_getglobal(L, "table");
        lua_getfield(L, -1, "concat");
        lua_getglobal(L, "seen");
        lua_pushstring(L, ",");
        lua_call(L, 2, 1);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 2);
        run("seen = {}");
        return text;
    }
    lua_State* L = nullptr;
    CRVBattleFieldBase m_base;
};

TEST_F(CRVBattleFieldBaseTest, CountersFloorAtZeroAndReportEachChange) {
    using Step = std::function<void(CRVBattleFieldBase&)>;
    // The steps share one object and run in order, so the totals carry over: 30, then 20, then 0.
    // Taking 5 from 0 stays at 0, where plain unsigned arithmetic would wrap to a huge number.
    // 4000000000 is above the largest signed 32-bit value, so it also shows that the report is not
    // squeezed through a signed int.
    const struct {
        const char* what;
        Step step;
        uint32_t coins, golds;
        const char* reported;
    } cases[] = {
        {"coins up", [](CRVBattleFieldBase& b) { b.IncGameCoines(30); }, 30, 0, "lubi 30"},
        {"coins down", [](CRVBattleFieldBase& b) { b.DecGameCoines(10); }, 20, 0, "lubi 20"},
        {"coins down by all", [](CRVBattleFieldBase& b) { b.DecGameCoines(20); }, 0, 0, "lubi 0"},
        {"coins down past 0", [](CRVBattleFieldBase& b) { b.DecGameCoines(5); }, 0, 0, "lubi 0"},
        {"coins set", [](CRVBattleFieldBase& b) { b.SetLubi(4000000000u); }, 4000000000u, 0,
         "lubi 4000000000"},
        {"golds up", [](CRVBattleFieldBase& b) { b.IncGameGolds(7); }, 4000000000u, 7, "gold 7"},
        {"golds down past 0", [](CRVBattleFieldBase& b) { b.DecGameGolds(8); }, 4000000000u, 0, "gold 0"},
        {"golds set", [](CRVBattleFieldBase& b) { b.SetGameGolds(9); }, 4000000000u, 9, "gold 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stack must be as high after a report as before it, or repeated changes would slowly
        // fill the Lua stack.
        const int top = lua_gettop(L);
        c.step(m_base);
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(m_base.GetGameCoines(), c.coins);
        EXPECT_EQ(m_base.GetGameGolds(), c.golds);
        EXPECT_EQ(seen(), c.reported);
    }
}

TEST_F(CRVBattleFieldBaseTest, ANamedObjectTakesTheReportsAndMissingOnesAreSkipped) {
    m_base.setLuaObjectName("Owner");
    m_base.IncGameCoines(3);
    m_base.IncGameGolds(4);
    EXPECT_EQ(seen(), "owner lubi 3,owner gold 4");
    const int top = lua_gettop(L);
    // The scripts build on each other: first the method is missing, then the object, and then the
    // name holds a number. Each time the report is skipped without leaving anything on the stack.
    for (const char* script : {"Owner.onLubiModify = nil", "Owner = nil", "Owner = 5"}) {
        run(script);
        m_base.IncGameCoines(1);
        EXPECT_EQ(lua_gettop(L), top) << script;
        EXPECT_EQ(seen(), "") << script;
    }
    m_base.setLuaObjectName("");
    run("on_lubi_change = nil");
    m_base.IncGameCoines(1);
    EXPECT_EQ(lua_gettop(L), top);
    // Skipped reports do not stop the counting: 3 from the start, three increases in the loop and
    // one more make 7.
    EXPECT_EQ(m_base.GetGameCoines(), 7u);
}

} // namespace
