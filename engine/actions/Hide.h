#pragma once

#include "engine/actions/InstantAction.h"

namespace engine {

// Makes the target invisible.
class Hide : public InstantAction {
public:
    static Hide* create();

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
