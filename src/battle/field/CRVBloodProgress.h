#pragma once

#include "src/battle/field/CRVBloodReservoir.h"

namespace engine {
class ProgressTimer;
}

// An HP bar whose value is a progress timer (0 to 100) that eases to each
// new value over 0.3 s, over a background picture and under an overlay.
class CRVBloodProgress : public CRVBloodReservoir {
public:
    // Constructed, initialised at the scale, bound and placed by its
    // anchor point; not autoreleased.
    static CRVBloodProgress* createBlood(CRVBloodHost* host, float scale);

    using CRVBloodReservoir::onInit;
    virtual void onInit(float scale);
    // Runs after every value animation.
    virtual void refreshBloodEnd() {}

    void reset() override;
    void resetBlood() override;
    bool refreshBlood(float percent) override;
    // The timer's percentage, 0 to 100 (1 without a timer).
    float getBloodPercent() override;
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;

    engine::ProgressTimer* getProgressTimer() const { return m_pProgressTimer; }
    engine::Node* getOverlay() const { return m_pOverlay; }

protected:
    // The node scale given at initialisation, which reset restores.
    void setInitialScale(float scale);

    engine::Node* m_pOverlay = nullptr;
    uint8_t m_nOwnOpacity = 0;
    float m_fScale = 0;
    engine::ProgressTimer* m_pProgressTimer = nullptr;
};
