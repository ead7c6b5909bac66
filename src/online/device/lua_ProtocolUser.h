#pragma once

#include "engine/base/Object.h"
#include "engine/plugin/UserPlugin.h"
#include "src/binding/Lunar.h"
#include "src/binding/ObjectEntries.h"

#include <string>

// Script class ProtocolUser: the login bridge over a user plugin, with a
// "local" mode that logs in offline with the device UUID as its session id
// (an identifier, not a credential). One instance per process, made by
// "ProtocolUser_shared" and ended by its "purge". Results reach the
// listener table's function in the state that made the instance.
class lua_ProtocolUser : public engine::Object, public engine::UserActionListener {
public:
    static const char className[];
    static Lunar<lua_ProtocolUser>::RegType methods[];

    static lua_ProtocolUser* getInstance();
    // Drops the references and the state without touching it (it closes).
    void forgetState();
    // Script global "ProtocolUser_shared".
    static int shared(lua_State* L);

    // The shared global makes the instance; an object a script makes
    // itself is its own, released by the script.
    explicit lua_ProtocolUser(lua_State* L);
    ~lua_ProtocolUser() override;

    int pushMeToLua(lua_State* L) override;
    virtual int getObject(lua_State* L);

    void onActionResult(engine::UserPlugin* plugin, int code, const char* message) override;
    // Logs out (plugin and local mode), for the framework's exit.
    void logoutUser();

    int purge(lua_State* L);
    int loadSDK(lua_State* L);
    int configDeveloperInfo(lua_State* L);
    int login(lua_State* L);
    int logout(lua_State* L);
    int isLogined(lua_State* L);
    int getSessionID(lua_State* L);
    int setActionListener(lua_State* L);
    int submitExtendData(lua_State* L);

private:
    void releaseReferences();

    engine::UserPlugin* plugin_ = nullptr;
    bool local_ = false;
    bool loggedIn_ = false;
    std::string pluginName_;
    int tableRef_ = -1;
    int functionRef_ = -1;
    lua_State* state_;
};
