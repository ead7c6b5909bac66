/*
 * Adapts the general parallax camera to battles. It replaces the tuning values at construction,
 * pins the node to the horizontal axis, and publishes through one static flag whether a battle
 * node is on stage. Following, scaling and guided moves come from the base class; the method table
 * here makes them callable from scripts under this class's own name.
 */
#include "src/battle/field/lua_CRVParallaxNode.h"

#include "src/binding/NodeMethods.h"

using P = lua_CRVParallaxNode;

const char lua_CRVParallaxNode::className[] = "CRVParallaxNode";
// One flag for all instances: whichever node entered or left last decides its value.
bool lua_CRVParallaxNode::m_bIsEnter = false;

// Both spellings, setPosition and SetPosition, lead to the recording setter, so a script's choice
// between them makes no difference. The null pair closes the table.
Lunar<lua_CRVParallaxNode>::RegType lua_CRVParallaxNode::methods[] = {
    LUA_NODE_METHODS,
    // position and uniform scale set from scripts are recorded for planned moves
    {"setPosition", &P::luaSetPositionRecorded},
    {"setScaleX", &P::luaSetScaleXRecorded},
    {"setScaleY", &P::luaSetScaleYRecorded},
    // children with a parallax ratio
    {"addChild", &P::luaAddParallaxChild},
    // the camera
    {"SetGameLayer", &P::luaSetGameLayer},
    {"StartFollow", &P::luaStartFollow},
    {"UpdateFollow", &P::luaUpdateFollow},
    {"StopFollow", &P::luaStopFollow},
    {"ResetFollow", &P::luaResetFollow},
    {"SetScale", &P::luaSetScale},
    {"SetPosition", &P::luaSetPositionRecorded},
    {"SetScaleCenter", &P::luaSetScaleCenter},
    {"SetScaleCenterInScreen", &P::luaSetScaleCenterInScreen},
    {"GetScreenPointInGameLayer", &P::luaGetScreenPointInGameLayer},
    {"MakePointToScreenPos", &P::luaMakePointToScreenPos},
    {"ScaleTo", &P::luaScaleTo},
    {"MoveTo", &P::luaMoveTo},
    {"MoveBy", &P::luaMoveBy},
    {"GuideScene", &P::luaGuideScene},
    {"GuideSceneDynamic", &P::luaGuideSceneDynamic},
    {"PreGuideScene", &P::luaPreGuideScene},
    {"PreGuideSceneDynamic", &P::luaPreGuideSceneDynamic},
    {"IsGuideScene", &P::luaIsGuideScene},
    {"IsGuideSceneDynamic", &P::luaIsGuideSceneDynamic},
    {"SpeedGuideScene", &P::luaSpeedGuideScene},
    {"SpeedGuideSceneDynamic", &P::luaSpeedGuideSceneDynamic},
    {"StopGuideScene", &P::luaStopGuideScene},
    {"StopGuideSceneDynamic", &P::luaStopGuideSceneDynamic},
    {"ScaleSceneTo", &P::luaScaleSceneTo},
    {nullptr, nullptr},
};

lua_CRVParallaxNode::lua_CRVParallaxNode() {
    // Runs after the base constructor, so these values replace whatever it put in the same fields.
    applyBattleValues();
}

lua_CRVParallaxNode::lua_CRVParallaxNode(lua_State*) : lua_CRVParallaxNode() {
    autorelease();
}

lua_CRVParallaxNode::~lua_CRVParallaxNode() = default;

lua_CRVParallaxNode* lua_CRVParallaxNode::create() {
    // The default constructor does not autorelease, so it is done here; a caller that keeps the
    // node must retain it.
    auto* node = new lua_CRVParallaxNode();
    node->autorelease();
    return node;
}

void lua_CRVParallaxNode::applyBattleValues() {
    // Factors of 1 leave a product unchanged, and the margins and hysteresis are all cleared to 0.
    m_fSpeedFactor = 1.0f;
    m_fEaseRate = 1.0f;
    m_fBalanceFactor = 1.0f;
    m_fLeftMargin = m_fRightMargin = m_fTopMargin = m_fBottomMargin = 0;
    m_fHysteresisX = m_fHysteresisY = 0;
}

void lua_CRVParallaxNode::AdjustTrackBehaviorPara() {
    // Writes the destination point alone and does not call the base version; the other fields of
    // m_trackInfo keep their values.
    m_trackInfo.m_ptDestInScreen = engine::Point(0.5f, 0.5f);
}

// The battle camera node never moves vertically.
void lua_CRVParallaxNode::setPosition(const engine::Point& position) {
    // A request for (120, 35) becomes (120, 0); since the method is virtual, base class code that
    // calls it is held to the axis too.
    lua_ZRNParallaxNode::setPosition(engine::Point(position.x, 0));
}

void lua_CRVParallaxNode::onEnter() {
    lua_ZRNParallaxNode::onEnter();
    // Raised after the base enter and cleared before the base exit, so the flag is still false
    // while the base handles an enter and already false while it handles an exit.
    m_bIsEnter = true;
}

void lua_CRVParallaxNode::onExit() {
    m_bIsEnter = false;
    lua_ZRNParallaxNode::onExit();
}

int lua_CRVParallaxNode::getObject(lua_State* L) {
    // A bare pointer for scripts; Lua neither owns nor collects it.
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_CRVParallaxNode::pushMeToLua(lua_State* L) {
    Lunar<lua_CRVParallaxNode>::push(L, this, false);
    return 1;
}

void registerCRVParallaxNode(lua_State* L) {
    Lunar<lua_CRVParallaxNode>::Register_noGc(L);
}
