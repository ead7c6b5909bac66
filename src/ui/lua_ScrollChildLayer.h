#pragma once

#include "src/ui/IScrollChildLayer.h"
#include "src/ui/lua_Layer.h"

// Script class ScrollChildLayer: the content layer of a scroll layer. It
// tells its owner before a child leaves and, when the owner crops, visits
// only the children that meet the owner's box.
class lua_ScrollChildLayer : public lua_Layer {
public:
    static const char className[];
    static Lunar<lua_ScrollChildLayer>::RegType methods[];

    lua_ScrollChildLayer() = default;
    explicit lua_ScrollChildLayer(lua_State* L);
    static lua_ScrollChildLayer* create();

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    virtual IScrollChildLayer* getIScrollChildLayer() const { return m_pOwner; }
    virtual void setIScrollChildLayer(IScrollChildLayer* owner) { m_pOwner = owner; }

    void removeChild(engine::Node* child, bool cleanup) override;
    void visit() override;
    // Whether the node's world box meets the rectangle (world points).
    static bool isNodeInCrop(engine::Node* node, const engine::Rect& rect);

private:
    IScrollChildLayer* m_pOwner = nullptr;
};
