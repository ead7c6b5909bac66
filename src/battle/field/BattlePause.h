#pragma once

namespace engine {
class Node;
}

// Pausing of battle subtrees.
// The node's scheduled selectors and actions stop (pause) or go on.
void pause_target(engine::Node* node, bool pause);
// pause_target on the node and, depth first in child order, its subtree;
// nothing for a null node.
void pause_node(engine::Node* node, bool pause);
// Only the node's own actions; schedules and children are untouched.
void pause_actions(engine::Node* node, bool pause);
