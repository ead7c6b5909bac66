/*
 * Lets scripts draw a unit from the pool and return it; a returned unit is stopped and put back to
 * neutral scale and position before the pool takes it.
 */
#include "src/battle/units/CRVSpriteCatchGlobals.h"

#include "engine/base/Assert.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/binding/LunarUserdata.h"

int getSpriteFromSpriteCatch(lua_State* L) {
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    ENGINE_ASSERT(name != nullptr, "getSpriteFromSpriteCatch ! no sprite name");
    lua_CRVSpriteAI* unit = name ? CRVSpriteCatch::share()->getSprite(name, 0, false) : nullptr;
    if (!unit) {
        lua_pushnil(L);
        return 1;
    }
    return unit->pushMeToLua(L);
}

int giveBackToSpriteCatch(lua_State* L) {
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(getLunarEngineObject(L, 1));
    ENGINE_ASSERT(unit != nullptr, "giveBackToSpriteCatch ! not a battle unit");
    if (!unit) return 0;
    // Keeps the unit alive through the hand-over, as leaving its parent drops a reference.
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    unit->setActive(false);
    unit->changeAction(-1);
    unit->stopAllActions();
    unit->stopParticle();
    unit->setScaleX(1);
    unit->setScaleY(1);
    unit->setPosition(engine::Point(0, 0));
    // Must follow the resets above, since the pool may hand the unit out again.
    CRVSpriteCatch::share()->giveBack(unit);
    unit->removeFromParentAndCleanup(false);
    return 0;
}
