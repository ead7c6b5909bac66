#pragma once

#include "engine/actions/InstantAction.h"

namespace engine {

// Makes the target visible.
class Show : public InstantAction {
public:
    static Show* create();

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
