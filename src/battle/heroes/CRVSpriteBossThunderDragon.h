#pragma once

#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"
#include "src/battle/units/CRVSpriteBrainSimply.h"
#include "src/battle/units/CRVSpriteHero.h"

class CRVSpriteTargetList;

// The thunder dragon, a boss on the hero unit: hidden until it is born, it
// roars a second after its birth, counts its finished attacks, the time
// since its last rage super and the damage taken since its last blood
// super, and swaps its attack and eye for its super set (adaptive set 3)
// and back.
class CRVSpriteBossThunderDragon : public CRVSpriteHero {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBossThunderDragon)

    static constexpr int kActionBorn = 4;
    static constexpr int kSuperSet = 3;
    static constexpr int kRoarTag = 0x7701;

    CRVSpriteBossThunderDragon() = default;
    ~CRVSpriteBossThunderDragon() override = default;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void onEnter() override;
    void changeAction(int actionId) override;
    void recover() override;
    void reset() override;
    bool acceptFight(CRVSpriteFightParam* param) override;
    void recoverFromServer(const std::string& serverItemName) override;

    // --- what the brain and the super module ask ---
    int getSuperCombo() const { return m_nSuperCombo; }
    void setSuperCombo(int combo) { m_nSuperCombo = combo; }
    bool isWaitingSuperComboEnd() const { return m_nSuperCombo < 0; }
    // 0 while a super is current, else one more than before; stored.
    int getAttackCount();
    float getRageTime() const { return getUnitClock() - m_fRageMark; }
    // The damage since the last blood super over the maximum HP.
    float getBloodConsume() const;
    // A blood super for n below 0, else super n (a super combo stage that
    // is due takes precedence); 0 puts the saved modules back.
    void changeFightSuper(int n);
    // After a finished attack: a current super ends (true).
    bool endSuper();
    void autoBorn();
    void roar();
    // The units of the eye's filter in size (tiles) from the origin, ahead
    // of the unit's attack direction; a pooled list, or null without a map.
    CRVSpriteTargetList* getExtraTarget(const engine::Point& size, const engine::Point& origin, bool flag);
    void remind(int) {}
    void endRemind() { remind(0); }

    int getCurrentSuper() const { return m_nCurrentSuper; }
    int peekAttackCount() const { return m_nAttackCount; }
    int getDamageSinceBloodSuper() const { return m_nDamageSinceBlood; }
    bool isBornVisible() const { return m_bVisible; }
    bool isAutoBorn() const { return m_bAutoBorn; }
    const engine::Point& getSavedPosition() const { return m_savedPosition; }
    void setSavedPosition(const engine::Point& point) { m_savedPosition = point; }

private:
    void clearFields();

    int m_nAttackCount = 0;
    int m_nCurrentSuper = 0; // 0 none, 1 blood, 4 rage (2, 3, 5 accepted)
    engine::Point m_savedPosition;
    int m_nSuperCombo = 0; // 0 none, 2 or 3 a stage due, -1 a dash running
    float m_fRageMark = 0; // the unit clock at the last rage super
    int m_nDamageSinceBlood = 0;
    bool m_bVisible = false;
    bool m_bAutoBorn = false;
};

// The thunder dragon's super attack: Super or Super4 by an even draw, with
// a combo of further hits; Super strikes a strip ahead of the dragon,
// Super4 the whole screen.
class CRVSpriteFightThunderDragonSuper : public CRVSpriteFightMultiBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightThunderDragonSuper)

    static constexpr int kActionSuper = 35;
    static constexpr int kActionSuper4 = 38;
    static constexpr int kActionSuper5 = 39;
    static constexpr int kComboMoveTag = 0x7702;

    void reset() override;
    bool isDetectionPreTarget() override;
    void onRealFight() override;
    void checkFightAction() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;
    bool checkFightLoop() override;

    void shake(float seconds);
    void super_1();
    void super_4();
    void super_5();
    void comboAction();
    void moveEnd(bool returned);
    void thunder_single(float angle, float sx, float sy);
    void thunder_fan(float angle);
    void QTE();
    bool isReadyQTE() const;
    bool isQTETime(float& start, float& accumulated, float& threshold);
    bool isQTESucess() const;
    bool isSynchronousTime() const;
    bool isReadySynchronous();
    void synchronous();
    BehaviorTree::BehaviorTreeNode* synchronousAction();

    int getSuperNumber() const { return m_nSuperNumber; }
    void setSuperNumber(int n) { m_nSuperNumber = n; }
    float getQTEWindow() const { return m_fQTEWindow; }
    bool isShaken() const { return m_bShaken; }

private:
    CRVSpriteBossThunderDragon* dragon() const;
    void hitList(CRVSpriteTargetList* list);

    float m_fQTEWindow = 0; // seconds
    int m_nSuperNumber = 0; // 0 none, 1 Super, 4 Super4
    bool m_bShaken = false;
    bool m_bStopped = false;
};

// The thunder dragon's brain: its born branch plays the birth, and after
// every finished attack it decides whether a super ends or starts.
class CRVSpriteBrainThunderDragon : public CRVSpriteBrainSimply {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainThunderDragon)

    BehaviorTree::BehaviorTreeNode* initBrainBorn() override;
    BehaviorTree::BehaviorTreeNode* initBrainOrder() override;
    BehaviorTree::BehaviorTreeNode* initBrainSuper();
    // The unit as a thunder dragon; the tree does not run for another unit.
    void* getAgent() const override;
};
