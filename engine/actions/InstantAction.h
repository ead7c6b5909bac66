#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// An action that takes no time: its one step applies it (update(1)) and it
// is done. Subclasses put their effect in update.
class InstantAction : public FiniteTimeAction {
public:
    Object* copyWithZone(CopyZone* zone) override;
    bool isDone() const override;
    void step(float dt) override;
    // The same action again (copy, autoreleased); subclasses with an
    // opposite return that instead.
    FiniteTimeAction* reverse() override;
};

} // namespace engine
