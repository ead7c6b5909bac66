#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/units/CRVSpriteHeroKnight.h"
#include "src/battle/units/CRVTimeLimitHenshin.h"

#include <memory>
#include <string>

// Savrenne: a weapon swap. 1.7 s after her Wake action begins she swaps her
// weapon and attack-effect displays for her wake's, attacks faster and hits
// harder (five targets around the first, fire raised by 20, scaled like
// wake hits) for the keeping time and 2 s more; the swap ends only between
// attacks.
class CRVSpriteRoleSavrenne : public CRVSpriteHeroKnight {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRoleSavrenne)

    static constexpr float kPrepareTime = 1.7f;
    static constexpr float kExtraTime = 2.0f;

    CRVSpriteRoleSavrenne();
    ~CRVSpriteRoleSavrenne() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float dt) override;
    void changeAction(int actionId) override;
    void reset() override;
    void interrupt() override;

    void enterWakeState();
    void pauseWake();
    void exitWakeState();
    // In the keeping state: the displays are swapped.
    bool isWakeState() const { return m_pHenshin->getStatus() == CRVHenshin::kKeeping; }
    CRVTimeLimitHenshin* getHenshin() const { return m_pHenshin.get(); }
    const std::string& getSavedWeaponDisplay() const { return m_sSavedWeapon; }
    float getWakeButtonTime() const { return m_fWakeButtonTime; }

private:
    std::unique_ptr<CRVTimeLimitHenshin> m_pHenshin;
    std::string m_sSavedWeapon;
    bool m_bSavedWeaponIsSprite = false;
    float m_fWakeButtonTime = 0;
    // What the swap added, taken off again at its end.
    bool m_bSwapped = false;
    float m_fRateRaise = 0;
    float m_fIntervalCut = 0;
};

// Savrenne's normal attack, harder while she keeps her wake state.
class CRVSpriteFightSavrenne : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightSavrenne)

    void onRealFight() override;
    void fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

private:
    bool hostKeepsWake() const;
};
