/*
 * Pauses or resumes scene nodes, either one node or a whole subtree, with null nodes ignored.
 */
#include "src/battle/field/BattlePause.h"

#include "engine/actions/ActionManager.h"
#include "engine/scene/Node.h"

#include <vector>

void pause_target(engine::Node* node, bool pause) {
    if (!node) return;
    if (pause)
        node->pauseSchedulerAndActions();
    else
        node->resumeSchedulerAndActions();
}

void pause_node(engine::Node* node, bool pause) {
    if (!node) return;
    // The parent switches before its children, depth first; a leaf ends the recursion with an
    // empty list.
    pause_target(node, pause);
    // A copy: a paused or resumed child cannot change the walk.
    const std::vector<engine::Node*> children = node->getChildren();
    for (engine::Node* child : children)
        pause_node(child, pause);
}

// Touches this node's actions only: its scheduler keeps its state and children are not visited.
void pause_actions(engine::Node* node, bool pause) {
    if (!node || !node->getActionManager()) return;
    if (pause)
        node->getActionManager()->pauseTarget(node);
    else
        node->getActionManager()->resumeTarget(node);
}
