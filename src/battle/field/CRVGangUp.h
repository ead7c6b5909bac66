#pragma once

#include "src/battle/field/CRVTouchFourDirection.h"
#include "src/battle/field/enumTeamOrder.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Touch;
}
class CRVMapUnit;

// A team of the battle: a corps of units or an army of corps. It holds the
// members of one side in order, gives each member a slot point in its own
// space, and carries the flag bearer, the side, the current and level
// orders, a team priority and its parent team. Its operations form the team
// interface that units, brains, attacks and the battle field call on
// whatever team a unit belongs to; the corps and army classes override
// them (the defaults below are the bare team's). Units keep a plain pointer
// to their team; members are not retained here, their owners return them
// to the unit pool.
class CRVGangUp : public engine::Node, public CRVTouchFourDirection {
public:
    using UnitList = std::vector<CRVMapUnit*>;
    using MemberList = std::vector<engine::Node*>;

    // One prize of the level data for a unit of a soldier entry.
    struct Drop {
        std::vector<std::string> prizeNames; // configuration item names
        int unitNumber = 0;                  // 1-based index in the entry
    };
    // What a corps passes to the units of one soldier entry of a group.
    struct Info {
        const std::vector<Drop>* drops = nullptr;
        std::string entryKey; // "%d-%d": group number, soldier entry number
        int npcID = 0;
    };

    CRVGangUp();
    ~CRVGangUp() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw() override;
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }

    // --- the team interface ---
    // A team's touch part never claims a touch; its drags are reached by
    // direct calls only (a won quick-time event drags the army up with a
    // null touch).
    bool satisfyTouchCondition() override { return false; }
    bool satisfyDragCondition() override { return m_bActive; }
    virtual engine::Node* addUnit(const std::string&, const std::string&, int, const Info*) {
        return nullptr;
    }
    virtual engine::Node* addCaptain(const std::string&, const std::string&, int, const Info*) {
        return nullptr;
    }
    virtual CRVMapUnit* supplyUnit(const std::string&, const std::string&) { return nullptr; }
    virtual void joinUnit(CRVMapUnit*) {}
    virtual void expelUnit(CRVMapUnit*) {}
    virtual void redress() {}
    virtual void redressNotify(bool) {}
    virtual void attackNotify(CRVMapUnit* attacker, CRVMapUnit* target, int damage) {}
    virtual void injuredNotify(CRVMapUnit* attacker, CRVMapUnit* victim, int damage) {}
    virtual CRVMapUnit* getHeadTarget() { return nullptr; }
    virtual CRVMapUnit* getTeamTargetHead() { return nullptr; }
    virtual CRVMapUnit* getTeamTargetHeadPos() { return nullptr; }
    virtual CRVMapUnit* getTeamInvader() { return nullptr; }
    // A member left; reason 2 is an expulsion (no kill notice).
    virtual void reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) {}
    virtual engine::Point getMoveSpeed() { return engine::Point(); }
    virtual engine::Rect getTeamRect() { return engine::Rect(); }
    // A waiting team stands still (the battle field's debug switch toggles
    // it, so the flag is kept).
    virtual void waiting(bool wait) { m_bWaiting = wait; }
    virtual bool isWaiting() const { return m_bWaiting; }
    virtual void visible(bool active, bool visible, bool showBlood, int action) {}
    virtual bool enableControl() { return true; }
    virtual void setFightMode(int mode) { m_nFightMode = mode; }
    virtual int getFightMode() const { return m_nFightMode; }
    virtual bool isWaking() { return false; }
    // Asks the team to unleash ultimates.
    virtual bool setWaking() { return false; }
    // A member started its ultimate.
    virtual bool setWaking(CRVMapUnit*) { return false; }
    virtual bool isFighting() const { return false; }
    virtual void addFlagman(const std::string&, const engine::Point&) {}
    virtual void setFlagman(CRVMapUnit* flagman) { m_pFlagman = flagman; }
    virtual CRVMapUnit* getFlagman() { return m_pFlagman; }
    virtual void setOrder(int order) { m_nOrder = order; }
    virtual int getUnitNum() { return getFormationNum(); }
    virtual int getFormationNum() { return static_cast<int>(m_members.size()); }
    virtual int getCaptainsNum() const { return 0; }
    virtual int getTotalNum() { return getFormationNum(); }
    // Every unit: the captains' units, then the formation units, appended.
    virtual void getAllUnits(UnitList& units) {
        getCaptains(units);
        getFormationUnits(units);
    }
    virtual void getCaptains(UnitList&) {}
    virtual void getFormationUnits(UnitList&) {}
    virtual CRVMapUnit* getHeadUnit() { return nullptr; }
    virtual CRVMapUnit* getTailUnit() { return nullptr; }
    virtual CRVMapUnit* getHeadPosUnit() { return nullptr; }
    virtual CRVMapUnit* checkHeadPosUnit() { return nullptr; }
    virtual int getUnitPriority() { return 0; }
    virtual void setDyncCorpsPriority(int) {}
    // The member's slot point in this team's space; (0, 0) and a failed
    // check for a node that is no member (nothing is entered for it).
    virtual engine::Point getUnitPos(const engine::Node* member);
    virtual void formationFinish() {}
    // A unit of the side at a battle-map cell, through the battle field's
    // player-side or enemy-side creation; null when none is made.
    virtual engine::Node* createUnitSprite(const std::string& name, const std::string& configName,
                                           const engine::Point& cell, int side);
    virtual void removeAllUnit() {}
    virtual bool isInTeamTargetList(CRVGangUp*) { return false; }
    virtual void setCameraFollow(bool follow) { m_bCameraFollow = follow; }
    virtual bool isIntoField() { return true; }
    virtual void setIntoField(bool) {}
    // The enter check shows or hides the army; the flag is kept for the
    // battle field.
    virtual bool isCheckEnter() { return m_bCheckEnter; }
    virtual void setCheckEnter(bool check) { m_bCheckEnter = check; }

    // --- plain operations ---
    // Army base type 1 -> 5, 2 -> 3, 4 -> 1; a failed check and 0 else.
    static int getTroopPriority(int armyBaseType);
    CRVGangUp* getRootTeam();
    // The x of the flag bearer's collision box on the side away from the
    // enemy (0 without a flag bearer).
    float getTailPos();
    // Alive, active and detectable.
    static bool isTargetValid(CRVMapUnit* unit);
    // A living unit leaves its team and goes back to the pool at once; a
    // dead one is left to its death path.
    static void trashUnitSprite(CRVMapUnit* unit);
    static void log(const char* text);

    // --- fields ---
    MemberList& getMembers() { return m_members; }
    const MemberList& getMembers() const { return m_members; }
    bool isMember(const engine::Node* node) const;
    void setUnitPos(const engine::Node* member, const engine::Point& slot) { m_slots[member] = slot; }
    int getOrder() const { return m_nOrder; }
    int getLevelOrder() const { return m_nLevelOrder; }
    void setLevelOrder(int order) { m_nLevelOrder = order; }
    int getTeamPriority() const { return m_nTeamPriority; }
    void setTeamPriority(int priority) { m_nTeamPriority = priority; }
    CRVGangUp* getParentTeam() const { return m_pParentTeam; }
    void setParentTeam(CRVGangUp* team) { m_pParentTeam = team; }
    int getSide() const { return m_nSide; }
    void setSide(int side) { m_nSide = side; }
    bool isActive() const { return m_bActive; }
    void setActive(bool active) { m_bActive = active; }
    // The battle field clears it on defeat.
    void setDragCondition(bool satisfied) { m_bActive = satisfied; }
    bool getCameraFollow() const { return m_bCameraFollow; }
    float getElapsed() const { return m_fElapsed; }
    bool getCheckEnter() const { return m_bCheckEnter; }

protected:
    MemberList m_members;
    // Looked up by member, never iterated.
    std::unordered_map<const engine::Node*, engine::Point> m_slots;
    CRVMapUnit* m_pFlagman = nullptr;
    int m_nOrder = 0;
    int m_nLevelOrder = 0;
    int m_nTeamPriority = 0;
    CRVGangUp* m_pParentTeam = nullptr;
    int m_nSide = 0;
    bool m_bActive = false;
    bool m_bCameraFollow = false;
    float m_fElapsed = 0;
    bool m_bWaiting = false;
    bool m_bCheckEnter = false;
    int m_nFightMode = 0;
};
