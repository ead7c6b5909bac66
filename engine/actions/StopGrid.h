#pragma once

#include "engine/actions/InstantAction.h"

namespace engine {

// Turns its target's grid off, so that the node draws directly again.
class StopGrid : public InstantAction {
public:
    static StopGrid* create();
    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
};

} // namespace engine
