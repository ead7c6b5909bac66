/*
 * Holds the children that a scroll layer moves. When the owning lua_ScrollLayer crops, visit
 * compares each child's world box with the owner's and skips those outside; otherwise the base
 * class draws as usual.
 */
#include "src/ui/lua_ScrollChildLayer.h"

#include "engine/base/Assert.h"
#include "engine/render/MatrixStack.h"
#include "src/binding/NodeMethods.h"
#include "src/ui/lua_ScrollLayer.h"

#include <algorithm>
#include <cmath>

const char lua_ScrollChildLayer::className[] = "ScrollChildLayer";

Lunar<lua_ScrollChildLayer>::RegType lua_ScrollChildLayer::methods[] = {
    LUA_NODE_METHODS,
    {"setIsTouchEnabled", &lua_ScrollChildLayer::setIsTouchEnabled},
    {nullptr, nullptr},
};

lua_ScrollChildLayer::lua_ScrollChildLayer(lua_State*) {
    init();
    autorelease();
}

lua_ScrollChildLayer* lua_ScrollChildLayer::create() {
    auto* layer = new lua_ScrollChildLayer();
    layer->init();
    layer->autorelease();
    return layer;
}

int lua_ScrollChildLayer::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_ScrollChildLayer::pushMeToLua(lua_State* L) {
    Lunar<lua_ScrollChildLayer>::push(L, this, false);
    return 1;
}

void lua_ScrollChildLayer::removeChild(engine::Node* child, bool cleanup) {
    // The owner is told first, while the child is surely alive: it stops its move and takes the
    // child out of its sorted array.
    if (m_pOwner && child) m_pOwner->removeChildCBack(child);
    lua_Layer::removeChild(child, cleanup);
}

bool lua_ScrollChildLayer::isNodeInCrop(engine::Node* node, const engine::Rect& rect) {
    ENGINE_ASSERT(node != nullptr, "isNodeInCrop: no node");
    if (!node) return false;
    const engine::Size size = node->getContentSizeInPixels();
    const engine::Point a = node->convertToWorldSpace(engine::PointZero);
    const engine::Point b = node->convertToWorldSpace(engine::Point(size.width, size.height));
    // A negative scale swaps the two corners; min and fabs still give a box of positive size.
    // Boxes that just touch count as meeting.
    const engine::Rect box(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                           std::fabs(b.y - a.y));
    return box.getMaxX() >= rect.getMinX() && box.getMinX() <= rect.getMaxX() &&
           box.getMaxY() >= rect.getMinY() && box.getMinY() <= rect.getMaxY();
}

void lua_ScrollChildLayer::visit() {
    auto* owner = dynamic_cast<lua_ScrollLayer*>(m_pOwner);
    if (!owner || !owner->getIsCropDraw() || !isVisible()) {
        lua_Layer::visit();
        return;
    }
    const engine::Rect crop = owner->worldBox();
    // This path replaces the base visit, so it applies the transform itself, and the scope
    // restores the matrix afterwards.
    engine::ModelViewScope scope;
    transform();
    const auto& children = getChildren();
    std::size_t i = 0;
    // Negative z orders go beneath the layer's own drawing. The loop ends at the first other
    // child, so it relies on children sorted by z order.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        if (isNodeInCrop(children[i], crop)) children[i]->visit();
    draw();
    genVisitIndex();
    for (; i < children.size(); ++i)
        if (isNodeInCrop(children[i], crop)) children[i]->visit();
}
