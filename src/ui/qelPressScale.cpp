/*
 * Scales a node for a press while undoing the effect on one child.
 */
#include "src/ui/qelPressScale.h"

#include "engine/scene/Node.h"

void qelApplyPressScale(engine::Node* node, const engine::Point& restingScale, float factor, int steadyTag) {
    engine::Node* steady = node->getChildByTag(steadyTag);
    engine::Point world;
    // The world position must be taken before the scale changes, as it is the place to return to.
    if (steady) world = node->convertToWorldSpace(steady->getPosition());
    node->setScaleX(restingScale.x * factor);
    node->setScaleY(restingScale.y * factor);
    if (!steady) return;
    steady->setPosition(node->convertToNodeSpace(world));
    // At resting scale 1 and factor 1.25 the child gets 0.8, and 1.25 x 0.8 is 1.
    steady->setScaleX(factor == 1.0f ? 1.0f : 1.0f / (restingScale.x * factor));
    steady->setScaleY(factor == 1.0f ? 1.0f : 1.0f / (restingScale.y * factor));
}
