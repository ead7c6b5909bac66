#pragma once

#include "src/battle/skills/CRVPlugin.h"

// The water spray of a unit wading: it follows its host's direction and
// actions, vanishes as the host rises out of the water and comes back as
// it lands, and asks the host for its jump splashes.
class CRVPluginSpray : public CRVPlugin {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginSpray)

    static constexpr int kActionWalk = 0;
    static constexpr int kActionStandby = 2;
    static constexpr int kActionRun = 5;
    static constexpr int kActionDefeat = 9;
    static constexpr int kActionDisappear = 32;
    static constexpr int kHostPlugIn = 40;

    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyAs<CRVPluginSpray>(zone); }
    void update(float dt) override;
    void onEnter() override;
    void changeAction(int actionId) override;
    void reset() override;

    // --- virtual, after the plugin slots ---
    void extendConfig(CRVSpriteConfigItem* item) override;

    // The host's height over its ground line against the water's depth.
    void checkWater();
    // The spray turns with its host's walking direction.
    void checkDirection();

    float getWaterDepth() const { return m_fWaterDepth; }
    bool isOutOfWater() const { return m_bOutOfWater; }
    bool isReversed() const { return m_bReversed; }
    bool isUpPending() const { return m_bUpPending; }
    bool isFallPending() const { return m_bFallPending; }
    int getSavedAction() const { return m_nSavedAction; }

private:
    void requestJump(int upOrFall);

    float m_fWaterDepth = 0;
    bool m_bReversed = false;
    bool m_bOutOfWater = false;
    bool m_bEntered = false;
    bool m_bHostHasPlugIn = false;
    bool m_bUpPending = false;
    bool m_bFallPending = false;
    int m_nSavedAction = -1;
};
