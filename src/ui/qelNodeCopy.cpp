/*
 * Copies a node's plain state and clones its children, as two separate steps. The first leaves out
 * the z order, which the second passes to addChild for each child.
 */
#include "src/ui/qelNodeCopy.h"

#include "engine/scene/Node.h"
#include "engine/sprite/SpriteBatchNode.h"

#include <cstdio>

void qelCopyNodeState(const engine::Node* from, engine::Node* to) {
    to->setPosition(from->getPosition());
    // The axes are copied one by one so that an uneven scale survives.
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    to->setRotation(from->getRotation());
    to->setVisible(from->isVisible());
    to->setTag(from->getTag());
    to->setLuaName(from->getLuaName());
    to->setStringTag(from->getStringTag());
}

void qelCopyChildNodes(const engine::Node* from, engine::Node* to, const std::string& skipBatchTag) {
    const auto& children = from->getChildren();
    const std::size_t count = children.size();
    engine::Node* const* storage = children.data();
    for (std::size_t i = 0; i < count; ++i) {
        // A child's copy code could change the list being walked; the loop gives up once its
        // length or storage differs from the start.
        if (children.size() != count || children.data() != storage) {
            std::printf("error:array modified in iteration!\n");
            return;
        }
        engine::Node* child = children[i];
        // Tag and type must both match, so an ordinary node with the same tag is still copied.
        if (!skipBatchTag.empty() && child->getStringTag() == skipBatchTag &&
            dynamic_cast<engine::SpriteBatchNode*>(child))
            continue;
        auto* childCopy = dynamic_cast<engine::Node*>(child->copy());
        if (!childCopy) continue;
        to->addChild(childCopy, child->getZOrder(), child->getTag());
        // Drops the reference that came with the copy, leaving the parent's.
        childCopy->release();
    }
}
