#pragma once

#include "src/battle/field/CRVBloodHost.h"
#include "src/battle/units/CRVFightRecord.h"
#include "src/battle/units/CRVOppressedData.h"
#include "src/battle/units/CRVTroopRole.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/binding/Lunar.h"

#include <map>
#include <memory>
#include <string>

class CRVGangUp;
struct CRVDropProperty;
class CRVSpriteControlled;
class CRVSpriteLimbs;
class CRVLifeBar;
class CRVMinimapFlag;
class CRVSkillButton;
class CRVUnitShadow;

// The fighting unit: soldiers, and the base of heroes and bosses. It adds
// to the unit core its status control and limbs modules, the adaptive
// modules a wake swaps in, the wake with its cut-in pause, automatic
// waking, fury filters, its team, HP bar, shadow and minimap flag, drops,
// and the hit pipeline every hit of the battle ends in (acceptFight).
class lua_CRVSpriteRole : public lua_CRVSpriteAI, public CRVBloodHost, public CRVTroopRole {
public:
    VEK2_DYNAMIC_CLASS(lua_CRVSpriteRole)
    static const char className[];
    static Lunar<lua_CRVSpriteRole>::RegType methods[];

    // 0 none, 1 fury cannot rise, 2 fury cannot fall.
    enum enumWakeFuryFlag { WakeFury_None = 0, WakeFury_NoRise = 1, WakeFury_NoFall = 2 };
    // The entries of enterBattle.
    enum enumeEntry {
        Entry_Hidden = -1,
        Entry_Stand = -2,
        Entry_Move0 = 0,
        Entry_Move1 = 1,
        Entry_Move2 = 2
    };

    lua_CRVSpriteRole();
    ~lua_CRVSpriteRole() override;

    // A role template of a configuration name (see lua_CRVSpriteAI).
    static lua_CRVSpriteRole* createRoleFromConfig(const std::string& name);

    // --- overrides of the unit core ---
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void update(float dt) override;
    int pushMeToLua(lua_State* L) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setPosition(const engine::Point& position) override;
    using lua_CRVSpriteAI::setPosition;
    void setAnchorPoint(const engine::Point& anchor) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    // A role taken off with clean-up, or dropped by the unit pool, lets go
    // of its HP bar, shadow and minimap flag (which hold it) as its exit does.
    void cleanup() override;
    int pushObject(lua_State* L) override;
    void setAnimationRate(float rate) override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void changeAction(int actionId) override;
    void initConfig(const std::string& name) override;
    void recover() override;
    void reset() override;
    bool playAction(const std::string& movement) override;
    bool isFightCooldown() override;
    void onFightFinish() override;
    bool acceptFight(CRVSpriteFightParam* param) override;
    void injuredVisit(lua_CRVSpriteAI* target, float value, int fightId) override;
    void attackVisit(lua_CRVSpriteAI* target, float value, int fightId) override;
    void setActive(bool active) override;
    bool setPause(bool pause) override;
    void onFinishInit() override;
    void interrupt() override;
    void trashNow() override;
    void turnAround() override;
    bool waking() override;
    bool setWaking(bool waking) override;
    bool enableInterruptWake() override;
    engine::Point getSortiePos(engine::Node* node) override;
    CRVSpriteTargetList* getTargetFromEye(int count, const CRVSpriteTargetList::SortParam* param) override;
    void sortTargetFromEye(CRVSpriteTargetList* list, int mode,
                           const CRVSpriteTargetList::SortParam* param) override;
    void dropSomething() override;
    void countWakeAttack() override;
    int getWakeAttackCount() const override { return m_nWakeAttackCount; }
    bool setStatus(int kind, CRVStatusParam* request) override;
    bool stopStatus(int kind, const lua_CRVSpriteAI* src) override;
    bool stopMultiStatus(uint32_t bits) override;
    bool hasStatus(int kind) const override;
    bool hasMultiStatus(uint32_t bits) const override;
    void refreshBlood() override;
    void updateWakeFury(float delta, bool force) override;
    void onInitModule() override;
    void onDeadFadeOutFinish() override;
    void setModuleDirection(int direction) override;

    // --- team links the field's teams call ---
    void setTeam(CRVGangUp* team) override { m_pTeam = team; }
    CRVGangUp* getTeam() const override { return m_pTeam; }
    void trashUnitNow() override { trashNow(); }

    // --- what the HP bar reads ---
    engine::Node* getBloodHostNode() override { return this; }
    int getBloodCurrentHP() const override { return getHP(); }
    int getBloodMaxHP() const override { return getMaxHP(); }
    // Once, on the battle's minimap when it has one: the flag of the type
    // (row 2 for NPC type 5, else the unit's layout row).
    void initMinimapFlag(int type);
    void setMinimapFlag(CRVMinimapFlag* flag);
    CRVMinimapFlag* getMinimapFlag() const { return m_pMinimapFlag; }

    // --- the wake button (lua_CRVSpriteRoleWakeButton.cpp) ---
    // Links the unit to the wake button that is the child with the tag of
    // the battle's wake-button panel ("lBattleSkill"); a linked unit lights
    // its button again instead. Either way only the player wakes it then.
    void relateWakeButton(int tag);
    void remandWakeButton(bool hold);
    void quenchWakeButton(bool off);
    void clockWakeButton(float seconds);
    void showWakeButton(bool show, bool allowed);
    // The linked button; null without one, or once it is gone.
    CRVSkillButton* getWakeButton() const;

    // --- virtual, in slot order ---
    virtual int getObject(lua_State* L);
    virtual void calculateDamage(CRVSpriteFightParam* param);
    virtual bool checkFrenzy();
    virtual bool enableAutoWake();
    virtual void defend(bool defend);
    virtual void onMateBuff(const std::vector<lua_CRVSpriteAI*>& units, const std::string& name);
    virtual bool isIntoField(float width, CRVSpriteTargetList* list);
    void enterBattle(int entry) override;
    virtual int getWakeFuryFlag() const { return m_nWakeFuryFlag; }
    virtual void setWakeFuryFlag(int flag) { m_nWakeFuryFlag = flag; }
    virtual bool buff(lua_CRVSpriteAI*) { return false; }
    virtual void startCutIn();
    virtual void endCutIn();
    virtual bool isEndCutInTime() const;
    virtual float dodgeBonus(CRVSpriteFightParam* param);

    // --- hit resolution ---
    // The role of a unit: a type-4 object stands for its host; a role is
    // of type 1 (null otherwise).
    static lua_CRVSpriteRole* roleOf(lua_CRVSpriteAI* unit);
    // x rounded half away from zero.
    static int roundHalfAway(float x);
    bool dodge(CRVSpriteFightParam* param);
    bool specialBonus(CRVSpriteFightParam* param);
    void oppressBonus(CRVSpriteFightParam* param, bool& cureLevel);
    bool block(int& damage);
    void reboundDamage(CRVSpriteFightParam* param);
    void calculateStatus(CRVSpriteFightParam* param);
    void addAcceptFury(CRVSpriteFightParam* param);
    virtual void addHP(int value, CRVSpriteFightParam* param);
    void addUnitHP(int value) override { addHP(value, nullptr); }
    void injuredNotify(lua_CRVSpriteAI* attacker, float value);
    void attackNotify(lua_CRVSpriteAI* target, float value);
    void checkOppressed(float dt);
    CRVOppressedData* getOppressedData();
    bool isOppressed() const { return m_bOppressed; }
    float getFuryAccumulator() const { return m_fFuryAccumulator; }

    // --- orders, wake and cut-in ---
    int getOrder() const { return m_nOrder; }
    bool setTeamOrder(int order);
    void setOrderLock(bool lock) { m_bOrderLock = lock; }
    bool getOrderLock() const { return m_bOrderLock; }
    void wakePause() override;
    void setCutIn(const std::string& name, lua_CRVSpriteAI* other) override;
    bool isInCutIn() const { return m_bInCutIn; }
    bool isCutInPending() const { return m_bCutInPending; }
    float getWakeInterruptTime() const { return m_fWakeInterruptFrame; }
    void setWakeInterruptTime(float frames) { m_fWakeInterruptFrame = frames; }
    float getWakeClock() const { return m_fWakeClock; }
    bool isWakeClockRunning() const { return m_bWakeClockRunning; }
    bool getFrenzyGate() const { return m_bFrenzyGate; }
    void setFrenzyGate(bool gate) { m_bFrenzyGate = gate; }
    bool isPauseWake() const { return m_bPauseWake; }
    void initAdaptModule();
    void adaptModule(int type, bool stop);
    void restoreAdaptModule(bool stop);
    void resetAdaptModule();
    CRVSpriteModule* getAdaptModule(const std::string& name) const;

    // --- state ---
    void setFillGap(bool fill) override;
    bool isFillGap() const override { return m_bFillGap; }
    void addJumpEffect(engine::Object* request) override;
    lua_CRVSpriteAI* getMurderer() const { return m_pMurderer; }
    void setMurderer(lua_CRVSpriteAI* murderer);
    bool isFlagman() const { return m_bFlagman; }
    int getCorpsPriority() const { return m_nCorpsPriority; }
    void setCorpsPriority(int priority) { m_nCorpsPriority = priority; }
    bool isEnteredBattle() const override { return m_bEnteredBattle; }
    CRVSpriteModule* getControlModule() const { return m_pControlled; }
    CRVSpriteModule* getLimbsModule() const { return m_pLimbs; }
    CRVSpriteLimbs* limbs() const;

    // --- team (see lua_CRVSpriteRoleTeam.cpp) ---
    lua_CRVSpriteAI* getTeamTargetHead() const;
    lua_CRVSpriteAI* getTeamTargetHeadPos() const;
    lua_CRVSpriteAI* getTeamInvader() const;
    lua_CRVSpriteAI* getTeamHead() const;
    engine::Point getTeamSpeed() const;
    int getFightMode() const;
    bool isBackInTeam();
    bool isBehindSortie();
    void setFillGapAsBehindSortie() override;
    bool hasTargetBeforeSortie();
    bool enableControl() const;
    bool enableDeath() const;
    bool askForWaitingStatus() override;
    bool askForNoWaitStatus(int arg) override;
    bool isInDisplayArea(float margin) const;
    void changeActionToward(int actionId);

    // --- attachments ---
    void initBloodProgress();
    void showBloodProgress(bool show);
    void setBloodProgressOpacity(uint8_t value, bool direct);
    CRVLifeBar* getBloodProgress() const { return m_pLifeBar; }
    void initShadow();
    void showShadow(bool show) override;
    void changeShadowAction(int actionId);
    void updateShadowPosY(float y) override;
    CRVUnitShadow* getShadow() const { return m_pShadow; }
    bool getShadowOnBirth() const { return m_bShadowOnBirth; }
    void setShadowOnBirth(bool show) { m_bShadowOnBirth = show; }
    // The picture of a drop: its own icon, or for gold (kind 3, currency 1)
    // the pile its amount makes.
    static std::string dropIconOf(const CRVDropProperty& drop);
    // The rising picture of a dodge.
    static constexpr const char* kMissIcon = "png/BuffIcon/MissIcon.png";

    // --- script ---
    int _ChangeAction(lua_State* L);

protected:
    // A copy of this role as a T: into the given object when it is a T,
    // else into a new T (whose sprite children are copied too). Every role
    // class copies itself through it.
    template <class T> engine::Object* copyRoleAs(engine::CopyZone* zone) {
        releaseAttachments(); // a template carries no HP bar or shadow; a copy makes its own
        auto* target = zone && zone->object ? dynamic_cast<T*>(zone->object) : nullptr;
        const bool made = target == nullptr;
        if (made) {
            target = new T();
            target->Lua_ArmSprite::init();
        }
        copyInto(target, made);
        return target;
    }
    void copyRoleInto(lua_CRVSpriteRole* target);
    void cutInUpdate(float dt);
    void leaveTeam();
    void releaseAttachments();
    // Unlinks the button, which lets go of this unit when it still holds it.
    void releaseWakeButton();
    float furyCap() const;
    // The fury a hero gains by its priority (0 unless the rules ask).
    static float priorityFuryBonus(const lua_CRVSpriteAI* unit);

    int m_nWakeFuryFlag = WakeFury_None;
    int m_nOrder = 0;
    std::map<std::string, CRVSpriteModule*> m_adaptModules; // retained
    int m_nWakeAttackCount = 0;
    float m_fFuryAccumulator = 0;
    bool m_bOrderLock = false;
    bool m_bFillGap = false;
    lua_CRVSpriteAI* m_pMurderer = nullptr; // retained
    bool m_bEnteredBattle = false;
    bool m_bShadowOnBirth = false;
    bool m_bFrenzyGate = true;
    bool m_bPauseWake = false;
    float m_fWakeClock = 0;
    bool m_bWakeClockRunning = false;
    float m_fWakeInterruptFrame = 0;
    float m_fCutInTrigger = 0;
    float m_fCutInContinue = 0;
    float m_fCutInClock = 0;
    bool m_bInCutIn = false;
    bool m_bCutInPending = false;
    CRVSpriteConfigItem* m_pCutInItem = nullptr; // the store's
    bool m_bFlagman = false;
    int m_nCorpsPriority = 0;
    engine::WeakRef<engine::Node> m_wakeButton;
    bool m_bOppressed = false;
    std::unique_ptr<CRVOppressedData> m_pOppressed;
    CRVFightRecord m_injuredRecord;
    CRVFightRecord m_attackRecord;
    CRVLifeBar* m_pLifeBar = nullptr;         // retained
    CRVSpriteModule* m_pControlled = nullptr; // children of the unit
    CRVSpriteModule* m_pLimbs = nullptr;
    CRVGangUp* m_pTeam = nullptr;             // not retained
    CRVUnitShadow* m_pShadow = nullptr;       // retained
    CRVMinimapFlag* m_pMinimapFlag = nullptr; // retained
};

// --- a role's team, read from outside (null role: zero point or null) ---
// Its team's root team (the army).
CRVGangUp* getRootTeam(lua_CRVSpriteRole* role);
CRVMapUnit* getTeamFlagman(lua_CRVSpriteRole* role);
engine::Point getRootTeamPos(lua_CRVSpriteRole* role);
// The root team's position moved by half the army's length ("fArmyLength"
// of the rules' item "Army", in tiles) ahead, respectively behind.
engine::Point getRootTeamStartPos(lua_CRVSpriteRole* role);
engine::Point getRootTeamEndPos(lua_CRVSpriteRole* role);
// Whether the role stands ahead of its army's start.
bool isCrossTeamStart(lua_CRVSpriteRole* role);
// The middle of its team's head and tail units, else its own position.
engine::Point getMidPosOfTeamHeadTail(lua_CRVSpriteRole* role);
// The mean position of its team's units, else its own position.
engine::Point getMidPosOfTeamAllUnit(lua_CRVSpriteRole* role);
