#pragma once

#include "engine/scene/Node.h"

class lua_b2World;

// The drawing ratio of the physics debug drawing.
class GLESDebugDraw {
public:
    static void setRatio(float ratio) { s_fRatio = ratio; }
    static float getRatio() { return s_fRatio; }

private:
    static inline float s_fRatio = 1.0f;
};

// A node for the physics world's debug drawing; it draws nothing.
class ZRNBox2DDebugDrawNode : public engine::Node {
public:
    static ZRNBox2DDebugDrawNode* node();
    // Held weakly.
    void setWorld(lua_b2World* world);
    lua_b2World* getWorld() const;
    void draw() override {}

private:
    engine::WeakRef<engine::Object> m_world;
};
