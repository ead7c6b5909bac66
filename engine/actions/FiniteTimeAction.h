#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    Object* copyWithZone(CopyZone* zone) override;

    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }

    // The action played backwards, autoreleased; null when it has none.
    virtual FiniteTimeAction* reverse();

protected:
    float m_fDuration = 0;
};

} // namespace engine
