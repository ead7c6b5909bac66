#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The artillery's attack: the farthest target is marked with a lock
// effect, and a moment later a shell is thrown at it (0.72 s for a plain
// attack, 1.56 s for the wake; a critical attack only marks).
class CRVSpriteFightArtillery : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightArtillery)

    static constexpr float kShellDelay = 0.72f;
    static constexpr float kWakeShellDelay = 1.56f;

    void reset() override;
    void interrupt() override;
    void onRealFight() override;

    // The shell at the aim point.
    void realFight();

    const engine::Point& getAimPoint() const { return m_aimPoint; }

private:
    // The aim: the farthest of the targets on its ground line, else six
    // tiles ahead.
    engine::Point aim();

    engine::Point m_aimPoint;
};
