/*
 * Binds the engine's Waves3D action to Lua. readInit reads the script's numbers once and packs
 * them into a function, which initWithWaves applies to an existing object and actionWithWaves
 * hands to createWrapper.
 */
#include "src/ui/lua_Waves3D.h"

#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_ActionSupport.h"

const char lua_Waves3D::className[] = "Waves3D";

Lunar<lua_Waves3D>::RegType lua_Waves3D::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithWaves", &lua_Waves3D::initWithWaves},
    {"actionWithWaves", &lua_Waves3D::actionWithWaves},
    {nullptr, nullptr},
};

namespace {

WrapperInit<lua_Waves3D> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "Waves3D", method, {5});
    const auto waves = static_cast<unsigned>(lua_tonumber(L, 1));
    const auto amplitude = static_cast<float>(lua_tonumber(L, 2));
    const engine::GridSize grid{static_cast<int>(lua_tonumber(L, 3)), static_cast<int>(lua_tonumber(L, 4))};
    const auto duration = static_cast<float>(lua_tonumber(L, 5));
    // The values are captured by copy, so the function no longer needs the Lua stack. Script
    // arguments 4, 20, 15, 10, 2 become duration 2, a 15 by 10 grid, 4 waves and amplitude 20.
    return [=](lua_Waves3D* w) { w->initWithDuration(duration, grid, waves, amplitude); };
}

} // namespace

int lua_Waves3D::pushMeToLua(lua_State* L) {
    Lunar<lua_Waves3D>::push(L, this, false);
    return 1;
}

int lua_Waves3D::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

engine::Object* lua_Waves3D::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    // Without an object supplied by the caller, a wrapper is made here so that the copy is a
    // lua_Waves3D too.
    local.object = zone && zone->object ? zone->object : new lua_Waves3D();
    return engine::Waves3D::copyWithZone(&local);
}

int lua_Waves3D::initWithWaves(lua_State* L) {
    readInit(L, "initWithWaves")(this);
    return 0;
}

int lua_Waves3D::actionWithWaves(lua_State* L) {
    return createWrapper<lua_Waves3D>(L, readInit(L, "actionWithWaves"));
}
