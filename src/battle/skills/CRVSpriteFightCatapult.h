#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The catapult's attack: a rock thrown at the ground under its target,
// wearing the display of the catapult's own rock.
class CRVSpriteFightCatapult : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightCatapult)

    void onRealFight() override;
};
