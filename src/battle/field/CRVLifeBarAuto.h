#pragma once

#include "src/battle/field/CRVLifeBar.h"

#include <functional>

// A life bar that reads its value from its unit every frame (the HUD's HP
// and fury bars of a hero): each change animates, and while the value stays
// at the maximum the full callback runs on every frame.
class CRVLifeBarAuto : public CRVLifeBar {
public:
    // Reads the value from the host's data record; called only while the
    // bar holds its host.
    using Getter = std::function<float()>;

    // A life bar without a host; setHost binds it. Autoreleased.
    static CRVLifeBarAuto* createBlood(float scale, emStyleType style, emColorType colour);

    void setHost(CRVBloodHost* host, float maximum, Getter getter);
    void update(float dt) override;
    // The last value read over the maximum.
    float getCurrentPercent() override;

    float getMaximum() const { return m_fMaximum; }
    float getLastValue() const { return m_fLastValue; }

protected:
    float m_fMaximum = 0;
    Getter m_getter;
    float m_fLastValue = -1.0f;
};
