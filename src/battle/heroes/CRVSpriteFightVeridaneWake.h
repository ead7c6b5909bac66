#pragma once

#include "src/battle/heroes/HeroKeptPlugin.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"

class CRVSpriteFightParam;

// Veridane's wake: she taunts (the highest hatred) and takes her allies'
// damage, lessened, for the length of the wake's loop; as the wake ends she
// throws the stored damage back at the units around her.
class CRVSpriteFightVeridaneWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightVeridaneWake)

    static constexpr int kActionWake = 8;
    static constexpr int kActionWakeLoop = 14;
    static constexpr int kActionWakeEnd = 15;
    static constexpr int kShakeLevel = 4;
    static constexpr float kShakeTime = 0.35f;
    // The jolt of a reflected hit: 0.4 tile widths away in 0.05 s and back.
    static constexpr float kShockTiles = 0.4f;
    static constexpr float kShockTime = 0.05f;

    ~CRVSpriteFightVeridaneWake() override;

    void update(float dt) override;
    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;
    void endFightActionNotify(int action) override;
    void changeSpriteAction(int action) override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;

    void addWakeEffect();
    void removeWakeEffect();
    void setWakeStart(bool on) { m_bWakeStart = on; }
    void startWakeLoop();
    void startWakeEnd();
    void setHatred(bool on);
    void setShareBuddyDamage(bool on);
    // The observer of the hits while sharing.
    void shareBuddyDamage(engine::Object* record);
    void reflectDamage();
    void shockTarget(lua_CRVSpriteAI* target);

    bool isWakeStart() const { return m_bWakeStart; }
    bool isWakeLoop() const { return m_bWakeLoop; }
    bool isWakeEnd() const { return m_bWakeEnd; }
    bool isEndAttackPending() const { return m_bEndAttackPending; }
    bool isSharing() const { return m_bSharing; }
    int getStoredDamage() const { return m_nStoredDamage; }
    float getLoopLength() const { return m_fLoopLength; }
    Lua_ArmSprite* getWakeEffect() const { return m_effect.get(); }

private:
    void endWake();

    bool m_bWakeStart = false;
    bool m_bWakeLoop = false;
    bool m_bWakeEnd = false;
    bool m_bEndAttackPending = false;
    HeroKeptPlugin m_effect;
    float m_fPhaseTime = 0;
    float m_fLoopLength = 0;
    float m_fEndAttackTime = 0;
    float m_fMitigation = 0;
    int m_nStoredDamage = 0;
    bool m_bSharing = false;
    // The hit she takes for an ally, which is not shared again.
    const CRVSpriteFightParam* m_pForwarded = nullptr;
};
