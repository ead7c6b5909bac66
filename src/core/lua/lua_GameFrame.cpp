#include "src/core/lua/lua_GameFrame.h"

#include "src/core/lua/FailedCheck.h"
#include "src/core/lua/LuaState.h"
#include "src/core/resource/LuaXml.h"
#include "src/core/system/lua_system.h"
#include "src/core/wiring/Subsystems.h"

void lua_GameFrame::init() {
    installFailedCheckHook();
    // Standard libraries, "cjson" and "bit".
    lua_managerEx::init();
    lua_State* L = g_pLuaState;
    // The XML module "xml".
    luaL_requiref(L, "xml", luaopen_xml, 1);
    lua_pop(L, 1);
    // The tutorial overlay's "KGuide_" globals.
    if (L) Subsystems::shared().run(StartupPlace::FrameGlobals, L);
    // The system library's "ZRN_" globals.
    lua_system::initLua(L);
    // The classes "ZRNGameCenter" and "ZRNDevice"; the device globals join
    // here when they land.
    if (L) Subsystems::shared().run(StartupPlace::FrameClasses, L);

    // The first protected call on this state looks the handler up again.
    lua_managerEx::setLookedUpErrorHandle(false);
}
