#pragma once

#include "src/battle/field/CRVGearUnit.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/units/CRVDataSprite.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/Lua_ArmSprite.h"
#include "src/battle/units/PassiveSkill.h"
#include "src/battle/units/QueryFactor.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CRVActionCount;
class CRVSound;
class CRVSpriteConfigItem;
class CRVSpriteEye;
class CRVSpriteFightModule;
class CRVSpriteFightParam;
class CRVSpriteModule;
class CRVSpriteMoveVector;
class CRVSpriteTargetList;
class CRVStatusParam;

// The battle unit core: an armature sprite that is also a unit data
// record, assembled from the modules its configuration item names ("sFight",
// "sEye", "sMove", "sBrain"). Units are copied from a template per
// configuration name and prepared again for every use; each copy and each
// reset takes a fresh unit id, by which target lists notice a recycled
// unit.
class lua_CRVSpriteAI : public Lua_ArmSprite, public CRVDataSprite, public CRVMapUnit, public CRVGearUnit {
public:
    VEK2_DYNAMIC_CLASS(lua_CRVSpriteAI)

    lua_CRVSpriteAI();
    ~lua_CRVSpriteAI() override;

    // A template of a configuration name, as the unit pool builds it:
    // configured, initialised from its armature and given its modules;
    // autoreleased. Null when the name is not in configuration set 0.
    static lua_CRVSpriteAI* createFromConfig(const std::string& name);

    // Queries retain and release every unit they list: the counting is
    // Object's own, bound statically for units of every class.
    void retain() final { engine::Object::retain(); }
    void release() final { engine::Object::release(); }
    using Lua_ArmSprite::release;
    using Lua_ArmSprite::retain;

    // --- the armature sprite's operations ---
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    using Lua_ArmSprite::init;
    bool init(const std::string& name) override;
    void initConfig(const std::string& name) override;
    void recover() override;
    void reset() override;
    void changeAction(int actionId) override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void onActionLoopFinish(engine::Node* node, int actionId) override;
    void update(float dt) override;
    void setPosition(const engine::Point& position) override;
    using Lua_ArmSprite::setPosition;
    void onEnter() override;
    void onExit() override;
    void draw() override;

    // --- the record's operations, reaching the unit ---
    void setActive(bool active) override;
    bool getActive() const override { return CRVDataSprite::getActive(); }

    // --- virtual, in slot order ---
    virtual void updateEyePosition();
    // The attack module's death hook.
    virtual void OnDeadBegin();
    // The attack module's cooldown has passed (false without one).
    virtual bool isFightCooldown();
    virtual bool isFighting();
    virtual void onFightFinish() {}
    // One hit taken: false here (refused); the fighting role resolves it.
    virtual bool acceptFight(CRVSpriteFightParam* param);
    // After a damaging hit of this unit's attack on the target: every hit,
    // respectively the first damaging hit of the attack.
    virtual void injuredVisit(lua_CRVSpriteAI* target, float value, int fightId);
    virtual void attackVisit(lua_CRVSpriteAI* target, float value, int fightId);
    // What the fighting role fills in: its cut-ins, its wake pause and its
    // gap in the formation.
    virtual void setCutIn(const std::string&, lua_CRVSpriteAI*) {}
    virtual void wakePause() {}
    virtual void setFillGapAsBehindSortie() {}
    // Counted: the first pause and the last resume act; true when the
    // pause state changed.
    virtual bool setPause(bool pause);
    virtual void onFinishInit();
    virtual void recoverFromServer(const std::string& serverItemName);
    // Starts an attack through the attack module; the fight id grows when
    // one started.
    virtual bool fight();
    virtual lua_CRVSpriteAI* getHost() const { return nullptr; }
    // A prop's owner (retained by the prop); other units have none.
    virtual void setHost(lua_CRVSpriteAI*) {}
    // Props a gear puts on a named point of the unit (none by default).
    virtual void addProperty(const std::string& point, const std::string& prop) {}
    virtual void deleteProperty(const std::string& point) {}
    // --- gear (see lua_CRVSpriteAIGear.cpp) ---
    void dressTexture(const std::string& bone, const std::string& texture) override;
    void dressArmature(const std::string& bone, const std::string& armature) override;
    void dressParticle(const std::string& bone, const std::string& plist) override;
    void dressProperty(const std::string& gearType, const std::string& prop) override;
    void dressThrowWeapons(const std::map<std::string, std::string>& callbacks) override;
    const std::string& getGearArmatureName() const override;
    // Dresses the unit with a gear item of the gear manager.
    void dressGear(const std::string& gear);
    // Where the unit starts from: its position here (a role answers its
    // formation place, a weapon where its attack spawned it).
    virtual engine::Point getSortiePos(engine::Node*) { return getPosition(); }
    // A role refills its place in the line; nothing here.
    virtual void setFillGap(bool) {}
    virtual bool isFillGap() const { return false; }
    // A role shows the effect of a jump request (CRVJumpParam); nothing here.
    virtual void addJumpEffect(engine::Object*) {}
    virtual CRVSpriteTargetList* getTargetFromEye(int count, const CRVSpriteTargetList::SortParam* param);
    virtual CRVSpriteTargetList* getTargetFromEyeEnlarge(const engine::Point* rt, const engine::Point* lb,
                                                         int count,
                                                         const CRVSpriteTargetList::SortParam* param);
    virtual CRVSpriteTargetList* getSpecifyTarget(const engine::Point* rt, const engine::Point* lb,
                                                  bool checkEye);
    virtual void sortTargetFromEye(CRVSpriteTargetList*, int, const CRVSpriteTargetList::SortParam*) {}
    void setThrowWeaponCallback(const std::map<std::string, std::string>& callbacks) {
        m_throwCallbacks = callbacks;
    }
    const std::map<std::string, std::string>& getThrowCallback() const { return m_throwCallbacks; }
    // The armature's rate for the action (global rate applied) times the
    // action-rate factor; at least 0.2.
    virtual void notifyWeaponFightFinish();
    virtual float getActionRate(int actionId);
    virtual void onInitModule();
    virtual void setModuleDirection(int direction);

    // --- behaviour (virtual): actions and death ---
    // Resets the brain and stops the attack module first.
    virtual void changeActionEnforce(int actionId);
    // A visible soldier leaves its ghost (the plugin "Ghost").
    virtual void createGhost();
    virtual void changeAction_callback(engine::Node* node, int actionId) { changeAction(actionId); }
    virtual void changeAction_BT(int actionId) { changeAction(actionId); }
    // The armature movement of that name, without action id or rules.
    virtual bool playAction(const std::string& movement) { return playAnimation(movement); }
    // To Death while HP is above 0.
    virtual void kill();
    virtual void interrupt();
    // Ends the unit at once: inactive, HP -1, no action, back to the pool.
    virtual void trashNow();
    // trashNow for a unit that never stood on the map (a figure of a show):
    // it goes to the pool without the map counting it off.
    void trashOffMap();
    // The unit's sound of an action: a named custom list, the fight sound
    // of armour material index action (mode < 0), or the event sound of
    // the action (mode 0 its begin list, otherwise its end list); from the
    // unit's own entry, else the public one. True when a sound started.
    virtual bool playSound(int action, int mode, const char* name);
    // Turns to face dir (not 0) and points the modules that way.
    virtual void turnDirection(int direction);
    // Where a weapon flies to (its own list); nothing here.
    virtual void setMoveDestnSprite(CRVSpriteTargetList*) {}
    virtual CRVSpriteTargetList* getMoveDestnSprite() const { return nullptr; }
    // --- wake ---
    virtual bool waking();
    virtual bool setWaking(bool waking);
    virtual bool enableWake();
    virtual bool enableInterruptWake() { return !isWaking(); }
    virtual bool isOutOfScreen();
    // --- what the role and its modules fill in ---
    virtual void dropSomething() {}
    virtual void countWakeAttack() {}
    virtual int getWakeAttackCount() const { return 0; }
    virtual bool setStatus(int, CRVStatusParam*) { return false; }
    virtual bool stopStatus(int, const lua_CRVSpriteAI*) { return false; }
    virtual bool stopMultiStatus(uint32_t) { return false; }
    virtual bool hasStatus(int) const { return false; }
    virtual bool hasMultiStatus(uint32_t) const { return false; }
    virtual void refreshBlood() {}
    // --- skill plugins (through the installed plugin services) ---
    virtual Lua_ArmSprite* addPlugin(lua_CRVSpriteAI* host, lua_CRVSpriteAI* alternative,
                                     lua_CRVSpriteAI* target, const std::string& name);
    virtual void addPlugins(CRVSpriteConfigItem* item, lua_CRVSpriteAI* host, lua_CRVSpriteAI* alternative,
                            lua_CRVSpriteAI* target, const std::string& key);
    virtual void addRandPlugins(CRVSpriteConfigItem* item, lua_CRVSpriteAI* host,
                                lua_CRVSpriteAI* alternative, lua_CRVSpriteAI* target,
                                const std::string& key);
    // Fury within 0 .. 100 (200 for NPC type 5); nothing while waking or
    // transformed unless forced.
    virtual void updateWakeFury(float delta, bool force);
    // Invalid, stopped, without plugins, reset and given back to the pool
    // through the map (straight to the pool after trashOffMap).
    virtual void onDeadFadeOutFinish();

    // --- the record's operations, reaching the unit ---
    void setOffensive(int side) override;
    void setRebel(bool rebel) override;

    // --- behaviour ---
    // False for the action already playing and for a dead unit.
    virtual bool enableChangeAction(int actionId) const;
    // A delay, then trashNow, as node actions.
    void trash(float delay);
    // Callback forms (node, argument).
    void sleepBody(engine::Node* node, bool sleep);
    void pauseAction(engine::Node* node, bool pause);
    void setCanBeDetectedEx(engine::Node* node, bool detectable);
    bool isFaceTowardRight() const { return isFaceToDirection(1); }
    bool isFaceToOffensive() const { return isFaceToDirection(getOffensive()); }
    // 0 without a unit; -1 when it lies to the left, else 1.
    int getDirectionToTarget(const lua_CRVSpriteAI* unit) const;
    // Either this unit moves freely, or the other does and is not in the air.
    bool askForTurnDirectionTo(const lua_CRVSpriteAI* unit) const;
    float transNumByAttackDir(float x) const { return CRVDataSprite::getAttackDirection() == 1 ? x : -x; }
    float transNumByOffensive(float x) const { return getOffensive() == 1 ? x : -x; }
    float rotateToDegreesByAttackDir(float degrees) const;
    float degreesToRotateByAttackDir(float degrees) const { return rotateToDegreesByAttackDir(degrees); }
    bool isWaking() const { return m_nWakeState == 2; }
    bool isCritical() const { return m_nWakeState == 1 || m_nWakeState == -1; }
    // Asks for setWaking (false) in the next update of the active unit.
    void closeWake() { m_bCloseWakeRequest = true; }
    void setIsGethitAwakening(bool on) { m_nHitTakenFuryCounter += on ? 1 : -1; }
    void setIsAttackAwakening(bool on) { m_nHitGivenFuryCounter += on ? 1 : -1; }
    bool getIsGethitAwakening() const { return m_nHitTakenFuryCounter >= 0; }
    bool getIsAttackAwakening() const { return m_nHitGivenFuryCounter >= 0; }
    // Resistances to status kinds: the configured bits and those added
    // since; removing takes back only an added one.
    bool isResistenceStatus(int kind) const;
    void addResistenceStatus(int kind);
    void removeResistenceStatus(int kind);
    // Kinds 11 Impact, 12 Repel, 13 Jacked and 20 Upthrow.
    void resistenceRepelAndJacked(bool resist);
    // The plugin of the item's "sName" on this unit, by this unit.
    void addPluginToHost(engine::Node* node, CRVSpriteConfigItem* item);
    // Accumulates animation time since last; true past limit.
    bool DelayBySpeed(float& last, float& accumulated, float limit) const;
    // The value rising over the unit (below 0 damage, above 0 a cure): a
    // plain, critical or bonus number by the hit record; nothing for 0 or
    // a negative label scale.
    void riseBloodLabel(int value, const CRVSpriteFightParam* hit);
    // A picture (a file, or a sprite frame of that name) that pops up at
    // the unit's plug-in point 1, lifted by the height factor, and fades.
    void riseCharacter(const std::string& picture, float heightFactor, bool fromFile, float scale);
    // Out of everything that held the unit in the battle, as it goes back
    // to the pool: its observers and its modules' go, its eye leaves the
    // map's tree, its lists and query caches go, and a new unit id makes
    // every list that still holds it read it as gone.
    void leaveBattle();
    // "<address> <name> <text>" to the engine log.
    void log(const std::string& text) const;

    // --- identity, clock and state ---
    int64_t getUnitID() const { return m_lUnitID; }
    void takeNewUnitID() {
        m_lUnitID = m_lAutoID++;
        onQueryStateChanged();
    }
    int getFightID() const { return m_nFightID; }
    int nextFightID() { return ++m_nFightID; }
    float getUnitClock() const { return m_fUnitClock; }
    int getWakeState() const { return m_nWakeState; }
    void setWakeState(int state) { m_nWakeState = state; }
    int getPauseCount() const { return m_nPauseCount; }
    int getHatred() const { return m_nHatred; }
    // The armour material the hit table gives the unit's armature (its
    // custom armature, else its name), taken when it is configured.
    int getArmourMaterial() const { return m_nArmourMaterial; }
    void setHatred(int hatred) { m_nHatred = hatred; }
    bool isInAir() const { return m_bInAir; }
    void startInAir() { m_bInAir = true; }
    void endInAir() { m_bInAir = false; }
    void addFightAbility(const PassiveSkill& skill);
    const std::vector<PassiveSkill>& getPassiveSkills() const { return m_passiveSkills; }
    // The specified targets: the unit's own list, taken from the pool of
    // target lists and kept on first use.
    CRVSpriteTargetList* getTargetSpriteSafe();
    // Null is ignored.
    void addTargetSprite(lua_CRVSpriteAI* unit);
    void removeTargetSprite(lua_CRVSpriteAI* unit);
    // The live entries of list join the unit's own list, which is emptied
    // first unless append; a null list empties it.
    void setTargetSprite(CRVSpriteTargetList* list, bool append = false);
    CRVSpriteTargetList* getTargetSprite() const { return m_pTargetList; }
    bool hasTargetSprite() const;

    // --- modules ---
    void setDefaultModuleClass(const std::string& key, const std::string& className);
    // The class name for a configuration key, or null.
    const char* getModuleClass(const std::string& key) const;
    CRVSpriteEye* getEye() const { return m_pEye; }
    CRVSpriteFightModule* getFightModule() const { return m_pFight; }
    // Swaps in another attack module and answers the previous one (null
    // changes nothing).
    CRVSpriteFightModule* replaceFight(CRVSpriteFightModule* fight);
    // The attack module's operations; nothing (false) without one, except
    // that the playing flag asserts.
    bool isPlayingFightingAction();
    void resetFight();
    void resetBrain();
    void stopFight();
    void enableFightBehaviorTree(bool enable);
    CRVSpriteMoveVector* getMoveModule() const { return m_pMove; }
    CRVSpriteModule* getBrainModule() const { return m_pBrain; }
    // Swaps in another eye and answers the previous one (null changes
    // nothing).
    CRVSpriteEye* replaceEye(CRVSpriteEye* eye);
    void setEyeBlind(bool blind);
    void reverseEyeView();
    engine::Point getConfrontDistance();
    engine::Point getDetectionDistance() const;

    // --- the movement module (each does nothing, or answers a neutral
    // value, without one) ---
    void resetMove();
    void setEnableMove(bool enable);
    bool getEnableMove() const;
    // Clears the destination, then stops.
    void stopMove();
    void move();
    void runs();
    engine::Point getMoveSpeed() const;
    bool isMoving() const;
    bool isMovingDestn() const;
    int getMoveDirection() const;
    void setMoveDirection(int direction);
    void setMoveDestn(engine::Node* node, const engine::Point* point, std::function<engine::Point()> source,
                      int status);
    void stopMoveDestn();
    bool isRemoteMove() const;
    bool isFlashMove() const;
    bool isFreeMove() const { return isFlashMove(); }

    // --- actions ---
    void dynamicModifyActionRate(int actionId, float rate, bool reset);
    int getRandAction(int actionId, int& index);
    int getRandActionByCount(int actionId, int& index);
    void changeRandAction(int actionId);
    void countSeriesActionRound(int actionId);
    CRVActionCount* getActionCount() const { return m_pActionCount.get(); }

    // --- spatial queries ---
    int getCollisionBoxCount() const;
    // Box i in map pixels: the eye's box, else the armature's collision box.
    engine::Rect getCollisionAABB(int i) const;
    engine::Point getCollisionPos(int i, const engine::Point& ratio, bool mirror) const;
    engine::Point getCollisionPosByDir(int i, const engine::Point& ratio, int direction) const;
    // -1 nearer than the confront distance, 1 farther, 0 within it.
    int checkOutOfConfrontDistance(lua_CRVSpriteAI* target, float* distance);
    void getAreaFromCollision(engine::Point& lower, engine::Point& upper, const engine::Point& size, float rx,
                              bool flag) const;
    // The eye's filter with the unit's side, or null without an eye.
    const QueryFactor* GetEyeInfo() const;
    CRVSpriteTargetList* getTargetFromEyeByCache();
    CRVSpriteTargetList* getTargetFromEyeEnlargeByCache();

    // --- what the map asks ---
    engine::Node* getUnitNode() override { return this; }
    std::string getUnitName() const override { return getName(); }
    int getUnitType() const override { return getType(); }
    int getZIndex() const override { return CRVDataSprite::getZIndex(); }
    int getShowPriority() const override { return getShowPriorityValue(); }
    int getPriority() const override { return getPriorityValue(); }
    int getAttackDirection() const override { return CRVDataSprite::getAttackDirection(); }
    bool isFaceToDirection(int direction) const override;
    void turnAround() override;
    engine::Point getLaneRange() const override { return m_laneRange; }
    void setLaneRange(const engine::Point& range) override { m_laneRange = range; }
    float getLane() const override { return getLayoutRow(); }
    void setGroundY(float y) override { setGroundHeight(y); }
    CRVMapUnit* getHostUnit() const override { return getHost(); }
    int getUnitHP() const override { return getHP(); }
    int64_t getUnitId() const override { return m_lUnitID; }
    uint32_t getUnitStatusBits() const override;
    bool isUnitActive() const override { return CRVDataSprite::getActive(); }
    bool isUnitDetectable() const override { return getDetectable(); }
    void killUnit() override { kill(); }
    void setUnitSide(int side) override { setOffensive(side); }
    void setUnitActive(bool active) override { setActive(active); }
    CRVGearUnit* getGearUnit() override { return this; }
    HudRecord getHudRecord() const override {
        return {getNpcType(), getNpcCamp(), getHeroID(), getArmyTypeID(), getMaxHP(), isHero()};
    }
    float getUnitFury() const override { return getFury(); }
    engine::Rect getUnitCollisionBox() const override { return getCollisionAABB(0); }
    // What the battle's services read and change (lua_CRVSpriteAIMapUnit.cpp).
    int getUnitValue(Value value) const override;
    void setUnitValue(Value value, int number) override;
    int getUnitSide() const override { return getOffensive(); }
    int getHeroKind() const override;
    void setLane(float row) override { setLayoutRow(row); }
    float getMoveSpeedRate() const override { return getMoveSpeedFactor(); }
    void setMoveSpeedRate(float rate) override { setMoveSpeedFactor(rate); }
    CRVMapUnit* getOwningRole() override;
    bool hasFinishedBirth() const override { return getHasBorn(); }
    int getCurrentActionId() const override { return getCurrentAction(); }
    void changeUnitAction(int actionId) override { changeAction(actionId); }
    float getMovementDuration(const std::string& movement) const override {
        return getAnimationTime(movement);
    }
    void playMovement(const std::string& movement) override { playAnimation(movement); }
    engine::Node* getPlugInNode(int id) override;

protected:
    // The template's steps on a copy (made here or given).
    void copyInto(lua_CRVSpriteAI* target, bool made);
    void releaseQueryCaches();
    void onQueryStateChanged() override;
    void dieNow();
    bool playSoundOf(CRVSound* entry, int action, int mode, const char* name);

    static int64_t m_lAutoID;

    std::map<std::string, std::string> m_throwCallbacks;
    int m_nFightID = 0;
    float m_fUnitClock = 0;
    std::unique_ptr<CRVActionCount> m_pActionCount;
    int m_nWakeState = 0;
    std::vector<PassiveSkill> m_passiveSkills;
    bool m_bInAir = false;
    int m_nPauseCount = 0;
    bool m_bCloseWakeRequest = false;
    bool m_bTrashOffMap = false;
    int m_nArmourMaterial = 0;
    int m_nHatred = 0;
    uint32_t m_uAddedResistance = 0;
    CRVSpriteTargetList* m_pTargetList = nullptr; // retained
    CRVSpriteTargetList* m_pEyeCache = nullptr;   // retained
    CRVSpriteTargetList* m_pEnlargeCache = nullptr;
    std::map<std::string, std::string> m_defaultModuleClasses;
    CRVSpriteEye* m_pEye = nullptr; // children of the unit
    CRVSpriteModule* m_pBrain = nullptr;
    CRVSpriteFightModule* m_pFight = nullptr;
    CRVSpriteMoveVector* m_pMove = nullptr;
    engine::Point m_laneRange;

private:
    int64_t m_lUnitID = 0; // through takeNewUnitID only
};
