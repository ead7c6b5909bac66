/*
 * Checks the helpers that carry values between Lua and C++: registry references to tables and
 * functions, and conversions among tables, maps and JSON text. A chunk either sets up globals for
 * a helper to read or inspects a table that a helper left on top of the stack. Several tests
 * compare the stack height before and after, because a helper that leaves a value behind would
 * shift what its caller finds there.
 */
#include "src/core/util/qelUtil.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A private Lua state with the standard libraries.
class qelUtilLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
    }
    void TearDown() override { lua_close(L); }

    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1); }

    lua_State* L = nullptr;
};

} // namespace

TEST_F(qelUtilLuaTest, TableRefOfAMissingGlobalIsMinusOne) {
    int top = lua_gettop(L);
    EXPECT_EQ(qelUtil::getTableRef(L, "Missing"), -1);
    // The nil pushed by the failed lookup has to be popped again.
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(qelUtilLuaTest, TableAndFieldReferences) {
    run("Menu = { onShow = function() return 7 end }");
    int top = lua_gettop(L);
    int table = qelUtil::getTableRef(L, "Menu");
    // A usable reference is positive, which keeps it apart from the -1 that reports a failure.
    ASSERT_GT(table, 0);
    EXPECT_EQ(lua_gettop(L), top);
    int function = qelUtil::getTableFuncRef(L, table, "onShow");
    ASSERT_GT(function, 0);
    EXPECT_EQ(qelUtil::getTableFuncRef(L, table, "onHide"), -1);
    // A reference that stands for no table must be answered with -1, not indexed.
    EXPECT_EQ(qelUtil::getTableFuncRef(L, LUA_NOREF, "onShow"), -1);
    EXPECT_EQ(lua_gettop(L), top);
    // Fetching the function through the registry and calling it proves that the reference leads to
    // onShow and not just to some value.
    lua_rawgeti(L, LUA_REGISTRYINDEX, function);
    lua_call(L, 0, 1);
    EXPECT_EQ(lua_tointeger(L, -1), 7);
}

// A table whose lookups raise: the error stays inside the lookup.
TEST_F(qelUtilLuaTest, ARaisingTableGivesNoFunction) {
    // Menu itself is found without trouble; only the lookup of a field in it reaches __index and
    // raises. Outside a protected call that error would end in Lua's panic function and abort the
    // process.
    run("Menu = setmetatable({}, { __index = function(t, k) error('no ' .. k) end })");
    const int top = lua_gettop(L);
    const int table = qelUtil::getTableRef(L, "Menu");
    ASSERT_GT(table, 0);
    EXPECT_EQ(qelUtil::getTableFuncRef(L, table, "onShow"), -1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(qelUtilLuaTest, TableToJsonTurnsEverythingIntoStringsInKeyOrder) {
    run("t = { b = 2, a = 'x', [3] = 'three', flag = true }");
    lua_getglobal(L, "t");
    // The number 2 becomes "2" and the boolean flag is left out. Keys are ordered as text, so "3"
    // comes before "a".
    EXPECT_EQ(qelUtil::luaTableToJsonStr(L, -1), R"({"3":"three","a":"x","b":"2"})");
    // lua_tolstring changes a number into a string in place, and doing that to a key during
    // lua_next confuses the traversal. The table must come through with its number key intact.
    run("assert(t[3] == 'three', 'number keys stay numbers')");
    lua_newtable(L);
    // An empty table gives "null", not "{}", and so do a value that is no table and a null state.
    EXPECT_EQ(qelUtil::luaTableToJsonStr(L, -1), "null");
    lua_pushinteger(L, 1);
    EXPECT_EQ(qelUtil::luaTableToJsonStr(L, -1), "null");
    EXPECT_EQ(qelUtil::luaTableToJsonStr(nullptr, 1), "null");
}

TEST_F(qelUtilLuaTest, MapsBecomeTables) {
    ASSERT_TRUE(
        qelUtil::mapToLuaTable(L, std::map<std::string, std::string>{{"name", "army"}, {"side", "1"}}));
    // The new table is on top of the stack, and lua_setglobal takes it off.
    lua_setglobal(L, "strings");
    ASSERT_TRUE(qelUtil::mapToLuaTable(L, std::map<int, int>{{1, 10}, {5, 50}}));
    lua_setglobal(L, "numbers");
    run("assert(strings.name == 'army' and strings.side == '1')");
    run("assert(numbers[1] == 10 and numbers[5] == 50)");
    EXPECT_FALSE(qelUtil::mapToLuaTable(nullptr, std::map<int, int>{}));
}

TEST_F(qelUtilLuaTest, JsonKeepsOnlyStringMembers) {
    int top = lua_gettop(L);
    ASSERT_TRUE(qelUtil::jsonStrToLuaTable(L, R"({"name":"army","level":3,"inner":{"a":"b"}})"));
    lua_setglobal(L, "t");
    // The number and the nested object are dropped without failing the call, so one pair remains.
    run("local n = 0 for _ in pairs(t) do n = n + 1 end assert(n == 1 and t.name == 'army')");
    EXPECT_FALSE(qelUtil::jsonStrToLuaTable(L, nullptr));
    EXPECT_FALSE(qelUtil::jsonStrToLuaTable(nullptr, "{}"));
    // Text that does not parse still counts as success and leaves a table, so the caller has to
    // pop it as usual.
    ASSERT_TRUE(qelUtil::jsonStrToLuaTable(L, "not json"));
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
    // This also shows that the two refused calls above pushed nothing onto this stack.
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(qelUtilLuaTest, TableToMapConvertsPairs) {
    // The old entry must be gone afterwards: a successful call replaces the content of the map.
    std::map<std::string, std::string> map = {{"stale", "x"}};
    run("t = { a = 1, [2] = 'two' }");
    lua_getglobal(L, "t");
    ASSERT_TRUE(qelUtil::luaTableToMap(L, -1, map));
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"2", "two"}, {"a", "1"}}));
    lua_pushinteger(L, 3);
    EXPECT_FALSE(qelUtil::luaTableToMap(L, -1, map));
    EXPECT_EQ(map.size(), 2u) << "untouched when the value is not a table";
}
