#pragma once

#include "engine/sprite/Sprite.h"

#include <string>

class lua_RVGaugeTank;

// A cursor of the timing gauge: runs from the left end to the combo marker
// in the combo time, then on to the right end in the act time; in that
// second run each combo check counts a hit inside the combo zone.
class CRVGaugeCursor : public engine::Sprite {
public:
    static constexpr int kComboRunTag = 31;
    static constexpr int kActRunTag = 32;

    // Autoreleased; null when the frame cannot be shown.
    static CRVGaugeCursor* create(const std::string& frameName, int type);
    static CRVGaugeCursor* create(engine::SpriteFrame* frame, int type);

    void setGauge(lua_RVGaugeTank* gauge) { m_pGauge = gauge; }
    void setGaugeTime(float comboTime, float actTime);
    void reset();
    void runComGauge();
    void onComEnd();
    void runActGauge();
    void onActEnd();
    bool checkCombo();
    void reRunComGauge();
    void trash();

    int getType() const { return m_nType; }
    bool isReady() const { return m_bReady; }
    bool isInActPhase() const { return m_bInAct; }
    bool isActEnded() const { return m_bActEnded; }
    int getComboCount() const { return m_nComboCount; }

private:
    int m_nType = 0;
    lua_RVGaugeTank* m_pGauge = nullptr; // not retained: the cursor's parent
    float m_fComboTime = 0;
    float m_fActTime = 0;
    bool m_bReady = true;
    bool m_bInAct = false;
    bool m_bActEnded = false;
    int m_nComboCount = 0;
};
