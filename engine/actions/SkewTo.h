#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Skews the target to angles in degrees, the shorter way round on each axis.
class SkewTo : public IntervalAction {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    bool initWithDuration(float duration, float skewX, float skewY);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The parameters the action was made with (end angles here, deltas in
    // SkewBy).
    float getSkewX() const { return m_fSkewX; }
    float getSkewY() const { return m_fSkewY; }
    float getStartSkewX() const { return m_fStartSkewX; }
    float getStartSkewY() const { return m_fStartSkewY; }
    float getEndSkewX() const { return m_fEndSkewX; }
    float getEndSkewY() const { return m_fEndSkewY; }

protected:
    float m_fSkewX = 0, m_fSkewY = 0;
    float m_fStartSkewX = 0, m_fStartSkewY = 0;
    float m_fEndSkewX = 0, m_fEndSkewY = 0;
    float m_fDeltaX = 0, m_fDeltaY = 0;
};

} // namespace engine
