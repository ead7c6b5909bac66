/*
 * Gives scripts a layer whose opacity and touch switch they can set and whose touches end in Lua
 * functions. Registration puts the layer with the touch dispatcher; ccTouchBegan then decides
 * whether a touch is taken, and the move and end handlers pass on only what has a matching Lua
 * function.
 */
#include "src/ui/lua_Layer.h"

#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "src/binding/NodeMethods.h"
#include "src/binding/lua_tobooleanEx.h"

const char lua_Layer::className[] = "Layer";

Lunar<lua_Layer>::RegType lua_Layer::methods[] = {
    LUA_NODE_METHODS,
    {"setIsTouchEnabled", &lua_Layer::setIsTouchEnabled},
    {"setEnableLuaTouch", &lua_Layer::setEnableLuaTouch},
    {"setOpacity", &lua_Layer::setOpacity},
    {"getOpacity", &lua_Layer::getOpacity},
    {nullptr, nullptr},
};

lua_Layer::lua_Layer(lua_State*) {
    init();
    autorelease();
}

int lua_Layer::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_Layer::pushMeToLua(lua_State* L) {
    Lunar<lua_Layer>::push(L, this, false);
    return 1;
}

// A zone that already holds a lua_Layer has that object filled in; otherwise one is made, and only
// then are the children copied here.
engine::Object* lua_Layer::copyWithZone(engine::CopyZone* zone) {
    lua_Layer* copy = zone && zone->object ? dynamic_cast<lua_Layer*>(zone->object) : nullptr;
    const bool madeHere = copy == nullptr;
    if (madeHere) {
        copy = new lua_Layer();
        copy->init();
    }
    copyNodeStateInto(copy);
    copy->setLuaTouchNameString(getLuaTouchName());
    if (madeHere) copyAllSpriteChild(copy);
    return copy;
}

// Without a begin function the touch is taken only if an end function exists; a layer with a move
// function alone refuses it. A refused touch inside the layer is marked blocked, one outside is
// left unmarked.
bool lua_Layer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isVisible() || !engine::Node::isAllParentVisible(this) || !containsTouchInNode(this, touch))
        return false;
    const bool accepted = m_bHasBegin ? callLuaTouchBegin(touch) : m_bHasEnd;
    if (!accepted) touch->setBlocked(1);
    return accepted;
}

void lua_Layer::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    if (m_bHasMove) callLuaTouchMove(touch);
}

void lua_Layer::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (m_bHasEnd) callLuaTouchEnd(touch, nullptr);
}

void lua_Layer::registerWithTouchDispatcher() {
    engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
        this, getTouchPriorityStr(true), !engine::Node::checkInScrollLayer(this));
}

void lua_Layer::registerLuaTouch() {
    registerWithTouchDispatcher();
}

int lua_Layer::setIsTouchEnabled(lua_State* L) {
    setIsTouchEnabled(lua_tobooleanEx(L, 1));
    return 0;
}

// Keeps the low 8 bits: 300 gives 44.
int lua_Layer::setOpacity(lua_State* L) {
    setOpacity(static_cast<uint8_t>(static_cast<int>(lua_tonumber(L, 1)) & 0xff));
    return 0;
}

int lua_Layer::getOpacity(lua_State* L) {
    lua_pushnumber(L, getOpacity());
    return 1;
}
