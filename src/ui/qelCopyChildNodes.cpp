/*
 * Clones the direct children of one node into another in list order, passing over one given child
 * and batch nodes with a given tag.
 */
#include "src/ui/qelCopyChildNodes.h"

#include "engine/scene/Node.h"
#include "engine/sprite/SpriteBatchNode.h"

#include <cstdio>

void qelCopyChildNodes(const engine::Node* from, engine::Node* to, const std::string& skipBatchTag,
                       const engine::Node* skip) {
    const auto& children = from->getChildren();
    const std::size_t count = children.size();
    engine::Node* const* storage = children.data();
    for (std::size_t i = 0; i < count; ++i) {
        // Copying a child runs its own code, which may change this list; a new length or storage
        // address ends the loop before a stale element is read.
        if (children.size() != count || children.data() != storage) {
            std::printf("error:array modified in iteration!\n");
            return;
        }
        engine::Node* child = children[i];
        if (child == skip) continue;
        if (!skipBatchTag.empty() && child->getStringTag() == skipBatchTag &&
            dynamic_cast<engine::SpriteBatchNode*>(child))
            continue;
        auto* childCopy = dynamic_cast<engine::Node*>(child->copy());
        if (!childCopy) continue;
        to->addChild(childCopy, child->getZOrder(), child->getTag());
        // The copy arrives with a reference owned here; giving it up leaves the new parent as the
        // owner.
        childCopy->release();
    }
}
