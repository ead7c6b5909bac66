#pragma once

#include "engine/actions/InstantAction.h"

namespace engine {

// Removes the target from its parent, with or without cleanup (cleanup
// stops the target's actions and timers).
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;

    bool isCleanup() const { return m_bCleanup; }

private:
    bool m_bCleanup = true;
};

} // namespace engine
