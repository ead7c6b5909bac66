#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"

// Lirabeth's normal attack: the multi-barrel hit, and with every hit fury
// for every allied hero on screen.
class CRVSpriteFightLirabeth : public CRVSpriteFightMultiBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightLirabeth)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;

    int getAttackAwakening() const { return m_nAttackAwakening; }

private:
    int m_nAttackAwakening = 0;
};

// The attack of Lirabeth's weapons: their hits give the targets no fury.
class CRVSpriteFightLirabethWeapon : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightLirabethWeapon)

    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
};

// Lirabeth's wake: every ally on screen gets a defence buff drawn from
// attack power; the weakest ally is healed by the host's whole attack, the
// others by a share of it; the host keeps its fury state (the henshin flag)
// as long as the buff.
class CRVSpriteFightLirabethWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightLirabethWake)

    // The tag of the host's henshin keep.
    static constexpr int kHenshinTag = 1110;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;

    int getCureOtherPercent() const { return m_nCureOtherPercent; }
    int getApDefPercent() const { return m_nApDEFPercent; }
    float getBuffContinue() const { return m_fBuffContinue; }

private:
    void cureWeakest(lua_CRVSpriteAI* ally);
    void cureOther(lua_CRVSpriteAI* ally);
    void endHenshin();

    int m_nCureOtherPercent = 0;
    int m_nApDEFPercent = 0;
    float m_fBuffContinue = 0;
};
