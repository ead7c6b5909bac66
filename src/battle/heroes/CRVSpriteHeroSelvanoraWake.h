#pragma once

#include "engine/scene/ClippingNode.h"
#include "engine/sprite/Sprite.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"
#include "src/battle/skills/CRVSpriteFightOnceCollision.h"

#include <cstddef>
#include <cstdint>
#include <map>

// Selvanora's attack: Fight drops its weapon on a target drawn at random;
// her other weapons are spaced vertically.
class CRVSpriteHeroSelvanoraFight : public CRVSpriteFightMultiBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteHeroSelvanoraFight)

    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;
};

// Selvanora's moon wake: she rises from the battle map into the pause UI
// layer (which runs on while the battle is paused), a moon rises over the
// middle of the screen and a black disc crosses it, a series of thunders
// strikes the battle one by one (healing her own side), and she drops back
// to the ground while the moon vanishes. Wake rises, WakeLoop carries the
// series, WakeEnd brings her down.
class CRVSpriteHeroSelvanoraWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteHeroSelvanoraWake)

    static constexpr int kRiseTag = 1005;
    static constexpr int kFallTag = 1006;
    static constexpr int kSeriesTag = 350;
    static constexpr int kUILayerZOrder = 15;
    static constexpr int kMoonZOrder = 14;
    static constexpr int kThunderZOrder = 2600;
    static constexpr int kMapZOrder = 2100;
    // At most this many units are counted as struck by the thunders of one
    // wake; further units are not limited.
    static constexpr size_t kMaxCountedTargets = 256;

    ~CRVSpriteHeroSelvanoraWake() override;

    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void interrupt() override;
    void onRealFight() override;
    void changeFightAction() override;
    void endFightActionNotify(int action) override;
    bool ignoreTarget(lua_CRVSpriteAI*& unit, bool flag) override;
    lua_CRVSpriteAI* createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                  const std::string& name) override;
    BehaviorTree::BehaviorTreeNode* initBehaviorTree() override;
    BehaviorTree::BehaviorTreeNode* initRealFightBTNode() override;
    BehaviorTree::BehaviorTreeNode* initPlayFightActionBTNode() override;
    BehaviorTree::BehaviorTreeNode* initWaitingFinishBTNode() override;

    // --- own, virtual ---
    virtual bool getIsMoving() const { return m_bMoving; }
    virtual void setIsMoving(bool moving) { m_bMoving = moving; }
    virtual bool getIsWakeLooping() const { return m_bWakeLooping; }
    virtual void setIsWakeLooping(bool looping) { m_bWakeLooping = looping; }
    virtual bool getIsWakeFlyEnd() const { return m_bWakeFlyEnd; }
    virtual void setIsWakeFlyEnd(bool end) { m_bWakeFlyEnd = end; }
    virtual bool getIsWakeEnd() const { return m_bWakeEnd; }
    virtual void setIsWakeEnd(bool end) { m_bWakeEnd = end; }

    // --- own ---
    void setFightAction(int action) { m_nFightAction = action; }
    void setIsWakeLooping_callback(int looping) { setIsWakeLooping(looping != 0); }
    void moveToHalfScene();
    void moveToHalfSceneEnd();
    // Moves the host into the pause UI layer (to UI) or back onto the battle
    // map where it shows at the same place on screen. Back on the map it
    // takes the z-order it had before it rose; a host already there stays.
    void moveHeroToUI(engine::Node* node, bool toUI);
    void backToGround();
    void initOthers();
    void appearMoon(float seconds);
    void eclipse(float seconds);
    void showEclipse();
    void disappearMoon(float seconds);
    void createThunder();
    void interruptAutonomous();
    void resetVariable();

    // The thunder hits counted on the unit in this wake (0 when none).
    int getSameTargetCount(const lua_CRVSpriteAI* unit) const;
    // A thunder hit the unit: a unit below 1 HP is no longer counted, any
    // other counts one more.
    void countThunderHit(const lua_CRVSpriteAI* unit);
    void clearSameTarget() { m_mapSameTarget.clear(); }
    size_t getCountedTargets() const { return m_mapSameTarget.size(); }

    // The wake of a host (swapped in or not), or null.
    static CRVSpriteHeroSelvanoraWake* of(lua_CRVSpriteAI* host);

    int getThunderCount() const { return m_nThunderCount; }
    int getSameTargetLimit() const { return m_nSameTargetNum; }
    float getEclipseTime() const { return m_fEclipseTime; }
    bool areMoonNodesCreated() const { return m_bMoonNodesCreated; }
    engine::ClippingNode* getMoonClip() const { return m_pMoonClip.get(); }
    engine::Sprite* getEclipseSprite() const { return m_pEclipse.get(); }
    engine::Sprite* getBlackDisc() const { return m_pBlack.get(); }
    engine::Sprite* getMoon() const { return m_pMoon.get(); }

private:
    float byAnimationRate(float seconds) const;
    // The moon's nodes leave the pause UI layer and are let go.
    void releaseMoonNodes();
    // The host goes back to the battle map and its ground, out of the air.
    void putHostDown();

    bool m_bMoving = false;
    bool m_bWakeLooping = false;
    bool m_bWakeFlyEnd = false;
    bool m_bWakeEnd = false;
    int m_nThunderCount = 16;
    int m_nSameTargetNum = 3;
    float m_fEclipseTime = 3.0f;
    float m_fJumpHigh = 0;
    float m_fJumpTime = 0;
    float m_fDownTime = 0;
    engine::Point m_ptThunderScale{1, 1};
    engine::RefPtr<engine::ClippingNode> m_pMoonClip;
    engine::RefPtr<engine::Sprite> m_pEclipse;
    engine::RefPtr<engine::Sprite> m_pBlack;
    engine::RefPtr<engine::Sprite> m_pMoon;
    bool m_bMoonNodesCreated = false;
    // The host's z-order and ground before it rose, for its way back.
    int m_nHostZOrder = 0;
    float m_fHostGroundY = 0;
    bool m_bHostRaised = false;
    // The thunder hits of this wake by unit id.
    std::map<int64_t, int> m_mapSameTarget;
};

// Selvanora's normal weapons: their targets gain no fury from the hit.
class CRVSpriteFightSelvanoraWeapon01 : public CRVSpriteFightOnceCollision {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightSelvanoraWeapon01)

    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
};

class CRVSpriteFightSelvanoraWeapon02 : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightSelvanoraWeapon02)

    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
};

// The thunder of Selvanora's wake: it strikes with a shake and a flicker,
// heals units of her own side, never strikes her, and strikes one unit at
// most "nSameTargetNum" times in the wake that sent it.
class CRVSpriteFightSelvanoraWeaponWake : public CRVSpriteFightOnceCollision {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightSelvanoraWeaponWake)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;
    bool ignoreTarget(lua_CRVSpriteAI*& unit, bool flag) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    // --- own ---
    // Empties the counts of the wake that sent this thunder.
    void clearSameTarget();

    int getSameTargetLimit() const { return m_nSameTargetNum; }

private:
    lua_CRVSpriteAI* owner() const;

    int m_nSameTargetNum = 3;
};
