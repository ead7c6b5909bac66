#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {
class Node;
}

// A snapshot of a node's look: rotation, position, scales, skews, content
// size and visibility, and for a sprite its colour and opacity. It holds
// its node weakly: once the node is gone, restoring does nothing.
class NodeInfo : public engine::Object {
public:
    static NodeInfo* create();

    // Records the node's state and remembers the node.
    void getFrom(engine::Node* node);
    // Puts the recorded state back onto the node it was taken from.
    void setTo();

    engine::Node* getNode() const { return m_node.get(); }

private:
    engine::WeakRef<engine::Node> m_node;
    float m_fRotation = 0;
    engine::Point m_position;
    float m_fScaleX = 1, m_fScaleY = 1;
    float m_fSkewX = 0, m_fSkewY = 0;
    bool m_bVisible = true;
    engine::Color3B m_color;
    engine::Size m_contentSize;
    uint8_t m_opacity = 255;
};
