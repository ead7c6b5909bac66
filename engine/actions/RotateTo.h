#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Rotates the target to an angle in degrees, the shorter way round.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float duration, float angle);
    bool initWithDuration(float duration, float angle);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    float getDstAngle() const { return m_fDstAngle; }
    float getStartAngle() const { return m_fStartAngle; }
    // The turn of the last start, within [-180, 180].
    float getDiffAngle() const { return m_fDiffAngle; }

    // The turn from one angle to another within [-180, 180]; shared with the
    // skew actions.
    static float shortestTurn(float from, float to);

protected:
    float m_fDstAngle = 0;
    float m_fStartAngle = 0;
    float m_fDiffAngle = 0;
};

} // namespace engine
