#pragma once

namespace engine {
class Node;
}

// Told by a scroll layer's content layer before it removes a child.
class IScrollChildLayer {
public:
    virtual ~IScrollChildLayer() = default;
    virtual void removeChildCBack(engine::Node* node) = 0;
};
