/*
 * Gives scripts the device functions as plain Lua globals and calls script functions back by name.
 * kGlobals pairs the names with their functions, and registerGlobals hands them to a state. UUID,
 * language and version are fetched from Java through JniHelper, while many other names lead to
 * shared stubs that return nothing or 0, so scripts can still call them. The callbacks run on
 * g_pLuaState, find a global through pushGlobalFunction and put the stack back to its former
 * height.
 */
#include "src/online/device/lua_ZRNDevice.h"

#include "engine/base/Log.h"
#include "platform/jni/JniHelper.h"
#include "src/core/lua/LuaCall.h"
#include "src/online/device/ZRNOnlineParam.h"
#include "src/online/device/ZRN_Download.h"

namespace {

// The object constructed last, or null once that one is destroyed.
lua_ZRNDevice* g_shared = nullptr;

// Pushes by length, so zero bytes inside the text survive, and returns 1 as the result count for
// the caller to pass on.
int pushText(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int answerNothing(lua_State*) {
    return 0;
}

int answerZero(lua_State* L) {
    lua_pushinteger(L, 0);
    return 1;
}

int deviceLanguage(lua_State* L) {
    const std::string language = lua_ZRNDevice::getCurrentLanguage();
    engine::log("get current language %s", language.c_str());
    return pushText(L, language);
}

int deviceUUID(lua_State* L) {
    return pushText(L, lua_ZRNDevice::getDeviceUUID());
}

int bundleVersion(lua_State* L) {
    return pushText(L, lua_ZRNDevice::getBundleVersion());
}

int deviceLocale(lua_State* L) {
    return pushText(L, "other");
}

int sysInfo(lua_State* L) {
    return pushText(L, "");
}

// The online parameter of the key when there is one, else the default (a
// string or a number, as text), else nil.
int onlineConfigValue(lua_State* L) {
    // A call without arguments returns no value at all, not even nil.
    if (lua_gettop(L) == 0) return 0;
    std::string value;
    // Only a string key is looked up; a key of another type goes straight to the default.
    if (lua_type(L, 1) == LUA_TSTRING && ZRNOnlineParam::getValue(lua_tostring(L, 1), value)) {
        lua_pushlstring(L, value.data(), value.size());
        return 1;
    }
    if (lua_gettop(L) >= 2 && (lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER)) {
        // lua_tolstring converts the stack slot in place, so it works on a copy and the argument
        // keeps its type. With no parameter "k", the arguments ("k", 5) give "5" and ("k", true)
        // give nil.
        lua_pushvalue(L, 2);
        lua_tolstring(L, -1, nullptr);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

// Anything but a string gives an empty text, including a number and an index beyond the last
// argument.
std::string optionalString(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &length) : nullptr;
    return text != nullptr ? std::string(text, length) : std::string();
}

int downHttpUrl(lua_State* L) {
    // Three arguments are required and the fourth may be left out. The third is the name of the
    // script function that downHttpUrlCallback looks up.
    if (lua_gettop(L) < 3) return 0;
    ZRN_Download::downloadFile(optionalString(L, 1), optionalString(L, 2), optionalString(L, 3),
                               optionalString(L, 4), &lua_ZRNDevice::downHttpUrlCallback);
    return 0;
}

// The functions here take their arguments from index 1 and return the number of results they
// pushed.
const ScriptGlobalEntry kGlobals[] = {
    {"ZRN_Device_Language", deviceLanguage},
    {"ZRN_Device_UUID", deviceUUID},
    {"ZRN_App_BundleVersion", bundleVersion},
    {"ZRN_Device_Locale", deviceLocale},
    {"ZRN_Device_Get_SysInfo", sysInfo},
    {"ZRN_Device_Location_Notifition", answerZero},
    {"ZRN_Device_Get_Icon_Badge", answerZero},
    {"ZRN_Device_Set_Icon_Badge", answerNothing},
    {"ZRN_OnlineConfig_getValue", onlineConfigValue},
    {"ZRN_downHttpUrl", downHttpUrl},
    {"ZRN_Device_ShowVarnholdOffersUI", answerNothing},
    {"ZRN_Device_Flurry_LogEvent", answerNothing},
    {"ZRN_Device_Flurry_LogError", answerNothing},
    {"ZRN_Device_AnalyseEvent", answerNothing},
    {"ZRN_Device_AnalyseEventBegin", answerNothing},
    {"ZRN_Device_AnalyseEventEnd", answerNothing},
    {"ZRN_Device_AnalysePageBegin", answerNothing},
    {"ZRN_Device_AnalysePageEnd", answerNothing},
    {"ZRN_App_Evaluate", answerNothing},
    {"ZRN_App_PlayVideo", answerNothing},
    {"ZRN_Device_Send_Email", answerNothing},
    {"ZRN_Device_showFeedback", answerNothing},
    {"ZRN_Device_Init", answerNothing},
    {"ZRN_Device_UnInit", answerNothing},
    {"ZRN_Device_ShowAd", answerNothing},
    {"ZRN_Device_ShowAdPop", answerNothing},
    {"ZRN_Device_ShowGameSprite", answerNothing},
};

// Pushes the global of that name; false (nothing left) when it is no
// function or there is no main state.
bool pushGlobalFunction(lua_State* L, const std::string& name) {
    // An empty name is what a request without a usable callback name carries, so it is refused
    // before the lookup.
    if (L == nullptr || name.empty()) return false;
    lua_getglobal(L, name.c_str());
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

} // namespace

const char lua_ZRNDevice::className[] = "ZRNDevice";

// The class has no methods on its script object; its functions are the globals in kGlobals.
Lunar<lua_ZRNDevice>::RegType lua_ZRNDevice::methods[] = {
    {nullptr, nullptr},
};

// Each new object takes over as the shared one.
lua_ZRNDevice::lua_ZRNDevice() {
    g_shared = this;
}

lua_ZRNDevice::lua_ZRNDevice(lua_State*) : lua_ZRNDevice() {}

lua_ZRNDevice::~lua_ZRNDevice() {
    // Only the current shared object clears the entry: when A is made, then B, the end of A leaves
    // B in place.
    if (g_shared == this) g_shared = nullptr;
}

lua_ZRNDevice* lua_ZRNDevice::shareZRNDevice() {
    return g_shared;
}

std::span<const ScriptGlobalEntry> lua_ZRNDevice::globals() {
    return kGlobals;
}

void lua_ZRNDevice::registerGlobals(lua_State* L) {
    registerScriptGlobals(L, globals());
}

// Asks the Java side on each call; nothing is cached here.
std::string lua_ZRNDevice::getDeviceUUID() {
    return JniHelper::callStaticStringMethod(kShellUtilClass, "getDeviceUUID");
}

std::string lua_ZRNDevice::getCurrentLanguage() {
    return JniHelper::callStaticStringMethod(kShellUtilClass, "getCurrentLanguage");
}

std::string lua_ZRNDevice::getBundleVersion() {
    return JniHelper::callStaticStringMethod(kShellUtilClass, "getBundleVersion");
}

void lua_ZRNDevice::onFinishPlayVieo() {
    lua_State* L = g_pLuaState;
    if (L == nullptr) return;
    // The height is taken before the lookup, so the final lua_settop removes whatever the call
    // leaves behind.
    const int top = lua_gettop(L);
    if (pushGlobalFunction(L, "on_callback_play_video_url")) klua_callk(L, 0, 0);
    lua_settop(L, top);
}

// The third text selects the function and is not passed on: with "onDone" the script sees
// onDone(success, first, second, fourth). An empty or unknown name ends without a call.
void lua_ZRNDevice::downHttpUrlCallback(bool success, const std::string& first, const std::string& second,
                                        const std::string& third, const std::string& fourth) {
    lua_State* L = g_pLuaState;
    if (L == nullptr) return;
    const int top = lua_gettop(L);
    if (pushGlobalFunction(L, third)) {
        lua_pushboolean(L, success);
        lua_pushlstring(L, first.data(), first.size());
        lua_pushlstring(L, second.data(), second.size());
        lua_pushlstring(L, fourth.data(), fourth.size());
        klua_callk(L, 4, 0);
    }
    lua_settop(L, top);
}
