#pragma once

#include "src/battle/army/lua_CRVArmy.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class LabelProtocol;
}

// The player's army of the timed defence: it holds its home point, and its
// heroes come back after death, each on a timer that grows with every
// death of the army's heroes.
class lua_CRVDefender : public lua_CRVArmy {
public:
    static constexpr float kResurrectDelay = 0.8f; // s
    static constexpr float kRepelReach = 4.0f;     // tiles
    static constexpr const char* kTimeLabelTag = "ttfResurrectionTime";

    // A hero that may come back.
    struct Captain {
        std::string name;
        std::string configName;
        engine::Point position;
        float delay = -1.0f; // s; -1 while the hero lives
        float start = 0;     // the army's elapsed time at the death
        int shown = 0;       // the seconds the label shows
        engine::RefPtr<engine::Node> label;
    };

    static lua_CRVDefender* create(int side);

    void update(float dt) override;
    engine::Point getUnitPos(const engine::Node* member) override;
    BehaviorTree::BehaviorTreeNode* initBehaviorEntry() override;
    void checkEnterBattle() override;
    bool checkEnemys() override;
    bool followEnemy() override { return false; }
    void initAwake() override;
    void redressForReduce(CRVMapUnit* unit, int reason) override;

    // The hero's record under its name, with its countdown label (may be
    // null).
    void recordCaptain(CRVMapUnit* unit, engine::Node* label);
    const Captain* getCaptain(const std::string& name) const;
    void updateTimer(Captain& captain, int seconds);
    void resurrection(CRVMapUnit* unit);
    // Every unit of the other sides within four tiles of the point is
    // repelled.
    void repel(const engine::Point& point);
    int getDeathCount() const { return m_nDeathCount; }
    bool isFlagmanOff() const { return m_bFlagmanOff; }
    const engine::Point& getHomePoint() const { return m_homePoint; }

protected:
    lua_CRVDefender() = default;
    // What create sets up on a new node.
    void setUp(int side);
    // A hero made again, joining once its resurrection effect has played.
    struct Revival {
        ArmyUnitRef unit;
        float due = 0; // the army's elapsed time
    };
    engine::Point revivePoint();
    void resurrectDue();
    void revive(Captain& captain, const engine::Point& cell);

    engine::Point m_homePoint;
    std::map<std::string, Captain> m_captainRecords;
    int m_nDeathCount = 0;
    bool m_bProtectedTaken = false;
    engine::WeakRef<CRVGangUp> m_protected;
    bool m_bFlagmanOff = false;
    std::vector<Revival> m_revivals;
};
