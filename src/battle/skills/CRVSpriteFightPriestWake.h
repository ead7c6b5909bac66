#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

#include <string>

// The priest's wake: three bouncing notes ("sWeaponWake1" to "3") drop
// from above the target, each flying off at a speed drawn from the battle
// generator.
class CRVSpriteFightPriestWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPriestWake)

    static constexpr int kNotes = 3;

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;

    lua_CRVSpriteAI* createNote(const std::string& name);

    const std::string& getNoteName(int i) const { return m_sWeaponWake[i]; }

private:
    std::string m_sWeaponWake[kNotes];
};
