#pragma once

#include "src/battle/army/lua_CRVArmy.h"

// An enemy group that waits off screen with its units hidden and enters
// when the player comes near; once in the field it fights like an army,
// and when its last corps is gone it asks the battle field to remove it.
class lua_CRVLoafer : public lua_CRVArmy {
public:
    static lua_CRVLoafer* create(int side);

    engine::Node* createUnitSprite(const std::string& name, const std::string& configName,
                                   const engine::Point& cell, int side) override;
    void initUnit(CRVMapUnit* unit, int index) override;
    void visible(bool active, bool visible, bool showBlood, int action) override;
    void checkIntoField() override;
    bool setWaking() override;
    using lua_CRVArmy::setWaking;
    void reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) override;
    void redressForReduce(CRVMapUnit* unit, int reason) override;
    void initBehaviorTree() override;

    // --- virtual, in slot order ---
    virtual void hideUnitInInit(CRVMapUnit* unit);
    virtual bool intoFieldFinish();
    virtual bool isEnableUnitEnter();
    virtual void unitEnter(CRVMapUnit* unit);

    // The entering corps list exists and is not empty.
    bool hasSimplex();
    bool isEntering() const { return m_bEntering; }
    // The units of the entering corps.
    UnitList getEnteringUnits() const;

protected:
    lua_CRVLoafer() = default;
    // What create sets up on a new node.
    void setUp(int side);
    // The corps whose units enter: none, the formation or the captains.
    enum class Entering { None, Formation, Captains };
    bool initLoafer(int side, int levelOrder, Entering entering);
    const CorpsList* enteringCorps() const;
    // Out of the field: the order, then the units enter once they may, and
    // the group waits until they are in.
    BehaviorTree::BehaviorTreeNode* entrySequence(int order);

    Entering m_entering = Entering::Formation;
    bool m_bEntering = false;
};
