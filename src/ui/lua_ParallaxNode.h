#pragma once

#include "engine/director/TouchDelegate.h"
#include "engine/scene/ParallaxNode.h"
#include "src/binding/Lunar.h"

// Script class ParallaxNode: a parallax node whose children move by their
// ratios, registered for touches while it is on stage (touches are not
// claimed: a drag reaches it only through a touch it was handed).
class lua_ParallaxNode : public engine::ParallaxNode, public engine::TouchDelegate {
public:
    static const char className[];
    static Lunar<lua_ParallaxNode>::RegType methods[];

    lua_ParallaxNode() = default;
    // Autoreleased.
    explicit lua_ParallaxNode(lua_State* L);

    int pushMeToLua(lua_State* L) override;
    void onEnter() override;
    void onExit() override;
    // Script addChild: (child, z, ratioX, ratioY, offsetX, offsetY) adds
    // with that ratio and offset; (child, z) is the node's ordinary one;
    // other counts do nothing.
    int addChild(lua_State* L);
    using engine::ParallaxNode::addChild;
    virtual int getObject(lua_State* L);
    virtual void registerWithTouchDispatcher();

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Moves the node by the touch's move, in the parent's space.
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }

    void setIsTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_bTouchEnabled; }

private:
    bool m_bTouchEnabled = false;
};
