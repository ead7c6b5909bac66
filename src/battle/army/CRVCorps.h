#pragma once

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/units/CRVDropProperty.h"

#include "engine/base/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class lua_CRVSpriteAI;
class lua_CRVSpriteRole;

// One block of units of one kind inside an army (a captain corps of heroes
// or a formation corps of soldiers); its parent team is the army. The
// corps makes its units through the army, lays them out in one or two
// rows around its own node, keeps its node on the slot the army gives it,
// passes orders on, gives each unit its drops and reports a dead member to
// the battle field and to the army. With its last unit gone it removes
// itself from the node tree.
//
// Members are retained and known by the unit id they had when they joined:
// a unit the pool has taken back (and perhaps handed to another team) has
// a new id and no longer counts as a member here.
class CRVCorps : public CRVGangUp {
public:
    // Autoreleased and active.
    static CRVCorps* create();
    // Units still of this corps forget it.
    ~CRVCorps() override;

    // Row offsets, in unit widths, for offsets.size() units: one row up to
    // five units, two rows beyond; s = 1 for small units. Answers the
    // number of units in the first row.
    static int arrange(std::vector<float>& offsets, bool small);

    void update(float dt) override;

    // --- the team interface ---
    engine::Node* addUnit(const std::string& name, const std::string& configName, int count,
                          const Info* info) override;
    engine::Node* addCaptain(const std::string& name, const std::string& configName, int count,
                             const Info* info) override {
        return addUnit(name, configName, count, info);
    }
    CRVMapUnit* supplyUnit(const std::string& name, const std::string& configName) override;
    void joinUnit(CRVMapUnit* unit) override;
    void expelUnit(CRVMapUnit* unit) override { reduceMenber(unit, this, 2); }
    void redress() override;
    void redressNotify(bool) override;
    void attackNotify(CRVMapUnit* attacker, CRVMapUnit* target, int damage) override;
    void injuredNotify(CRVMapUnit* attacker, CRVMapUnit* victim, int damage) override;
    CRVMapUnit* getHeadTarget() override;
    CRVMapUnit* getTeamTargetHead() override;
    CRVMapUnit* getTeamInvader() override;
    int getFightMode() const override;
    void getCaptains(UnitList& units) override;
    void getAllUnits(UnitList& units) override;
    CRVMapUnit* getHeadUnit() override;
    CRVMapUnit* getTailUnit() override;
    CRVMapUnit* getHeadPosUnit() override;
    bool setWaking(CRVMapUnit* unit) override;
    engine::Point getMoveSpeed() override;
    engine::Rect getTeamRect() override { return m_teamRect; }
    void reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) override;
    void visible(bool active, bool visible, bool showBlood, int action) override;
    bool enableControl() override;
    bool isWaking() override;
    bool setWaking() override;
    bool isFighting() const override;
    CRVMapUnit* getFlagman() override;
    void setOrder(int order) override;
    int getTotalNum() override;
    CRVMapUnit* checkHeadPosUnit() override;
    int getUnitPriority() override;
    void setDyncCorpsPriority(int priority) override;
    engine::Point getUnitPos(const engine::Node* member) override;
    void removeAllUnit() override;
    bool isInTeamTargetList(CRVGangUp* team) override;

    // The four drags (the army's, with an order code) are each
    // setControlOrder; the army reads whether a corps took the order from
    // setControlOrder itself.
    void dragLeft(engine::Touch*, int order) override { setControlOrder(order); }
    void dragRight(engine::Touch*, int order) override { setControlOrder(order); }
    void dragUp(engine::Touch*, int order) override { setControlOrder(order); }
    void dragDown(engine::Touch*, int order) override { setControlOrder(order); }

    // --- the corps' own operations ---
    // The unit's order, its order lock while the born light runs, its
    // place 0 to 1 tile behind the army's tail (one draw of the battle
    // generator) and the born light itself.
    void spriteAppear(lua_CRVSpriteRole* unit);
    // The born light's end: the order lock goes (a dead unit keeps it).
    void endAppear(lua_CRVSpriteRole* unit);
    // A hero keeps its own priority; others get 5, 3 or 1 by the rules'
    // "Priority" item.
    static int checkCorpsPriority(lua_CRVSpriteAI* unit);
    // The first unit decides the corps' priority.
    void initPriority(lua_CRVSpriteAI* unit);
    // True when at least one unit took the order, which then becomes the
    // corps' current order.
    bool setControlOrder(int order);
    // Moves the corps node onto the slot its army gives it.
    void adjustFormation();
    void setTeamRect(const std::vector<float>& offsets, const engine::Size& size);
    // The unit's NpcID, group key and drop, from its soldier entry.
    static void setInfo(lua_CRVSpriteRole* unit, const Info* info, int index);
    // The unit's prizes of the level data.
    static void setDrop(lua_CRVSpriteRole* unit, const Drop* drop);
    // The prizes that the level data's prize items name, in order.
    static std::vector<CRVDropProperty> readPrizes(const std::vector<std::string>& prizeNames,
                                                   const std::string& groupKey);

    int getDyncPriority() const { return m_nDyncPriority; }
    // The members that are still the units that joined, in order.
    std::vector<lua_CRVSpriteRole*> units() const;
    lua_CRVSpriteRole* firstUnit() const;
    lua_CRVSpriteRole* lastUnit() const;
    int unitCount() const { return static_cast<int>(units().size()); }
    // Appends the units (what the army's lists are made of).
    void appendUnits(UnitList& list) const;

protected:
    CRVCorps() = default;
    bool init();

private:
    struct Held {
        engine::RefPtr<lua_CRVSpriteRole> unit;
        int64_t unitID = 0;
    };

    bool isHeld(const Held& held) const;
    int indexOf(const CRVMapUnit* unit) const;
    void adopt(lua_CRVSpriteRole* unit, const engine::Point& slot);
    void removeAt(int index);
    // Members the pool took back without leaving the team are dropped
    // (without touching them: they may belong to another team by now).
    void dropRecycled();
    void leaveWhenEmpty(CRVMapUnit* unit, int reason);
    lua_CRVSpriteRole* addOneUnit(const std::string& name, const std::string& configName);
    engine::Point toMap(const engine::Point& slot) const;

    std::vector<Held> m_held; // in the order of m_members
    engine::Rect m_teamRect;
    int m_nDyncPriority = 0;
};
