#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

// Marvec's wake, a jump attack: it sees the units in a box over its body
// reaching "ptPreImpactRT" tiles ahead (and half its height up and behind),
// jumps onto its first target, stopping "fDropPoint" tiles before it (a
// tile when that is not shorter than the way), hangs there and jumps back.
class CRVSpriteFightMarvecWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightMarvecWake)

    static constexpr int kJumpTag = 3000;

    void reset() override;
    void checkPreTargetFromEye() override;
    void changeFightAction() override;
    void endFightActionNotify(int action) override;

    void jump();
    void endJumping();
    // Where the jump lands.
    engine::Point jumpDestination() const;
    // The pre-target box in map pixels (lower-left, upper-right).
    void preTargetBox(engine::Point& lb, engine::Point& rt) const;

    bool isJumping() const { return m_bJumping; }

private:
    bool m_bJumping = false;
};
