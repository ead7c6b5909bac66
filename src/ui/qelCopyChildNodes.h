#pragma once

#include <string>

namespace engine {
class Node;
}

// Adds a copy of each child of `from` to `to`, with the child's z order
// and tag; a child that gives no node copy is left out, and so is a sprite
// batch node whose string tag is `skipBatchTag` (when not empty). Stops
// with "error:array modified in iteration!" on standard output when the
// children change underneath.
void qelCopyChildNodes(const engine::Node* from, engine::Node* to, const std::string& skipBatchTag = {},
                       const engine::Node* skip = nullptr);
