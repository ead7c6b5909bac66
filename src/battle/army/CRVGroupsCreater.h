#pragma once

#include "src/battle/field/CRVGangUp.h"

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CRVCreaterOption;
class CRVSpriteConfigItem;
class CRVTMXTiledMap;
class lua_RVBattleField;

// Turns the level data of configuration set 5 into gangs: the player's
// army at the start, then the enemy and allied groups as the screen
// reaches them (or, in the timed defence, as their time comes), with the
// drops their units carry; and tells the scripts of each wave. The battle
// field creates, updates and purges it.
class CRVGroupsCreater {
public:
    static constexpr int kTimedMode = 3;
    static constexpr int kNoArmyMode = 9998;
    static constexpr int kArenaMode = 9999;

    // One group of the level data, kept with its item name.
    struct _groupsInfo {
        std::string name;
        engine::Point position; // of the flag bearer, in cells
        float appearTime = 0;
        // A gang made before its time (hidden until the screen reaches it);
        // the map owns it.
        engine::WeakRef<CRVGangUp> gang;
        std::string leaderItem; // the unit item of the first soldier entry
        int camp = 0;
    };

    static CRVGroupsCreater* share();
    static CRVGroupsCreater* existing();
    static void purge();

    // Reads the level data (after a clear); always true.
    bool init();
    void clear();
    // Spawns the groups that are due.
    void checkUpdate(float dt);
    // Pauses (false) and resumes (true) spawning; pauses nest.
    void setCanUpdate(bool canUpdate) { m_nCanUpdate += canUpdate ? 1 : -1; }
    engine::Point getLastGroupsPos() const;
    // The player's army from the army item of that name, or null.
    CRVGangUp* createArmy(const std::string& name);
    // A standard army with the flag bearer "Flagman" at the cell, no
    // soldiers, on the map with its formation finished.
    CRVGangUp* createArmy(const engine::Point& cell);
    // An enemy loafer with the flag bearer "Evil" at the cell, no soldiers,
    // on the map with its formation finished (the caller lists it).
    CRVGangUp* createLoafer(const engine::Point& cell);
    // The drops of soldier entry "%d-%d" (group number, entry number).
    const std::vector<CRVGangUp::Drop>* findDropData(const std::string& key) const;

    bool isAllSpawned() const { return m_bAllSpawned; }
    int getCanUpdate() const { return m_nCanUpdate; }
    bool isPreCreated() const { return m_bPreCreated; }
    int getWaveCount() const { return m_nWaveCount; }
    int getWavesReported() const { return m_nWavesReported; }
    int getNextLeader() const { return m_nNextLeader; }
    std::size_t getNextIndex() const { return m_nNextIndex; }
    const std::vector<_groupsInfo>& getGroups() const { return m_groups; }

    // The NpcID of the group's first soldier entry with units, or -1.
    static int initLeaderID(const std::string& groupName);

private:
    CRVGroupsCreater() = default;

    void readDrops(CRVSpriteConfigItem* dropList);
    void readGroups();
    void preCreate();
    bool isDue(_groupsInfo& group, float reach) const;
    void spawn(std::size_t index);
    void reportWave(std::size_t index);
    // The gang of a group, by its camp and the battle mode; null when its
    // soldier entries hold no unit.
    CRVGangUp* checkSoldiers(std::size_t index);
    CRVGangUp* checkCreation(const std::vector<std::string>& entries);
    CRVGangUp* initDefaultLoafer(CRVGangUp* gang, const std::vector<std::string>& entries);
    CRVGangUp* createBoss(const std::vector<std::string>& entries);
    CRVGangUp* createDuelist(const std::vector<std::string>& entries, const engine::Point& cell, int side);
    CRVGangUp* createFriend(const std::vector<std::string>& entries, CRVGangUp* gang);
    CRVGangUp* createCamp(const std::vector<std::string>& entries);
    // The gang on the map with its flag bearer at the cell.
    CRVGangUp* place(CRVGangUp* gang, const char* flagman, const engine::Point& cell);
    void listEnemy(CRVGangUp* gang);
    void listFriend(CRVGangUp* gang);
    void initNpc(const std::vector<std::string>& entries, CRVGangUp* gang, const CRVCreaterOption& option);
    void fillFriend(const std::vector<std::string>& entries, CRVGangUp* gang);
    const _groupsInfo* current() const;

    std::vector<_groupsInfo> m_groups;
    std::size_t m_nNextIndex = 0;
    // The group being built: its 1-based number goes into drop keys.
    std::size_t m_nCurrentIndex = 0;
    bool m_bAllSpawned = false;
    // Keyed by text, in key order.
    std::map<std::string, std::vector<CRVGangUp::Drop>> m_drops;
    float m_fElapsed = 0;
    int m_nCanUpdate = 0;
    bool m_bPreCreated = false;
    int m_nWaveCount = 0;
    int m_nWavesReported = 0;
    int m_nNextLeader = -1;
};
