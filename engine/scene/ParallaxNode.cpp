/*
 * Keeps a ratio and an offset for each child beside the base class's child list, and derives child
 * positions from them whenever the node moves. The entries hold plain pointers, so both removal
 * overrides must drop them along with the children. With position 100, ratio 0.5 and offset 10 a
 * child is placed at 10 + 50 - 100 = -40, which shows at 60.
 */
#include "engine/scene/ParallaxNode.h"

#include <algorithm>

namespace engine {

ParallaxNode* ParallaxNode::create() {
    auto* node = new ParallaxNode();
    node->init();
    node->autorelease();
    return node;
}

ParallaxNode* ParallaxNode::asParallaxNode(Node* node) {
    return dynamic_cast<ParallaxNode*>(node);
}

void ParallaxNode::addChild(Node* child, int zOrder, const Point& ratio, const Point& offset) {
    if (!child) return;
    // The qualified call bypasses this class's override, which would record a default entry with
    // ratio 1 first.
    Node::addChild(child, zOrder, child->getTag());
    // Node::addChild refuses a child that already has a parent.
    if (child->getParent() != this) return;
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [child](const Entry& e) { return e.child == child; });
    // Adding a child this node already holds passes the parent check, so its ratio and offset are
    // replaced instead of duplicated.
    if (it != m_entries.end()) {
        it->ratio = ratio;
        it->offset = offset;
    } else {
        m_entries.push_back(Entry{child, ratio, offset});
    }
    const Point pos = getPosition();
    child->setPosition(Point(offset.x + pos.x * ratio.x - pos.x, offset.y + pos.y * ratio.y - pos.y));
}

void ParallaxNode::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    Node::addChild(child, zOrder, tag);
    if (child->getParent() != this) return;
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [child](const Entry& e) { return e.child == child; });
    // With ratio 1 the node's position cancels out, so the child already stands where it belongs.
    // An existing entry keeps its values.
    if (it == m_entries.end()) m_entries.push_back(Entry{child, Point(1, 1), child->getPosition()});
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // Dropped before the base call, which may release the child.
    std::erase_if(m_entries, [child](const Entry& e) { return e.child == child; });
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    m_entries.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

const ParallaxNode::Entry* ParallaxNode::findEntry(const Node* child) const {
    for (const Entry& e : m_entries)
        if (e.child == child) return &e;
    return nullptr;
}

Point ParallaxNode::getChildRatio(const Node* child) const {
    const Entry* e = findEntry(child);
    return e ? e->ratio : Point(1, 1);
}

Point ParallaxNode::getChildOffset(const Node* child) const {
    const Entry* e = findEntry(child);
    return e ? e->offset : PointZero;
}

// Works from the stored offsets, so repeated calls do not drift, but a position set directly on a
// child is overwritten.
void ParallaxNode::updateChildPositions() {
    const Point pos = getPosition();
    for (const Entry& e : m_entries)
        e.child->setPosition(
            Point(e.offset.x + pos.x * e.ratio.x - pos.x, e.offset.y + pos.y * e.ratio.y - pos.y));
}

void ParallaxNode::setPosition(const Point& position) {
    // Must come first, because updateChildPositions reads the new position back.
    Node::setPosition(position);
    updateChildPositions();
}

} // namespace engine
