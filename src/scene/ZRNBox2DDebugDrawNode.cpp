/*
 * Makes autoreleased nodes and keeps a weak reference to the physics world, cast back to
 * lua_b2World when read.
 */
#include "src/scene/ZRNBox2DDebugDrawNode.h"

#include "src/scene/lua_b2World.h"

ZRNBox2DDebugDrawNode* ZRNBox2DDebugDrawNode::node() {
    auto* node = new ZRNBox2DDebugDrawNode();
    node->autorelease();
    return node;
}

void ZRNBox2DDebugDrawNode::setWorld(lua_b2World* world) {
    m_world.reset(world);
}

lua_b2World* ZRNBox2DDebugDrawNode::getWorld() const {
    return static_cast<lua_b2World*>(m_world.get());
}
