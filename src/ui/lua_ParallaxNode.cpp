/*
 * Binds the parallax node to scripts and ties its touch registration to its time on stage. onEnter
 * registers it through setIsTouchEnabled and onExit removes it, with m_bTouchEnabled recording the
 * state between them. A touch move that arrives shifts the whole node, while addChild gives each
 * child its ratio and offset.
 */
#include "src/ui/lua_ParallaxNode.h"

#include "engine/base/ScriptUserdata.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "src/binding/NodeMethods.h"

const char lua_ParallaxNode::className[] = "ParallaxNode";

// The common node set; the later "addChild" entry is this class's.
Lunar<lua_ParallaxNode>::RegType lua_ParallaxNode::methods[] = {
    LUA_NODE_METHODS,
    {"addChild", &lua_ParallaxNode::addChild},
    {nullptr, nullptr},
};

namespace {
engine::TouchDispatcher* dispatcher() {
    return engine::Director::sharedDirector()->getTouchDispatcher();
}
} // namespace

lua_ParallaxNode::lua_ParallaxNode(lua_State*) {
    autorelease();
}

int lua_ParallaxNode::pushMeToLua(lua_State* L) {
    Lunar<lua_ParallaxNode>::push(L, this, false);
    return 1;
}

int lua_ParallaxNode::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

void lua_ParallaxNode::onEnter() {
    setIsTouchEnabled(true);
    engine::ParallaxNode::onEnter();
}

void lua_ParallaxNode::onExit() {
    // Called directly, since setIsTouchEnabled would return early if the flag were already false.
    dispatcher()->removeDelegate(this);
    // Must be cleared, or the next onEnter would find the flag set and skip the registration.
    m_bTouchEnabled = false;
    engine::ParallaxNode::onExit();
}

void lua_ParallaxNode::setIsTouchEnabled(bool enabled) {
    // Keeps a repeated true from adding the delegates a second time.
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    if (enabled)
        registerWithTouchDispatcher();
    else
        dispatcher()->removeDelegate(this);
}

void lua_ParallaxNode::registerWithTouchDispatcher() {
    // The node is entered both as a targeted delegate, with a looked-up priority, and as a
    // standard one with the fixed priority -100.
    dispatcher()->addTargetedDelegate(this, getTouchPriorityStr(true), false);
    dispatcher()->addStandardDelegate(this, -100);
}

int lua_ParallaxNode::addChild(lua_State* L) {
    const int count = lua_gettop(L);
    // The short form keeps the ordinary node behaviour, including its result count.
    if (count == 2) return luaAddChild(L);
    if (count != 6) return 0;
    auto* child = engine::checkScriptArg<engine::Node>(L, 1, "Node");
    // A node cannot be its own child, so that is ignored like an argument that is no node.
    if (!child || child == this) return 0;
    // All numbers are read before the child is added, so a bad one raises its Lua error with the
    // tree unchanged.
    const int z = static_cast<int>(luaL_checkinteger(L, 2));
    const engine::Point ratio(static_cast<float>(luaL_checknumber(L, 3)),
                              static_cast<float>(luaL_checknumber(L, 4)));
    const engine::Point offset(static_cast<float>(luaL_checknumber(L, 5)),
                               static_cast<float>(luaL_checknumber(L, 6)));
    addChild(child, z, ratio, offset);
    return 0;
}

bool lua_ParallaxNode::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Declines the touch, so beginning one here does not claim it for this node.
    return false;
}

void lua_ParallaxNode::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Node* parent = getParent();
    // Without a parent there is no space to measure the move in.
    if (!touch || !parent) return;
    engine::Director* director = engine::Director::sharedDirector();
    // Both points go into the parent's space because the position is given in it. Under a parent
    // scaled by 2, a drag of 10 changes the position by 5, and the node keeps up with the finger.
    const engine::Point now = parent->convertToNodeSpace(director->convertToGL(touch->getLocationInView()));
    const engine::Point before =
        parent->convertToNodeSpace(director->convertToGL(touch->getPreviousLocationInView()));
    setPosition(getPosition() + (now - before));
}

void lua_ParallaxNode::ccTouchEnded(engine::Touch*, engine::Event*) {}

void lua_ParallaxNode::ccTouchCancelled(engine::Touch*, engine::Event*) {}
