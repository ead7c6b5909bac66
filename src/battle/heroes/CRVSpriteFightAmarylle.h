#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

#include "engine/base/Object.h"

namespace engine {
class ParticleSystem;
class Sprite;
} // namespace engine

// Amarylle's normal attack: one draw per attack decides whether every hit
// of it lands twice.
class CRVSpriteFightAmarylle : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightAmarylle)

    void setConfig(CRVSpriteConfigItem* item) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;
    // --- its own, after the base's last slot ---
    virtual void dealDoubleAttackOdds();

    bool isDoubleHit() const { return m_bDoubleHit; }
    float getDoubleAttackOdds() const { return m_fDoubleAttackOdds; }

private:
    float m_fDoubleAttackOdds = 1.0f;
    bool m_bDoubleHit = false;
};

// Amarylle's wake: the battle stops but for her, under a backdrop and
// falling petals; she acts faster and attacks more often, every other unit
// on screen gets her wake effect, and no wake or dispatch button answers,
// for her henshin time.
class CRVSpriteFightAmarylleWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightAmarylleWake)

    static constexpr const char* kBackdropFile = "map/AmarylleBG.png";
    static constexpr const char* kPetalsFile = "map/Cherry.plist";
    static constexpr int kStageZOrder = -999;
    // The tag of the staged wake's timed end on the host.
    static constexpr int kWakeEndTag = 1111;

    CRVSpriteFightAmarylleWake();
    ~CRVSpriteFightAmarylleWake() override;

    void onExit() override;
    void reset() override;
    void interrupt() override;
    BehaviorTree::BehaviorTreeNode* initSectionFight() override;

    void dealWake();
    // Undoes what dealWake did, once for each dealWake.
    void dealWakeEnd();

    // The attack interval during the wake for one before it, and the amount
    // given back after.
    static float shortenedInterval(float interval, float& giveBack);

    bool isStaged() const { return m_bStaged; }
    engine::Sprite* getBackdrop() const { return m_backdrop.get(); }
    engine::ParticleSystem* getPetals() const { return m_petals.get(); }

private:
    void releaseStage();

    engine::RefPtr<engine::Sprite> m_backdrop;
    engine::RefPtr<engine::ParticleSystem> m_petals;
    float m_fIntervalGiveBack = 0;
    float m_fRateAdded = 0;
    bool m_bStaged = false;
};
