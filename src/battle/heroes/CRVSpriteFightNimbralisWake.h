#pragma once

#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"

// Nimbralis's wake: loops of weapons sharing the host's damage, then a
// sure-critical, enlarged final weapon at a frame of the wake.
class CRVSpriteFightNimbralisWake : public CRVSpriteFightMultiBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightNimbralisWake)

    void update(float dt) override;
    void reset() override;
    void checkFightAction() override;
    engine::Point getWeaponShootPosition() override;
    void checkDamageBonus() override;

    // --- own ---
    virtual void finalWeapon1();
    virtual void finalWeapon2();

    bool isFinal1Due() const { return m_bFinal1Due; }
    bool isFinal2Due() const { return m_bFinal2Due; }
    float getElapsed() const { return m_fElapsed; }

private:
    // One thrown weapon of that weapon item; the module's own name comes back.
    lua_CRVSpriteAI* throwNamed(const std::string& key);
    float frameTime(const char* key);

    float m_fElapsed = 0;
    bool m_bFinal1Due = false;
    bool m_bFinal2Due = false;
    bool m_bShootFromPlugIn1 = false;
};
