#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

#include <functional>
#include <string>

class CRVSpriteConfigItem;

// The screen shakes that end the last section of Sabrentis's and
// Hollistane's attacks: "nShakeCount" shakes (3 unless set)
// "fShakeInterval" seconds apart at the host's animation rate, each one a
// call on the attack; the last shake lasts 2.5 intervals. The count is
// kept to kMaxShakes: without an interval every shake runs in one frame.
class ShakeSequence {
public:
    static constexpr float kStrength = 200;
    static constexpr float kLastShakeFactor = 2.5f;
    // The shakes an attack runs at most, whatever the count configured.
    static constexpr int kMaxShakes = 64;

    void read(CRVSpriteConfigItem* item);
    // Starts the shakes on the host; false (nothing started) without a host
    // or with a count below 1.
    bool start(lua_CRVSpriteAI* host, std::function<void()> shake);
    // One shake of the screen; answers whether it was the last.
    bool shakeScreen();

    int getCount() const { return m_nCount; }
    int getRemaining() const { return m_nRemaining; }
    float getInterval() const { return m_fInterval; }
    // The number of the shake that ran last, counted from 1.
    int getShakeNumber() const { return m_nCount - m_nRemaining; }

private:
    int m_nCount = 3;
    float m_fIntervalSetting = 0;
    int m_nRemaining = 0;
    float m_fInterval = 0;
};

// A melee attack whose last section shakes the screen several times and at
// every shake hits another bone area of the host ("Area_1", "Area_2", ...),
// the section's damage bonus shared out among the shakes.
class CRVSpriteFightSabrentis : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightSabrentis)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;

    void shakeing();
    void shakeAttackArea();
    // The bone of the area the latest shake hits.
    std::string getAreaBone() const;

    const ShakeSequence& getShakes() const { return m_shakes; }

private:
    ShakeSequence m_shakes;
};

// The one-area twin of Sabrentis's attack: the same shakes, and a single
// hit of the bone area "Area" at the last one.
class CRVSpriteFightHollistane : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightHollistane)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;

    void shakeing();
    void shakeAttackArea();

    const ShakeSequence& getShakes() const { return m_shakes; }

private:
    ShakeSequence m_shakes;
};
