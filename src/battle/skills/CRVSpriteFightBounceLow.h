#pragma once

#include "src/battle/skills/CRVSpriteFightBounce.h"

// The bouncing projectile that skips low along the ground: hops of one
// configured span (drawn a little wider or narrower, higher or lower, per
// throw) until it has covered its host's attack distance, then it fades.
class CRVSpriteFightBounceLow : public CRVSpriteFightBounce {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightBounceLow)

    void onBouncing() override;
    // One hop of span s over duration t: the first from the host to
    // (host.x + s.x, half its collision height) of height 1.25 s.y, every
    // further one by (s.x, 0) of height s.y; null when it cannot be made.
    engine::FiniteTimeAction* bounceAction(const engine::Point& span, float duration, bool first);

    // The hops the last throw was made of.
    int getHops() const { return m_nHops; }
    const engine::Point& getSpan() const { return m_span; }
    float getHopTime() const { return m_fHopTime; }

private:
    int m_nHops = 0;
    engine::Point m_span;
    float m_fHopTime = 0;
};
