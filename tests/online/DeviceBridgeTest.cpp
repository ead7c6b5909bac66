/*
 * Calls the device, download, game center and mobile functions the way scripts do, by evaluating
 * Lua expressions and comparing their results as text. The fixture opens a new Lua state for each
 * test and registers the device globals and two classes; the mobile globals are added by the one
 * test that uses them. Completions of downloads carry no Lua state, so the test for them must set
 * g_pLuaState first, and teardown clears it again.
 */
#include "src/binding/ScriptClassEntry.h"
#include "src/core/lua/LuaState.h"
#include "src/online/device/ZRN_Download.h"
#include "src/online/device/ZRN_Mobile.h"
#include "src/online/device/lua_ZRNDevice.h"
#include "src/online/device/lua_ZRNGameCenter.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

// The device globals and the two frame classes on a fresh state.
class DeviceBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_ZRNDevice::registerGlobals(L);
        const ScriptClassEntry classes[] = {lunarCollectedClass<lua_ZRNGameCenter>(),
                                            lunarCollectedClass<lua_ZRNDevice>()};
        registerScriptClasses(L, classes);
    }
    void TearDown() override {
        // Cleared only when it points at this state, and before the close, so that no later code
        // finds a pointer to a closed state.
        if (g_pLuaState == L) g_pLuaState = nullptr;
        lua_close(L);
    }

    // Runs the chunk and answers its one result as text ("nil" for nil).
    std::string eval(const std::string& chunk) {
        // The added "return" turns an expression into a chunk with a result. A failure comes back
        // as text starting with "error: ", so it shows up in the comparison instead of ending the
        // test.
        if (luaL_dostring(L, ("return " + chunk).c_str()) != LUA_OK) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + error;
        }
        lua_getglobal(L, "tostring");
        // Moves tostring below the value, since lua_call expects the function under its arguments.
        lua_insert(L, -2);
        // Lua's own tostring also covers nil and booleans, for which lua_tostring would return a
        // null pointer.
        lua_call(L, 1, 1);
        std::string text = lua_tostring(L, -1);
        // The text was copied above, so emptying the stack cannot invalidate it.
        lua_settop(L, 0);
        return text;
    }

    lua_State* L = nullptr;
};

} // namespace

TEST_F(DeviceBridgeTest, TheGlobalsAnswerTheirFixedValues) {
    struct Case {
        const char* chunk;
        const char* result;
    };
    // Because eval turns everything into text, the type row is what shows that a default of 5
    // comes back as a string. A missing default or a table gives nil, and select('#', ...) counts
    // results, which tells "returns nothing" apart from "returns nil".
    const std::vector<Case> cases = {
        {"ZRN_Device_Locale()", "other"},
        {"ZRN_Device_Get_SysInfo()", ""},
        {"ZRN_Device_Location_Notifition()", "0"},
        {"ZRN_Device_Get_Icon_Badge()", "0"},
        {"ZRN_OnlineConfig_getValue('key', 5)", "5"},
        {"type(ZRN_OnlineConfig_getValue('key', 5))", "string"},
        {"ZRN_OnlineConfig_getValue('key', 'dflt')", "dflt"},
        {"ZRN_OnlineConfig_getValue('key')", "nil"},
        {"ZRN_OnlineConfig_getValue('key', {})", "nil"},
        {"select('#', ZRN_OnlineConfig_getValue())", "0"},
        // Without a Java shell the shell's answers are empty.
        {"ZRN_Device_UUID()", ""},
        {"ZRN_Device_Language()", ""},
        {"ZRN_App_BundleVersion()", ""},
        {"select('#', ZRN_Device_Set_Icon_Badge(3))", "0"},
        {"select('#', ZRN_Device_ShowAd(true, 1, 2, 3, 4, 5, 6))", "0"},
        {"select('#', ZRN_Device_Send_Email('a', 'b', 'c'))", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.chunk), c.result) << c.chunk;
}

TEST_F(DeviceBridgeTest, TheTwentySevenGlobalsAreAllRegistered) {
    const std::vector<std::string> names = {"ZRN_Device_Language",
                                            "ZRN_Device_UUID",
                                            "ZRN_App_BundleVersion",
                                            "ZRN_Device_Locale",
                                            "ZRN_Device_Get_SysInfo",
                                            "ZRN_Device_Location_Notifition",
                                            "ZRN_Device_Get_Icon_Badge",
                                            "ZRN_Device_Set_Icon_Badge",
                                            "ZRN_OnlineConfig_getValue",
                                            "ZRN_downHttpUrl",
                                            "ZRN_Device_ShowVarnholdOffersUI",
                                            "ZRN_Device_Flurry_LogEvent",
                                            "ZRN_Device_Flurry_LogError",
                                            "ZRN_Device_AnalyseEvent",
                                            "ZRN_Device_AnalyseEventBegin",
                                            "ZRN_Device_AnalyseEventEnd",
                                            "ZRN_Device_AnalysePageBegin",
                                            "ZRN_Device_AnalysePageEnd",
                                            "ZRN_App_Evaluate",
                                            "ZRN_App_PlayVideo",
                                            "ZRN_Device_Send_Email",
                                            "ZRN_Device_showFeedback",
                                            "ZRN_Device_Init",
                                            "ZRN_Device_UnInit",
                                            "ZRN_Device_ShowAd",
                                            "ZRN_Device_ShowAdPop",
                                            "ZRN_Device_ShowGameSprite"};
    // Equal sizes together with the presence of each listed name rule out an extra global as well
    // as a missing one. A new global has to be added to this list.
    EXPECT_EQ(lua_ZRNDevice::globals().size(), names.size());
    for (const std::string& name : names)
        EXPECT_EQ(eval("type(" + name + ")"), "function") << name;
}

TEST_F(DeviceBridgeTest, DownloadsAreRecordedAndTheirCompletionCallsTheNamedGlobal) {
    // Only three arguments are passed, so the fourth field of the record is expected to be empty.
    // No transfer takes place here; the test plays the completion itself.
    eval("ZRN_downHttpUrl('http://host/file', 'save.dwq', 'onDone')");
    const ZRN_Download::Request& request = ZRN_Download::lastRequest();
    EXPECT_EQ(request.first, "http://host/file");
    EXPECT_EQ(request.second, "save.dwq");
    EXPECT_EQ(request.third, "onDone");
    EXPECT_EQ(request.fourth, "");
    ASSERT_NE(request.completion, nullptr);

    // The completion has no parameter for a Lua state and finds the script function through this
    // global.
    g_pLuaState = L;
    // The function's result is not visible from here, so it leaves its arguments in the global
    // "done". The brackets make an empty or padded last argument visible.
    ASSERT_EQ(luaL_dostring(L, "function onDone(ok, a, b, d) done = tostring(ok) .. ' ' .. a .. ' ' .. b .. "
                               "' [' .. d .. ']' end"),
              LUA_OK);
    request.completion(true, request.first, request.second, request.third, "x");
    EXPECT_EQ(eval("done"), "true http://host/file save.dwq [x]");
    // A completion naming no function does nothing.
    lua_ZRNDevice::downHttpUrlCallback(false, "a", "b", "missing", "d");
    // Looking up an unknown global pushes a nil; it has to be popped, or the stack would grow with
    // each such completion.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(DeviceBridgeTest, TheGameCenterAnswersFalse) {
    EXPECT_EQ(eval("ZRNGameCenter.new():init()"), "false");
    EXPECT_EQ(eval("ZRNGameCenter.new():showLeaderBoard()"), "false");
    EXPECT_EQ(eval("ZRNGameCenter.new():showAchievement()"), "false");
    EXPECT_EQ(eval("select('#', ZRNGameCenter.new():submitLeaderBoard('board', 10))"), "0");
    // The instances made above are no longer referenced by the script, yet the shared pointer is
    // still set because they have not been collected.
    EXPECT_NE(lua_ZRNGameCenter::shareGameCenter(), nullptr);
    eval("collectgarbage('collect')");
    // A full collection finalizes those instances, and the shared pointer must be reset along with
    // them so that it does not outlive its object.
    EXPECT_EQ(lua_ZRNGameCenter::shareGameCenter(), nullptr);
    EXPECT_EQ(eval("type(ZRNDevice.new())"), "userdata");
}

TEST_F(DeviceBridgeTest, TheMobileFunctionsAnswerTheirFixedValues) {
    // SetUp leaves this table out, so it is registered here before the first chunk runs.
    registerScriptGlobals(L, mobileGlobals());
    struct Case {
        const char* chunk;
        const char* result;
    };
    // Sending without arguments answers false just like a full call; a raised argument error would
    // appear as "error: ..." instead.
    const std::vector<Case> cases = {
        {"ZRN_Mobile_Get_SMS_Center()", ""},
        {"ZRN_Mobile_Is_Online()", "true"},
        {"ZRN_Mobile_Send_SMS(10086, 'hello')", "false"},
        {"ZRN_Mobile_Send_SMS()", "false"},
        {"select('#', ZRN_Mobile_SetDVS(true))", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.chunk), c.result) << c.chunk;
}
