#pragma once

#include "engine/scene/Node.h"

// The gold number of the HUD's equipment bar ("s9EquipBottom"): it counts
// its shown value up towards the target, a tenth of the way a frame and
// the rest once within 100, while the gold icon pulses.
class CRVGoldLabel : public engine::Node {
public:
    static constexpr int kGoldIconTag = 2;
    static constexpr int kNumberTag = 4;
    static constexpr int kPulseActionTag = 100;
    static constexpr const char* kEquipBarGlobal = "s9EquipBottom";

    static CRVGoldLabel* share();
    static CRVGoldLabel* existing() { return m_pMe; }
    static void purge();

    // The target only grows.
    void setGoldValue(int value);
    void update(float dt) override;

    int getTargetValue() const { return m_nTarget; }
    int getShownValue() const { return m_nShown; }
    bool isCounting() const { return m_bCounting; }

private:
    CRVGoldLabel() = default;
    void initialize();
    engine::Node* goldIcon() const;
    void showNumber();

    static CRVGoldLabel* m_pMe;
    int m_nTarget = 0;
    int m_nShown = 0;
    bool m_bCounting = false;
    engine::Node* m_pEquipBar = nullptr; // retained
};
