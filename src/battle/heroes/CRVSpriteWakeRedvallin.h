#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// Redvallin's wake: every target of every wake hit is thrown back and then
// stunned for one to five seconds.
class CRVSpriteWakeRedvallin : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWakeRedvallin)

    static constexpr int kStatusComa = 1;
    static constexpr int kStatusRepel = 12;

    void attackTargetDefault(lua_CRVSpriteAI* target) override;

    // The stun's length for a draw: 1 to 5 s.
    static float comaTime(int draw) { return static_cast<float>(draw % 5 + 1); }
};
