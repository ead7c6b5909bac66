#pragma once

#include "src/battle/units/CRVSpriteModule.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

class CRVUnitBowstring;
class CRVUnitSilk;
class lua_CRVSpriteAI;

// A unit's attachments: props fixed to it (a horse, a shield, a banner),
// coloured after-images that replay its actions with a stagger, an
// archer's bowstring and a silk ribbon. The module follows its host:
// visibility, scale, animation rate, direction, actions, pause and
// activity, entering and leaving the stage.
class CRVSpriteLimbs : public CRVSpriteModule {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteLimbs)
    static constexpr int kShadowActionTag = 1000002;
    static constexpr float kMaxMoveDelay = 0.5f;

    CRVSpriteLimbs() = default;
    ~CRVSpriteLimbs() override;

    // --- virtual, in slot order ---
    virtual void updateAnchorPoint();
    virtual void initLimbs();

    void setActive(bool active) override;
    void reset() override;
    void recover() override { initLimbs(); }
    void updatePosition() override;
    void setDirection(int direction) override;
    void update(float dt) override;
    void setVisible(bool visible) override;
    void onExit() override;

    void initShadow(const std::string& name);
    void initBowstring(const std::string& name);
    void initSilk(const std::string& name);
    // The host's stage changes, applied at the next update.
    void hostEnter();
    void hostExit() { m_nStageChange = -1; }
    void onHostActionFinish(int) {}
    void setPause(bool pause);
    void turnAround();
    void playAction(const std::string& movement);
    void changeAction(int actionId);
    void updateLimbsScale();
    void updateLimbsAnimationRate();
    void showShadows(bool show);
    void showBowstring(bool show);
    void trashAllLimbs(bool trash);
    void clearAllLimbs();

    const std::map<std::string, lua_CRVSpriteAI*>& getLimbs() const { return m_limbs; }
    const std::vector<lua_CRVSpriteAI*>& getShadows() const { return m_shadows; }
    bool isShadowShown() const { return m_bShadowShown; }
    bool hasMoveDelay() const { return m_bMoveDelay; }
    float getMoveDelay() const { return m_fMoveDelay; }
    const std::set<int>& getShadowActions() const { return m_shadowActions; }
    CRVUnitBowstring* getBowstring() const { return m_pBowstring; }
    CRVUnitSilk* getSilk() const { return m_pSilk; }

private:
    lua_CRVSpriteAI* hostUnit() const;
    // A unit of a prop configuration bound to the host, or null.
    lua_CRVSpriteAI* takeProp(const std::string& name);
    void limbsEnter();
    void limbsExit();
    void runShadowAction(int actionId);
    void startNextShadow();
    void updateShadowPositions(float dt);
    void followBowstring(int actionId);
    void followSilk();
    void onWeaponBorn(engine::Object*) {}
    void releaseShadows(bool trash);

    std::map<std::string, lua_CRVSpriteAI*> m_limbs; // retained
    std::vector<lua_CRVSpriteAI*> m_shadows;         // retained
    bool m_bShadowSet = false;
    std::set<int> m_shadowActions;
    int m_nNextShadow = 0;
    int m_nShadowAction = -1;
    bool m_bShadowShown = false;
    bool m_bMoveDelay = false;
    float m_fMoveDelay = 0;
    std::deque<engine::Point> m_positions;    // bounded by the delay
    CRVUnitBowstring* m_pBowstring = nullptr; // retained
    CRVUnitSilk* m_pSilk = nullptr;           // retained (through its node)
    bool m_bObservingWeapon = false;
    int m_nStageChange = 0;
};
