#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

// A node whose children scroll at their own rates: each child added with a
// ratio and an offset is placed at offset + this node's position x ratio -
// this node's position, so that on screen it sits at offset + position x
// ratio. A ratio of 1 moves with the node, 0 stays put.
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    using Node::addChild;
    void addChild(Node* child, int zOrder, const Point& ratio, const Point& offset);
    // Children added without a ratio scroll with the node (ratio 1, their
    // own position as offset).
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using Node::setPosition;
    void setPosition(const Point& position) override;

    // Recognised by parents that treat parallax layers apart.
    virtual bool isParallaxNode() const { return true; }
    static ParallaxNode* asParallaxNode(Node* node);

    // The ratio and offset a child was added with; (1, 1) and (0, 0) for a
    // node that is not one of this node's parallax children.
    Point getChildRatio(const Node* child) const;
    Point getChildOffset(const Node* child) const;
    // Places every child for the current position at once.
    void updateChildPositions();

private:
    struct Entry {
        Node* child;
        Point ratio;
        Point offset;
    };
    const Entry* findEntry(const Node* child) const;

    std::vector<Entry> m_entries;
};

} // namespace engine
