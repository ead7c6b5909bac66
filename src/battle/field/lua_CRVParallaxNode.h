#pragma once

#include "src/battle/field/lua_ZRNParallaxNode.h"

// The camera parallax node of battle scenes (script class
// "CRVParallaxNode"): it holds the battle field, tracks the battle camera
// with direct compensation, never moves vertically, and tells the battle's
// units whether the battle scene is on stage.
class lua_CRVParallaxNode : public lua_ZRNParallaxNode {
public:
    static const char className[];
    static Lunar<lua_CRVParallaxNode>::RegType methods[];
    // True from a battle parallax node's enter to its exit.
    static bool m_bIsEnter;

    lua_CRVParallaxNode();
    // The script constructor; the object is autoreleased.
    explicit lua_CRVParallaxNode(lua_State* L);
    ~lua_CRVParallaxNode() override;

    static lua_CRVParallaxNode* create();

    void AdjustTrackBehaviorPara() override;
    using lua_ZRNParallaxNode::setPosition;
    void setPosition(const engine::Point& position) override;
    void onEnter() override;
    void onExit() override;
    int getObject(lua_State* L) override;
    int pushMeToLua(lua_State* L) override;

private:
    void applyBattleValues();
};

// Registers the script class "CRVParallaxNode" in a Lua state.
void registerCRVParallaxNode(lua_State* L);
