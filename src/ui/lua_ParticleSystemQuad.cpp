/*
 * Exposes a file-based particle system to Lua and keeps the path it was loaded from. Both the
 * script constructor and particleWithFile go through initWithFile, which records the path before
 * loading; copyWithZone later uses that path to load the copy. The script methods are thin
 * overloads that take a lua_State, check an argument where they have one and forward to the native
 * system.
 */
#include "src/ui/lua_ParticleSystemQuad.h"

#include "src/binding/NodeMethods.h"

const char lua_ParticleSystemQuad::className[] = "ParticleSystemQuad";

Lunar<lua_ParticleSystemQuad>::RegType lua_ParticleSystemQuad::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUA_NODE_ENTRY("addChild", luaAddChild),
    LUA_NODE_ENTRY("removeChildByTag", luaRemoveChildByTag),
    LUA_NODE_ENTRY("removeAllChildrenWithCleanup", luaRemoveAllChildrenWithCleanup),
    LUA_NODE_ENTRY("removeFromParentAndCleanup", luaRemoveFromParentAndCleanup),
    LUA_NODE_ENTRY("removeChild", luaRemoveChild),
    LUA_NODE_ENTRY("reorderChild", luaReorderChild),
    LUA_NODE_ENTRY("numberOfRunningActions", luaNumberOfRunningActions),
    LUA_NODE_ENTRY("runAction", luaRunAction),
    LUA_NODE_ENTRY("resumeActions", luaResumeActions),
    LUA_NODE_ENTRY("pauseActions", luaPauseActions),
    LUA_NODE_ENTRY("setContentSize", luaSetContentSize),
    LUA_NODE_ENTRY("getContentSize", luaGetContentSize),
    LUA_NODE_ENTRY("setContentSizeInPixels", luaSetContentSizeInPixels),
    LUA_NODE_ENTRY("getContentSizeInPixels", luaGetContentSizeInPixels),
    LUA_NODE_ENTRY("getPosition", luaGetPosition),
    LUA_NODE_ENTRY("setPosition", luaSetPosition),
    LUA_NODE_ENTRY("getPositionInPixels", luaGetPositionInPixels),
    LUA_NODE_ENTRY("setPositionInPixels", luaSetPositionInPixels),
    LUA_NODE_ENTRY("setAnchorPoint", luaSetAnchorPoint),
    LUA_NODE_ENTRY("getAnchorPoint", luaGetAnchorPoint),
    LUA_NODE_ENTRY("getIsVisible", luaGetIsVisible),
    LUA_NODE_ENTRY("setIsVisible", luaSetIsVisible),
    LUA_NODE_ENTRY("setScaleX", luaSetScaleX),
    LUA_NODE_ENTRY("setScaleY", luaSetScaleY),
    LUA_NODE_ENTRY("getScaleX", luaGetScaleX),
    LUA_NODE_ENTRY("getScaleY", luaGetScaleY),
    LUA_NODE_ENTRY("getRotation", luaGetRotation),
    LUA_NODE_ENTRY("setRotation", luaSetRotation),
    LUA_NODE_ENTRY("getZOrder", luaGetZOrder),
    LUA_NODE_ENTRY("setTag", luaSetTag),
    LUA_NODE_ENTRY("getTag", luaGetTag),
    LUA_NODE_ENTRY("stopAllActions", luaStopAllActions),
    LUA_NODE_ENTRY("stopAction", luaStopAction),
    LUA_NODE_ENTRY("stopActionByTag", luaStopActionByTag),
    LUA_NODE_ENTRY("setLuaName", luaSetLuaName),
    {"stopSystem", &lua_ParticleSystemQuad::stopSystem},
    {"resetSystem", &lua_ParticleSystemQuad::resetSystem},
    {"setPositionType", &lua_ParticleSystemQuad::setPositionType},
    {nullptr, nullptr},
};

// A real string is needed to start the load, since lua_type reports a number as a number even
// though Lua could convert it.
lua_ParticleSystemQuad::lua_ParticleSystemQuad(lua_State* L) {
    autorelease();
    resetResponseHostOperation();
    if (lua_type(L, 1) == LUA_TSTRING) initWithFile(lua_tostring(L, 1));
}

// The object joins the autorelease pool only after a successful load; a failed one is deleted
// directly, which would leave the pool with a dangling pointer if autorelease came first.
lua_ParticleSystemQuad* lua_ParticleSystemQuad::particleWithFile(const std::string& file) {
    auto* system = new lua_ParticleSystemQuad();
    if (!system->initWithFile(file)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool lua_ParticleSystemQuad::initWithFile(const std::string& plist) {
    // Stored before the load, so getFile and later copies see the path even when loading fails.
    m_strFile = plist;
    return ParticleSystem::initWithFile(plist);
}

// Fills the object offered in the zone, or a new one when there is none; an offered object of
// another class goes to the base copy. A new copy is not autoreleased here, so the caller holds
// its reference.
engine::Object* lua_ParticleSystemQuad::copyWithZone(engine::CopyZone* zone) {
    const bool madeHere = !(zone && zone->object);
    auto* copy =
        madeHere ? new lua_ParticleSystemQuad() : dynamic_cast<lua_ParticleSystemQuad*>(zone->object);
    if (!copy) return ParticleSystem::copyWithZone(zone);
    if (madeHere) copy->init();
    copyNodeStateInto(copy);
    if (madeHere) copyAllSpriteChild(copy);
    if (!m_strFile.empty()) copy->initWithFile(m_strFile);
    // A copy of a stopped system must not go on emitting, so it is stopped last, after the load.
    if (!isActive()) copy->ParticleSystem::stopSystem();
    return copy;
}

int lua_ParticleSystemQuad::pushMeToLua(lua_State* L) {
    Lunar<lua_ParticleSystemQuad>::push(L, this, false);
    return 1;
}

void lua_ParticleSystemQuad::setPositionType(engine::ParticlePositionType type) {
    ParticleSystem::setPositionType(type);
}

int lua_ParticleSystemQuad::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_ParticleSystemQuad::stopSystem(lua_State*) {
    ParticleSystem::stopSystem();
    return 0;
}

int lua_ParticleSystemQuad::resetSystem(lua_State*) {
    ParticleSystem::resetSystem();
    return 0;
}

int lua_ParticleSystemQuad::setPositionType(lua_State* L) {
    const auto type = static_cast<int>(luaL_checkinteger(L, 1));
    // The range test comes before the cast, so 0, 1 and 2 reach the engine and, say, 3 leaves the
    // current type as it was.
    if (type >= 0 && type <= 2) setPositionType(static_cast<engine::ParticlePositionType>(type));
    return 0;
}
