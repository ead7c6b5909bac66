#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The diving attack: the host swells, draws back and up a little, then
// dives forward on a low arc; it hits what its eye finds on the way, and at
// the latest when the dive ends.
class CRVSpriteFightPitchdown : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPitchdown)

    static constexpr int kDiveTag = 100;

    void reset() override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;

    void onPitchdown();
    bool enableFight();
    void onPitchdownEnd() { m_bDiveEnded = true; }

    bool isDiveEnded() const { return m_bDiveEnded; }

private:
    bool m_bDiveEnded = false;
};
