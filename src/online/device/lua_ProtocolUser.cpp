/*
 * Lets scripts log in through a user plugin or a local mode and brings the outcome back to a
 * script function. loadSDK chooses the plugin or the mode, setActionListener stores registry
 * references to the listener table and its function, and onActionResult calls that function for
 * plugin results and for the local login alike. The references are valid only together with
 * state_, so the two change together. setActionListener has to follow loadSDK for plugin results
 * to arrive, because it registers only with the plugin loaded at that time.
 */
#include "src/online/device/lua_ProtocolUser.h"

#include "engine/plugin/PluginManager.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/util/qelUtil.h"
#include "src/online/device/lua_ZRNDevice.h"

#include <map>

namespace {

lua_ProtocolUser* g_instance = nullptr;

const char kLocalMode[] = "local";

// The value -1 stands for no reference, so a second call does nothing. Without a state the number
// is just dropped.
void unref(lua_State* L, int& ref) {
    if (ref != -1 && L != nullptr) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    ref = -1;
}

// The state closes (a hot update): its references go with it.
void forgetClosingState(lua_State*) {
    if (g_instance) g_instance->forgetState();
}

} // namespace

const char lua_ProtocolUser::className[] = "ProtocolUser";

Lunar<lua_ProtocolUser>::RegType lua_ProtocolUser::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"purge", &lua_ProtocolUser::purge},
    {"loadSDK", &lua_ProtocolUser::loadSDK},
    {"configDeveloperInfo", &lua_ProtocolUser::configDeveloperInfo},
    {"login", &lua_ProtocolUser::login},
    {"logout", &lua_ProtocolUser::logout},
    {"isLogined", &lua_ProtocolUser::isLogined},
    {"getSessionID", &lua_ProtocolUser::getSessionID},
    {"setActionListener", &lua_ProtocolUser::setActionListener},
    {"submitExtendData", &lua_ProtocolUser::submitExtendData},
    {nullptr, nullptr},
};

lua_ProtocolUser::lua_ProtocolUser(lua_State* L) : state_(L) {
    // The listener is a plain function that looks up g_instance when the state closes, so it keeps
    // no pointer to this object.
    lua_managerEx::addCloseListener(&forgetClosingState);
}

// With both references at -1 a later releaseReferences has nothing to free, and onActionResult
// returns early until setActionListener supplies a new state.
void lua_ProtocolUser::forgetState() {
    tableRef_ = -1;
    functionRef_ = -1;
    state_ = nullptr;
}

lua_ProtocolUser::~lua_ProtocolUser() {
    // The plugin can outlive this object, so it must not keep it as listener. A listener set by
    // someone else stays.
    if (plugin_ != nullptr && plugin_->getActionListener() == this) plugin_->setActionListener(nullptr);
    releaseReferences();
    if (g_instance == this) g_instance = nullptr;
}

lua_ProtocolUser* lua_ProtocolUser::getInstance() {
    return g_instance;
}

int lua_ProtocolUser::shared(lua_State* L) {
    if (g_instance == nullptr) g_instance = new lua_ProtocolUser(L);
    return g_instance->pushMeToLua(L);
}

int lua_ProtocolUser::pushMeToLua(lua_State* L) {
    Lunar<lua_ProtocolUser>::push(L, this, false);
    return 1;
}

int lua_ProtocolUser::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

void lua_ProtocolUser::releaseReferences() {
    unref(state_, tableRef_);
    unref(state_, functionRef_);
}

// Calls the function as function(table, code, data), so the listener table serves as self. Nothing
// happens without a state or without both references.
void lua_ProtocolUser::onActionResult(engine::UserPlugin*, int code, const char* message) {
    lua_State* L = state_;
    if (L == nullptr || tableRef_ == -1 || functionRef_ == -1) return;
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, functionRef_);
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef_);
    if (!lua_isnil(L, -1) && !lua_isnil(L, -2)) {
        lua_pushinteger(L, code);
        // A message that is no valid JSON is replaced by an empty table, so the function gets its
        // three arguments in either case.
        if (!qelUtil::jsonStrToLuaTable(L, message != nullptr ? message : "")) lua_newtable(L);
        klua_callk(L, 3, 0);
    }
    lua_settop(L, top);
}

void lua_ProtocolUser::logoutUser() {
    if (plugin_ != nullptr) plugin_->logout();
    if (local_) loggedIn_ = false;
}

int lua_ProtocolUser::purge(lua_State*) {
    // The references are freed here, and the destructor's second attempt then finds -1 and does
    // nothing.
    releaseReferences();
    if (g_instance == this) g_instance = nullptr;
    release();
    return 0;
}

int lua_ProtocolUser::loadSDK(lua_State* L) {
    // Without a name the answer is false and the plugin chosen earlier stays.
    if (lua_type(L, 1) != LUA_TSTRING) {
        lua_pushboolean(L, 0);
        return 1;
    }
    pluginName_ = lua_tostring(L, 1);
    plugin_ =
        dynamic_cast<engine::UserPlugin*>(engine::PluginManager::getInstance()->loadPlugin(pluginName_));
    if (pluginName_ == kLocalMode) local_ = true;
    // The name "local" counts as loaded even when no plugin goes by it.
    lua_pushboolean(L, plugin_ != nullptr || local_);
    return 1;
}

int lua_ProtocolUser::configDeveloperInfo(lua_State* L) {
    std::map<std::string, std::string> info;
    if (qelUtil::luaTableToMap(L, 1, info) && plugin_ != nullptr) plugin_->configDeveloperInfo(info);
    return 0;
}

int lua_ProtocolUser::login(lua_State*) {
    if (plugin_ != nullptr) plugin_->login();
    if (local_) {
        const std::string uuid = lua_ZRNDevice::getDeviceUUID();
        // For the UUID "abc" the listener gets code 0 and a table with uuid "abc", sessionid "abc"
        // and an empty nikename.
        std::map<std::string, std::string> fields = {{"uuid", uuid}, {"sessionid", uuid}, {"nikename", ""}};
        lua_State* L = state_;
        std::string json = "{}";
        if (L != nullptr && qelUtil::mapToLuaTable(L, fields)) {
            // The fields travel as JSON so that onActionResult can treat them like a plugin's
            // message. The table left on the stack is popped afterwards.
            json = qelUtil::luaTableToJsonStr(L, -1);
            lua_pop(L, 1);
        }
        // Set before the callback, so a listener that asks isLogined already gets true.
        loggedIn_ = true;
        onActionResult(plugin_, 0, json.c_str());
    }
    return 0;
}

int lua_ProtocolUser::logout(lua_State*) {
    logoutUser();
    return 0;
}

int lua_ProtocolUser::isLogined(lua_State* L) {
    // Local mode goes before the plugin: the plugin's own login state is not asked then.
    const bool logged = local_ ? loggedIn_ : (plugin_ != nullptr && plugin_->isLogined());
    lua_pushboolean(L, logged);
    return 1;
}

int lua_ProtocolUser::getSessionID(lua_State* L) {
    const std::string id = local_ ? lua_ZRNDevice::getDeviceUUID()
                                  : (plugin_ != nullptr ? plugin_->getSessionID() : std::string());
    lua_pushlstring(L, id.data(), id.size());
    return 1;
}

int lua_ProtocolUser::setActionListener(lua_State* L) {
    // The old references must go before state_ changes, as they are freed in the state that holds
    // them. Calling without a fitting table and name therefore removes the listener and answers
    // false.
    releaseReferences();
    // The references belong to the state's main thread from now on.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    // The registry keeps the main thread alive after the pop, whereas a coroutine that made this
    // call could be collected before a result arrives.
    state_ = lua_tothread(L, -1);
    lua_pop(L, 1);
    bool set = false;
    if (lua_gettop(L) >= 2 && lua_istable(L, 1) && lua_type(L, 2) == LUA_TSTRING) {
        lua_pushvalue(L, 1);
        tableRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
        functionRef_ = qelUtil::getTableFuncRef(L, tableRef_, lua_tostring(L, 2));
        set = true;
    }
    if (plugin_ != nullptr) plugin_->setActionListener(this);
    lua_pushboolean(L, set);
    return 1;
}

int lua_ProtocolUser::submitExtendData(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING || !lua_istable(L, 2)) return 0;
    const std::string json = qelUtil::luaTableToJsonStr(L, 2);
    if (plugin_ != nullptr) plugin_->submitExtendData(lua_tostring(L, 1), json);
    return 0;
}
