#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightThreeStage.h"
#include "src/battle/units/CRVSpriteHero.h"

// Skarvolt: a healer with a bullet wake. Her third fight action cures the
// weakest ally on screen once per attack; her wake throws a bullet unit on
// a curve and loops until the bullet has finished its attack.
class CRVSpriteRoleSkarvolt : public CRVSpriteHero {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRoleSkarvolt)

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    // Only the bone "Weapon" changes: the armature display goes onto the
    // bone of the same name inside the weapon's own armature. Always true.
    bool changeArmtureDisplay(const std::string& boneName, const std::string& armatureName,
                              int index) override;
};

// Skarvolt's normal attack: "Fight3" cures, every other action hits the
// target list.
class CRVSpriteFightSkarvolt : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightSkarvolt)

    static constexpr int kCureAction = 25;

    void reset() override;
    void onRealFight() override;

    // The ally on screen with the lowest HP ratio gets the cure, the host's
    // "lsCurePlugins" and a 2 s "Potion_TreatBuff".
    void fightCureUnit();
    // The sections of the current cure attack counted so far.
    int getCureCount() const { return m_nCureCount; }

private:
    int m_nCureCount = 0; // this attack's, not shared with other healers
};

// Skarvolt's wake: the three phases of the three-stage ultimate (Wake,
// WakeLoop while the bullet flies and fights, WakeEnd), whose hit throws
// the bullet.
class CRVSpriteFightSkarvoltWake : public CRVSpriteFightThreeStage {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightSkarvoltWake)

    void setConfig(CRVSpriteConfigItem* item) override;
    lua_CRVSpriteAI* fightAttackThrownWeapon() override;

    float getBulletSportTime() const { return m_fBulletSportTime; }

private:
    float m_fBulletSportTime = 0;
};
