#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

// The press feedback of buttons and nine-slice buttons: the node takes
// resting scale x factor, and its child with the steady tag keeps its
// place and its size on screen (scales 1 / that, or 1 when the factor is 1).
void qelApplyPressScale(engine::Node* node, const engine::Point& restingScale, float factor, int steadyTag);
