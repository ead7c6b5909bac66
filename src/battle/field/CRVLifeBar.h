#pragma once

#include "src/battle/field/CRVBloodProgress.h"

class CallBackPack;

// The HP bar the battle shows: its pictures and its progress timer come
// from a copy of the template sprite that scripts keep in the global
// "sBattleLifeBar"; the style shows the template's "Grating" child, the
// colour picks the template's progress timer by its tag. It calls back when
// an animation ends at 100 % and when one ends below after being full.
class CRVLifeBar : public CRVBloodProgress {
public:
    enum emStyleType { kStylePlain = 0, kStyleGrating = 1 };
    // The tags of the template's progress timers.
    enum emColorType { kColorRed = 1, kColorGreen = 2, kColorYellow = 3 };
    enum CallBackSlot { kFullCallBack = 0, kLeftFullCallBack = 1 };

    static constexpr const char* kTemplateGlobal = "sBattleLifeBar";

    // Initialised, bound, active, placed by its anchor point, with
    // cascading opacity through the whole subtree; autoreleased.
    static CRVLifeBar* createBlood(CRVBloodHost* host, float scale, emStyleType style, emColorType colour);

    CRVLifeBar() = default;
    ~CRVLifeBar() override;

    using CRVBloodProgress::onInit;
    virtual void onInit(float scale, emStyleType style, emColorType colour);

    // Only the children draw.
    void draw() override {}
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    void reset() override;
    void refreshBloodEnd() override;
    void onExit() override;

    // Stores a copy of the pack in the slot, or updates the pack there.
    void setCallBack(CallBackSlot slot, const CallBackPack& pack);
    CallBackPack* getCallBack(CallBackSlot slot) const;
    static void callCBFunc(const CallBackPack* pack);
    void setBarPercentage(float percent);
    float getBarPercentage() const;
    bool wasFull() const { return m_bWasFull; }

protected:
    // Its own layer keeps its colour.
    void updateColor() override {}
    // Builds from a copy of the script template; false when there is none.
    bool takeTemplate(emStyleType style, emColorType colour);
    void deleteCallBacks();
    // Turns cascading opacity on for the node and everything under it.
    static void cascadeOpacityDown(engine::Node* node, int depth);

    CallBackPack* m_pFullCallBack = nullptr;     // owned
    CallBackPack* m_pLeftFullCallBack = nullptr; // owned
    bool m_bWasFull = false;
};
