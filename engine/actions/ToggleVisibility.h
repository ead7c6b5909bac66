/*
 * Declares an instant action whose reverse is another of its kind, since flipping visibility twice
 * restores it.
 */
#pragma once

#include "engine/actions/InstantAction.h"

namespace engine {

// Flips the target's visibility.
class ToggleVisibility : public InstantAction {
public:
    static ToggleVisibility* create();

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
