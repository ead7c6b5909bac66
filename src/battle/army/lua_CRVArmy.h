#pragma once

#include "src/battle/army/ArmyUnitRef.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/core/behaviour/BehaviorTreeNode.h"

#include "engine/base/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CRVSpriteConfigItem;
class lua_CRVSpriteRole;

// One side's marching group: a flag bearer whose collision body stands for
// the whole army, captain corps (the heroes) and formation corps (the
// soldiers) laid out on numbered slots ahead of and behind the flag bearer.
// It keeps track of the enemy teams it meets, runs a behaviour tree that
// gives team orders to all of its units, turns pending drags and the
// reply-waking request into orders and lets the camera follow it. The
// member list holds the formation corps; corps are retained here until
// they leave. Units are kept by weak reference and unit id.
class lua_CRVArmy : public CRVGangUp {
public:
    using CorpsList = std::vector<engine::RefPtr<CRVGangUp>>;
    static constexpr int kSlotCount = 7;
    static constexpr float kEnterX = 480.0f;      // map pixels
    static constexpr float kWakeButtonX = 336.0f; // map pixels
    static constexpr float kWakeFormationDelay = 3.0f;
    static constexpr float kEnemyPanTime = 1.62f;

    // Initialised, autoreleased; the side and the march level order set.
    static lua_CRVArmy* create(int side);
    ~lua_CRVArmy() override;

    void onEnter() override;
    void update(float dt) override;

    // --- the team interface ---
    engine::Node* addUnit(const std::string& name, const std::string& configName, int count,
                          const Info* info) override;
    engine::Node* addCaptain(const std::string& name, const std::string& configName, int count,
                             const Info* info) override;
    CRVMapUnit* supplyUnit(const std::string& name, const std::string& configName) override;
    void joinUnit(CRVMapUnit* unit) override;
    void expelUnit(CRVMapUnit* unit) override;
    void redress() override;
    void attackNotify(CRVMapUnit* attacker, CRVMapUnit* target, int damage) override;
    void injuredNotify(CRVMapUnit* victim, CRVMapUnit* attacker, int damage) override;
    CRVMapUnit* getHeadTarget() override;
    CRVMapUnit* getTeamTargetHead() override;
    CRVMapUnit* getTeamTargetHeadPos() override;
    CRVMapUnit* getTeamInvader() override { return m_nearestInvader.get(); }
    void reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) override;
    engine::Point getMoveSpeed() override;
    engine::Rect getTeamRect() override;
    void waiting(bool wait) override;
    void visible(bool active, bool visible, bool showBlood, int action) override;
    bool enableControl() override;
    bool isWaking() override;
    bool setWaking() override;
    bool setWaking(CRVMapUnit* unit) override;
    bool isFighting() const override;
    void addFlagman(const std::string& name, const engine::Point& cell) override;
    void setFlagman(CRVMapUnit* flagman) override;
    CRVMapUnit* getFlagman() override { return m_flagman.get(); }
    int getUnitNum() override;
    int getCaptainsNum() const override { return static_cast<int>(m_captains.size()); }
    int getTotalNum() override { return m_nTotalNum; }
    void getAllUnits(UnitList& units) override;
    void getCaptains(UnitList& units) override;
    void getFormationUnits(UnitList& units) override;
    CRVMapUnit* getHeadUnit() override;
    CRVMapUnit* getTailUnit() override;
    CRVMapUnit* getHeadPosUnit() override { return m_headPosUnit.get(); }
    CRVMapUnit* checkHeadPosUnit() override;
    engine::Point getUnitPos(const engine::Node* member) override;
    void formationFinish() override;
    engine::Node* createUnitSprite(const std::string& name, const std::string& configName,
                                   const engine::Point& cell, int side) override;
    void removeAllUnit() override;
    bool isInTeamTargetList(CRVGangUp* team) override;
    void setCameraFollow(bool follow) override;
    bool isIntoField() override { return m_bIntoField; }
    void setIntoField(bool into) override { m_bIntoField = into; }
    bool isCheckEnter() override { return m_bCheckEnter; }
    void setCheckEnter(bool check) override;
    void dragLeft(engine::Touch* touch, int order) override;
    void dragRight(engine::Touch*, int) override {}
    void dragUp(engine::Touch* touch, int order) override;
    void dragDown(engine::Touch*, int) override {}

    // --- virtual, in slot order ---
    virtual void initBehaviorTree();
    virtual BehaviorTree::BehaviorTreeNode* initBehaviorEncounter();
    virtual BehaviorTree::BehaviorTreeNode* initBehaviorEntry();
    virtual BehaviorTree::BehaviorTreeNode* initBehaviorFight();
    virtual BehaviorTree::BehaviorTreeNode* initBehaviorWake();
    virtual void initAwake();
    virtual bool checkEnemys();
    virtual void checkEnemysEmpty() {}
    virtual void initUnit(CRVMapUnit* unit, int index);
    virtual int getCaptainsPriority(CRVGangUp* corps);
    virtual int getFormationPriority(CRVGangUp* corps);
    // The offset of a slot id, in slot spacings (positive ahead).
    virtual float getSlotPos(int id);
    // (army length in slots, slot spacing in tiles).
    virtual engine::Point getArmyLength();
    virtual void redressForReduce(CRVMapUnit* unit, int reason);
    virtual void checkIntoField();
    virtual void checkEnterBattle();
    virtual void updateCamera();
    virtual bool followEnemy();

    // --- orders ---
    void orderWhole(int order);
    void orderFlagman(int order);
    void orderCorps(int order);
    void executeLevelOrder() { orderWhole(getLevelOrder()); }
    void executeCurrentOrder();
    // Applies a drag order to every corps: 10001, 10003, 10004, 10006 and
    // 10007 only; true when some corps took it.
    bool drag(engine::Touch* touch, int order);
    int getPendingOrder() const { return m_nPendingOrder; }

    // --- encounters ---
    void checkNewTarget(CRVMapUnit* unit);
    void checkTeamFromTarget(CRVMapUnit* unit);
    void checkNearInvader(CRVMapUnit* unit);
    bool isEncounter() const;
    bool hasInvader();
    void outOfField();
    void recoverUnitAnger();
    void exclaim();
    // The flag bearers of the enemy teams met, in order of discovery.
    std::vector<lua_CRVSpriteAI*> getInvaders() const;

    // --- entering ---
    void showWakeButton();
    void enterBattle();

    // --- ultimates ---
    bool isEnableWakeFormation() const;
    void setFormationWaking();
    void setCaptainWaking();
    bool isCaptainWaking();
    bool isFormationWaking();
    bool isSetWaking() const { return m_bSetWaking; }
    void replyWaking();
    void resetWakeStartTime() { m_fWakeStartTime = 0; }
    void resetWakeFormation() { m_uWakeFormationMask = 0; }
    float getWakeStartTime() const { return m_fWakeStartTime; }
    uint32_t getWakeFormationMask() const { return m_uWakeFormationMask; }

    // --- layout ---
    void layFormation();
    void layCaptains();
    // The first free id from wanted, trying at most tries ids (see the
    // captains' layout); marks the id it answers unless every one was taken.
    static int takeASlot(int wanted, uint32_t& taken, int tries);
    // Corps order of the layout: higher corps priority first, then the
    // higher unit priority.
    static bool compareFormation(const engine::RefPtr<CRVGangUp>& a, const engine::RefPtr<CRVGangUp>& b);
    // The army node to the centre of the flag bearer's collision box.
    void updatePosition();
    // What the camera follows in a march: the army or a middle corps.
    engine::Node* getMidPosCorps();
    void checkCameraInFight();
    void followEnemyEnd();
    bool isFollowingEnemy() const { return m_bFollowingEnemy; }
    engine::Node* getCameraAgent() const { return m_pCameraAgent.get(); }
    void hideArmy(bool hidden);

    // The corps' units, in order (those still of the corps).
    static UnitList unitsOf(CRVGangUp* corps);
    static lua_CRVSpriteAI* firstUnitOf(CRVGangUp* corps);

    // --- fields ---
    const CorpsList& getCaptainCorps() const { return m_captains; }
    std::vector<CRVGangUp*> getFormationCorps() const;
    CRVGangUp* findCorps(const std::string& name, bool formationOnly);
    bool isOwnCorps(const CRVGangUp* corps) const;
    void setFightMode(int mode) override { m_nFightMode = mode; }
    bool isCameraFollowMode() const { return m_bCameraFollowMode; }
    void setCameraFollowMode(bool mode) { m_bCameraFollowMode = mode; }
    bool isWakeButtonsShown() const { return m_bWakeButtonsShown; }
    BehaviorTree::BehaviorTreeNode* getBehaviorTree() const { return m_pTree.get(); }
    void requestTreeReset() { m_bTreeReset = true; }

    // The "Army" item of the rules (set 2), or null.
    static CRVSpriteConfigItem* armyItem();
    static float armyValue(const char* key);
    static int armyInt(const char* key);

protected:
    lua_CRVArmy() = default;
    // What create sets up on a new node.
    void setUp(int side);
    bool initArmy(int side, int levelOrder);

    // A new corps set up beside the army, appended to its list.
    CRVGangUp* newCorps(bool captain);
    // The corps of this army's kind, autoreleased.
    virtual CRVGangUp* makeCorps();
    // The corps' drag of an order; true when one of its units took it.
    using CorpsDrag = void (CRVTouchFourDirection::*)(engine::Touch*, int);
    static bool dragCorps(CRVGangUp* corps, CorpsDrag drag, engine::Touch* touch, int order);
    void recordSlot(CRVGangUp* corps, const engine::Point& parentPoint);
    // The point of a slot id in the army's parent.
    engine::Point slotPoint(int id);
    void placeCorps(CRVGangUp* corps, const engine::Point& parentPoint);
    bool removeCorps(CRVGangUp* corps);
    void releaseCameraAgent();
    void forEachCorps(const std::function<void(CRVGangUp*)>& visit) const;
    bool anyCorps(const std::function<bool(CRVGangUp*)>& test) const;
    // The flag bearer back to the pool and the army inactive.
    void retire();
    void setTree(BehaviorTree::BehaviorTreeNode* tree);
    void tickTree();

    CorpsList m_captains;
    // The member list's corps, retained in step with it.
    CorpsList m_formation;
    std::unique_ptr<BehaviorTree::BehaviorTreeNode> m_pTree;
    std::vector<ArmyUnitRef> m_invaders;
    ArmyUnitRef m_nearestInvader;
    ArmyUnitRef m_headPosUnit;
    ArmyUnitRef m_flagman;
    engine::RefPtr<engine::Node> m_pCameraAgent;
    bool m_bCameraFollowMode = false;
    bool m_bTreeReset = false;
    bool m_bSetWaking = false;
    float m_fWakeStartTime = 0;
    int m_nPendingOrder = 0;
    int m_nTotalNum = 0;
    bool m_bIntoField = false;
    bool m_bWakeButtonsShown = false;
    uint32_t m_uWakeFormationMask = 0;
    bool m_bFollowingEnemy = false;
};
