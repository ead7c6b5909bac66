#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/units/CRVSpriteBrainSimplyVariants.h"
#include "src/battle/units/CRVSpriteHero.h"
#include "src/battle/units/CRVTimeLimitHenshin.h"

#include <memory>

// Quessaly: a defensive stance. Her Wake action (2.18 s) makes her resist
// being pushed, lifted and stunned; the keeping phase that follows adds her
// wake item's DEF bonus, plays her stance actions, refuses the Hit action
// and the Injured status and holds her ground; then the cancel phase waits
// for her brain to play WakeEnd and lasts 0.9 s more.
class CRVSpriteRoleQuessaly : public CRVSpriteHero {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRoleQuessaly)

    static constexpr float kPrepareTime = 2.18f;
    static constexpr float kCancelTime = 0.9f;

    CRVSpriteRoleQuessaly();
    ~CRVSpriteRoleQuessaly() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void changeAction(int actionId) override;
    void reset() override;
    void interrupt() override;
    bool setStatus(int kind, CRVStatusParam* request) override;

    void addDefend();
    void minusDefend();
    void resetNormalState();

    // The stance's state: -1 none, 0 prepare, 1 keeping, 2 cancel.
    int getHenshinStatus() const { return m_pHenshin->getStatus(); }
    CRVTimeLimitHenshin* getHenshin() const { return m_pHenshin.get(); }
    int getDefBonus() const { return m_nDefBonus; }
    void setDefBonus(int bonus) { m_nDefBonus = bonus; }
    float getKeepingTime() const { return m_fKeepingTime; }

private:
    void setCallbacks();

    std::unique_ptr<CRVTimeLimitHenshin> m_pHenshin;
    int m_nDefBonus = 0;
    float m_fKeepingTime = 0;
    bool m_bDefendAdded = false; // the bonus is in "Dp" now
};

// Quessaly's wake attack: its own damage bonus for the Wake action, and the
// DEF bonus of the stance written into the host.
class CRVSpriteWakeQuessaly : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWakeQuessaly)

    void setConfig(CRVSpriteConfigItem* item) override;
    void checkDamageBonus() override;

    float getWakeDamageBonus() const { return m_fWakeDamageBonus; }

private:
    float m_fWakeDamageBonus = 1.0f;
};

// Quessaly's brain: the hero's, with the stance's end in front of the
// orders (in the cancel state it plays WakeEnd and lets the stance finish),
// and a fight branch that holds her ground while she is transformed.
class CRVSpriteBrainQuessaly : public CRVSpriteBrainHero {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainQuessaly)

    void initBehaviorTree() override;
    BehaviorTree::BehaviorTreeNode* initBrainFight() override;
};
