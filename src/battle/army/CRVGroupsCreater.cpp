/*
 * Builds the gangs of a level from its data and releases them as the battle advances. init reads
 * drops and groups, sorts the groups and may create their gangs hidden; checkUpdate then walks the
 * sorted list with one index and spawns each group that has come due, by elapsed time in timed
 * mode and by how far the screen reaches into the map otherwise. checkSoldiers records the group's
 * index before anything is built, because positions and drop keys are taken from that current
 * group. The player's army and the plots' gangs use the same placing and filling helpers.
 */
#include "src/battle/army/CRVGroupsCreater.h"

#include "src/battle/army/CRVCreaterOption.h"
#include "src/battle/army/lua_CRVArmy.h"
#include "src/battle/army/lua_CRVBoss.h"
#include "src/battle/army/lua_CRVCamp.h"
#include "src/battle/army/lua_CRVDefender.h"
#include "src/battle/army/lua_CRVDestructor.h"
#include "src/battle/army/lua_CRVDuelist.h"
#include "src/battle/army/lua_CRVFriend.h"
#include "src/battle/army/lua_CRVLoafer.h"
#include "src/battle/army/lua_CRVTower.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"
#include "engine/director/Director.h"

#include <algorithm>
#include <cstdio>

namespace {

std::unique_ptr<CRVGroupsCreater> g_pCreater;

CRVSpriteConfig* levelData() {
    return CRVSpriteConfigManager::share()->getSpriteConfig(5);
}

CRVSpriteConfigItem* levelItem(const std::string& name) {
    CRVSpriteConfig* level = levelData();
    // An empty name, a missing level and an unknown item all answer null, so lookups can be
    // chained and tested once at the end.
    return level && !name.empty() ? level->find(name) : nullptr;
}

std::vector<std::string> soldiersOf(CRVSpriteConfigItem* item) {
    return item ? item->getListString("Soldiers", 1, {}) : std::vector<std::string>();
}

// Reads the item unchecked; callers must have ruled out null.
engine::Point positionOf(CRVSpriteConfigItem* item) {
    return engine::Point(item->getNumber("PosX", 1, 0.0f), item->getNumber("PosY", 1, 0.0f));
}

int battleMode() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return field ? field->getChapterType() : 0;
}

int playerSide() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return field ? field->getPlayerSide() : 1;
}

int numOf(CRVSpriteConfigItem* entry) {
    // A missing entry counts as zero, so a caller that has seen a non-zero number may use the
    // entry without another null test.
    return entry ? entry->getInt("Num", 1, 0) : 0;
}

// Group 2, entry 3 gives "2-3", both counted from 1. readDrops and initNpc must build the key
// alike or drops are not found.
std::string dropKey(int group, int entry) {
    return std::to_string(group) + "-" + std::to_string(entry);
}

} // namespace

CRVGroupsCreater* CRVGroupsCreater::share() {
    if (!g_pCreater) g_pCreater.reset(new CRVGroupsCreater());
    return g_pCreater.get();
}

CRVGroupsCreater* CRVGroupsCreater::existing() {
    return g_pCreater.get();
}

void CRVGroupsCreater::purge() {
    g_pCreater.reset();
}

void CRVGroupsCreater::clear() {
    m_groups.clear();
    m_nNextIndex = 0;
    m_nCurrentIndex = 0;
    m_fElapsed = 0;
    m_bAllSpawned = false;
    m_bPreCreated = false;
    m_nWaveCount = 0;
    m_nWavesReported = 0;
    m_nNextLeader = -1;
    m_nCanUpdate = 1;
    m_drops.clear();
}

// --- reading the level data ---

bool CRVGroupsCreater::init() {
    // Resets indexes, counters and drops first, so a second init does not add to the previous
    // level's data.
    clear();
    if (CRVSpriteConfigItem* dropList = levelItem("DropList")) {
        if (battleMode() == kArenaMode)
            ENGINE_ASSERT(false, "init ! arena has droplist!");
        else
            readDrops(dropList);
    }
    readGroups();
    // Groups of one key keep the order of the level's list: their numbers
    // name their drops, and a replay must meet them in the same order.
    const bool timed = battleMode() == kTimedMode;
    // checkUpdate stops at the first group that is not due, so the order must rise by the same
    // value that isDue compares.
    std::stable_sort(m_groups.begin(), m_groups.end(), [timed](const _groupsInfo& a, const _groupsInfo& b) {
        return timed ? a.appearTime < b.appearTime : a.position.x < b.position.x;
    });
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // Comes after the sort because gangs are stored, and drop keys built, by sorted index. Timed
    // groups are left out: their x is settled only when they come due.
    if (!timed && field && field->isEnableMinimap()) preCreate();
    return true;
}

void CRVGroupsCreater::readDrops(CRVSpriteConfigItem* dropList) {
    for (const std::string& name : dropList->getListString("DropList", 1, {})) {
        CRVSpriteConfigItem* item = levelItem(name);
        int group = 0, entry = 0, unit = 0;
        char tail = 0;
        // The extra %c rejects trailing text: "1-2-3" converts three fields and is kept, "1-2-3x"
        // converts four and "1-2" two, and both are skipped.
        if (!item || std::sscanf(name.c_str(), "%d-%d-%d%c", &group, &entry, &unit, &tail) != 3) continue;
        CRVGangUp::Drop drop;
        drop.unitNumber = unit;
        // The prize list is stored under a key equal to the item's own name.
        drop.prizeNames = item->getListString(name, 1, {});
        // Items "1-2-1" and "1-2-4" both land under "1-2", in list order, and differ by their unit
        // number.
        m_drops[dropKey(group, entry)].push_back(std::move(drop));
    }
}

void CRVGroupsCreater::readGroups() {
    CRVSpriteConfigItem* groups = levelItem("Groups");
    if (!groups) return;
    for (const std::string& name : groups->getListString("Groups", 1, {})) {
        CRVSpriteConfigItem* item = levelItem(name);
        // A group without a Valid value counts as valid; only an explicit 0 drops it.
        if (!item || item->getInt("Valid", 1, 1) == 0) continue;
        _groupsInfo group;
        group.name = name;
        group.position = positionOf(item);
        group.appearTime = item->getNumber("AppearTime", 1, 0.0f);
        const std::vector<std::string> soldiers = soldiersOf(item);
        CRVSpriteConfigItem* entry = soldiers.empty() ? nullptr : levelItem(soldiers.front());
        // The first soldier entry alone decides the leader item, and through it the group's camp
        // and, later, the kind of gang.
        group.leaderItem = entry ? entry->getString("Data", 1, "") : "";
        CRVSpriteConfigItem* leader = levelItem(group.leaderItem);
        // An unknown leader gives camp 0, which still spawns as an enemy but is not counted as a
        // wave.
        group.camp = leader ? leader->getInt("NpcCamp", 1, 0) : 0;
        if (group.camp == 1) ++m_nWaveCount;
        m_groups.push_back(std::move(group));
    }
}

void CRVGroupsCreater::preCreate() {
    for (std::size_t i = m_nNextIndex; i < m_groups.size(); ++i) {
        CRVGangUp* gang = checkSoldiers(i);
        // A group without units leaves its gang null; spawn later passes over it.
        if (!gang) continue;
        gang->visible(false, false, false, -1);
        m_groups[i].gang.reset(gang);
    }
    // From now on spawn shows the stored gangs instead of building new ones.
    m_bPreCreated = true;
    m_nNextIndex = 0;
}

// Answers the NpcID of the first entry that has units, passing over those with Num 0; -1 means the
// group is unknown or has none.
int CRVGroupsCreater::initLeaderID(const std::string& groupName) {
    for (const std::string& name : soldiersOf(levelItem(groupName))) {
        CRVSpriteConfigItem* entry = levelItem(name);
        if (numOf(entry) != 0) return entry->getInt("NpcID", 1, 0);
    }
    return -1;
}

// The pointer leads into m_drops, so it must not be kept beyond clear.
const std::vector<CRVGangUp::Drop>* CRVGroupsCreater::findDropData(const std::string& key) const {
    auto found = m_drops.find(key);
    return found == m_drops.end() ? nullptr : &found->second;
}

engine::Point CRVGroupsCreater::getLastGroupsPos() const {
    return m_groups.empty() ? engine::Point(0, 0) : m_groups.back().position;
}

const CRVGroupsCreater::_groupsInfo* CRVGroupsCreater::current() const {
    return m_nCurrentIndex < m_groups.size() ? &m_groups[m_nCurrentIndex] : nullptr;
}

// --- spawning ---

void CRVGroupsCreater::checkUpdate(float dt) {
    // Time does not build up while updates are switched off, so a timed level resumes where it
    // stopped.
    if (m_bAllSpawned || m_nCanUpdate <= 0) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const bool timed = battleMode() == kTimedMode;
    float reach = 0;
    if (timed) {
        m_fElapsed += dt;
    } else if (map) {
        const engine::Size window = engine::Director::sharedDirector()->getWinSize();
        // The window's right edge in map coordinates; only x matters.
        reach = map->convertToNodeSpace(engine::Point(window.width, window.height)).x;
    } else {
        return;
    }
    // Several groups can come due in one frame, and all of them are spawned in list order.
    while (m_nNextIndex < m_groups.size()) {
        if (!isDue(m_groups[m_nNextIndex], reach)) break;
        const std::size_t index = m_nNextIndex;
        spawn(index);
        if (m_groups[index].camp == 1) reportWave(index);
        ++m_nNextIndex;
    }
    // A level without groups also ends here on its first update.
    if (m_nNextIndex >= m_groups.size()) m_bAllSpawned = true;
}

// Takes the group by writable reference because a timed group's x is shifted when it comes due.
// Each true answer would shift it again, so the caller must move on to the next group after one.
bool CRVGroupsCreater::isDue(_groupsInfo& group, float reach) const {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const float tile = map ? map->getTileSize().width : 0.0f;
    // Groups spawn five tiles before the right edge reaches them: with tiles 64 wide, a group at x
    // 40 stands at 2560 and is due once reach passes 2240.
    if (battleMode() != kTimedMode) return reach + 5 * tile > group.position.x * tile;
    if (group.appearTime > m_fElapsed) return false;
    // A timed group's x counts from the screen's left edge.
    if (map && tile > 0) group.position.x += map->convertToNodeSpace(engine::Point(0, 0)).x / tile;
    return true;
}

void CRVGroupsCreater::spawn(std::size_t index) {
    if (!m_bPreCreated) {
        checkSoldiers(index);
        return;
    }
    if (CRVGangUp* gang = m_groups[index].gang.get()) gang->visible(true, true, false, -1);
}

void CRVGroupsCreater::reportWave(std::size_t index) {
    ++m_nWavesReported;
    // Stays -1 when this is the last group of the list.
    m_nNextLeader = -1;
    float toNext = 0;
    if (index + 1 < m_groups.size()) {
        // Appear times 30 and 45 give 15. The next group in the list is used whatever its camp, so
        // it need not be a counted wave.
        toNext = m_groups[index + 1].appearTime - m_groups[index].appearTime;
        m_nNextLeader = initLeaderID(m_groups[index + 1].name);
    }
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField)
        field->luaNoticeWave(m_nWavesReported, m_nWaveCount, toNext, m_nNextLeader);
}

CRVGangUp* CRVGroupsCreater::checkSoldiers(std::size_t index) {
    // Must be set before checkCreation: current() supplies the position for the gang, and initNpc
    // numbers its drop keys from this index.
    m_nCurrentIndex = index;
    const std::vector<std::string> entries = soldiersOf(levelItem(m_groups[index].name));
    int total = 0;
    for (const std::string& name : entries)
        total += numOf(levelItem(name));
    // Entries that add up to no units produce no gang, so no empty team is placed on the map.
    if (total <= 0) return nullptr;
    return checkCreation(entries);
}

CRVGangUp* CRVGroupsCreater::checkCreation(const std::vector<std::string>& entries) {
    const _groupsInfo* group = current();
    if (entries.empty() || !group) return nullptr;
    const int mode = battleMode();
    // Sides are opposite signs, so the enemy's is the player's negated.
    const int enemy = -playerSide();
    if (group->camp == 2) {
        if (mode == kTimedMode) return createCamp(entries);
        CRVGangUp* gang = createFriend(entries, nullptr);
        // createFriend does not list the gang itself, unlike createCamp, so it is done here.
        listFriend(gang);
        return gang;
    }
    if (group->camp != 0 && group->camp != 1) return nullptr;
    // In timed mode the leader's NpcType is not looked at; every enemy group becomes a destructor
    // gang.
    if (mode == kTimedMode) return initDefaultLoafer(lua_CRVDestructor::create(enemy), entries);
    if (mode == kArenaMode) {
        CRVGangUp* gang = createDuelist(entries, group->position, enemy);
        // createDuelist also builds the player's own side in createArmy, so listing the gang as an
        // enemy is left to this caller.
        listEnemy(gang);
        return gang;
    }
    CRVSpriteConfigItem* leader = levelItem(group->leaderItem);
    const int npcType = leader ? leader->getInt("NpcType", 1, 0) : 0;
    if (npcType == 5) {
        CRVGangUp* gang = createBoss(entries);
        if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->warning();
        return gang;
    }
    if (npcType == 3) return initDefaultLoafer(lua_CRVTower::create(enemy), entries);
    return initDefaultLoafer(lua_CRVLoafer::create(enemy), entries);
}

// --- building the gangs ---

CRVGangUp* CRVGroupsCreater::place(CRVGangUp* gang, const char* flagman, const engine::Point& cell) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // Without a map nothing is placed and the answer is null, which the builders pass on to their
    // callers.
    if (!gang || !map) return nullptr;
    map->addChild(gang);
    gang->addFlagman(flagman, cell);
    return gang;
}

void CRVGroupsCreater::listEnemy(CRVGangUp* gang) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (field && gang) field->getLoafers().push_back(gang);
}

void CRVGroupsCreater::listFriend(CRVGangUp* gang) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (field && gang) field->getFriends().push_back(gang);
}

CRVGangUp* CRVGroupsCreater::initDefaultLoafer(CRVGangUp* gang, const std::vector<std::string>& entries) {
    // current() is used unchecked: checkCreation has already tested it on the way here.
    if (!place(gang, "Evil", current()->position)) return nullptr;
    initNpc(entries, gang, CRVCreaterOption(0));
    listEnemy(gang);
    return gang;
}

CRVGangUp* CRVGroupsCreater::createBoss(const std::vector<std::string>& entries) {
    CRVGangUp* gang = place(lua_CRVBoss::create(-playerSide()), "Evil_2", current()->position);
    if (!gang) return nullptr;
    // Entries whose unit item is a boss become captains and the rest of the group its plain units.
    initNpc(entries, gang, CRVCreaterOption(2));
    listEnemy(gang);
    return gang;
}

CRVGangUp* CRVGroupsCreater::createDuelist(const std::vector<std::string>& entries, const engine::Point& cell,
                                           int side) {
    CRVGangUp* gang = place(lua_CRVDuelist::create(side), "Evil", cell);
    // Kind 1 makes every entry a captain, whatever its unit item says.
    if (gang) initNpc(entries, gang, CRVCreaterOption(1));
    return gang;
}

CRVGangUp* CRVGroupsCreater::createFriend(const std::vector<std::string>& entries, CRVGangUp* gang) {
    // A gang handed in is only filled, keeping its own place; a new one is placed at the current
    // group's position.
    if (!gang) gang = place(lua_CRVFriend::create(playerSide()), "Flagman", current()->position);
    if (gang) fillFriend(entries, gang);
    return gang;
}

CRVGangUp* CRVGroupsCreater::createCamp(const std::vector<std::string>& entries) {
    CRVGangUp* gang = place(lua_CRVCamp::create(playerSide()), "Camp", current()->position);
    if (!gang) return nullptr;
    fillFriend(entries, gang);
    listFriend(gang);
    return gang;
}

void CRVGroupsCreater::initNpc(const std::vector<std::string>& entries, CRVGangUp* gang,
                               const CRVCreaterOption& option) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        CRVSpriteConfigItem* entry = levelItem(entries[k]);
        const int num = numOf(entry);
        // A skipped entry still uses up its number: with the second entry of group 1 empty, the
        // third keeps the key "1-3".
        if (num == 0) continue;
        // Lives for this pass of the loop only, so the pointer handed to the gang is valid just
        // during the add call.
        CRVGangUp::Info info;
        info.entryKey = dropKey(static_cast<int>(m_nCurrentIndex) + 1, static_cast<int>(k) + 1);
        info.drops = findDropData(info.entryKey);
        info.npcID = entry->getInt("NpcID", 1, 0);
        const std::string data = entry->getString("Data", 1, "");
        CRVSpriteConfigItem* unit = levelItem(data);
        const std::string name = unit ? unit->getString("Name", 1, "") : "";
        if (option.isAddToCaptain(unit))
            gang->addCaptain(name, data, num, &info);
        else
            gang->addUnit(name, data, num, &info);
    }
    // Called once, after the last entry, when the gang has all its units.
    gang->formationFinish();
}

// Friendly units are added without an Info, so they carry no NpcID, entry key or drops from here.
void CRVGroupsCreater::fillFriend(const std::vector<std::string>& entries, CRVGangUp* gang) {
    for (const std::string& entryName : entries) {
        CRVSpriteConfigItem* entry = levelItem(entryName);
        const int num = numOf(entry);
        if (num == 0) continue;
        const std::string data = entry->getString("Data", 1, "");
        CRVSpriteConfigItem* unit = levelItem(data);
        const std::string name = unit ? unit->getString("Name", 1, "") : "";
        if (entry->getBool("IsHero", 1, false))
            gang->addCaptain(name, data, 1, nullptr);
        else
            gang->addUnit(name, data, num, nullptr);
    }
    gang->formationFinish();
}

// --- the player's army and the gangs of the plots ---

CRVGangUp* CRVGroupsCreater::createArmy(const std::string& name) {
    const int mode = battleMode();
    CRVSpriteConfigItem* item = levelItem(name);
    const std::vector<std::string> soldiers = soldiersOf(item);
    // soldiersOf accepts a null item, so one test here covers a missing item, an empty list and
    // the mode without an army.
    if (!item || soldiers.empty() || mode == kNoArmyMode) return nullptr;
    const int side = playerSide();
    if (mode == kArenaMode) return createDuelist(soldiers, positionOf(item), side);
    CRVGangUp* gang = nullptr;
    if (mode == kTimedMode) {
        gang = place(lua_CRVDefender::create(side), "Flagman", positionOf(item));
    } else {
        CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
        CRVSpriteConfigItem* army = rules ? rules->find("Army") : nullptr;
        const float length = army ? army->getFloat("fArmyLength", 1, 0.0f) : 0.0f;
        // The army starts half its length behind x 0 as seen from its side: length 20 gives -10
        // for side 1 and +10 for side -1.
        gang = place(lua_CRVArmy::create(side), "Flagman", engine::Point(length * -side * 0.5f, 0));
    }
    if (gang) fillFriend(soldiers, gang);
    return gang;
}

// Places an army with a flagman but no units, at the caller's cell instead of a group's position,
// so no current group is needed.
CRVGangUp* CRVGroupsCreater::createArmy(const engine::Point& cell) {
    CRVGangUp* gang = place(lua_CRVArmy::create(playerSide()), "Flagman", cell);
    if (gang) gang->formationFinish();
    return gang;
}

// The enemy counterpart, also without units; it is not entered in the field's loafers here.
CRVGangUp* CRVGroupsCreater::createLoafer(const engine::Point& cell) {
    CRVGangUp* gang = place(lua_CRVLoafer::create(-playerSide()), "Evil", cell);
    if (gang) gang->formationFinish();
    return gang;
}
