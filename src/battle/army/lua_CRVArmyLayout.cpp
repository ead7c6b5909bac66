// The army's layout: slot offsets, corps priorities and the places of the
// formation and captain corps.

#include "src/battle/army/lua_CRVArmy.h"

#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"

#include <algorithm>

namespace {

// Slot ids 0 .. 6, in slot spacings; ahead of the flag bearer is positive.
constexpr float kSlotOffsets[lua_CRVArmy::kSlotCount] = {2, 1, 0, -1, -2, -3, -4};

CRVSpriteConfigItem* priorityItem() {
    CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    return rules ? rules->finds("Priority") : nullptr;
}

// The slot a priority wants, counted from the base priority for the front
// ranks and from 5 for the rest.
int wantedSlot(int base, int priority) {
    // With base 5, priorities 5 and 4 want slots 0 and 1, and 3, 2 and 1 want slots 2, 3 and 4.
    // The base shifts the front ranks alone: with base 4, priority 4 moves up to slot 0 while 3
    // keeps slot 2.
    return priority > 3 ? base - priority : 5 - priority;
}

} // namespace

float lua_CRVArmy::getSlotPos(int id) {
    if (id < 0 || id >= kSlotCount) {
        ENGINE_ASSERT(false, "getSlotPos ! wrong slot id in army");
        // Where the assert does not stop the program, the clamp keeps the table read in bounds: -1
        // reads slot 0 and 9 reads slot 6.
        id = std::clamp(id, 0, kSlotCount - 1);
    }
    return kSlotOffsets[id];
}

engine::Point lua_CRVArmy::getArmyLength() {
    return engine::Point(armyValue("fArmyLength"), armyValue("fArmySpace"));
}

engine::Point lua_CRVArmy::slotPoint(int id) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const float tile = map ? map->getTileSize().width : 0;
    const float space = getArmyLength().y;
    // The side mirrors the layout. For an army at x 500 with a space of 1.5 and tiles 40 wide,
    // slot 0 lies 120 away, at 620 for side 1 and at 380 for side -1. Without a map the tile width
    // is 0 and every slot falls on the army's own position.
    return engine::Point(getPositionX() + getSlotPos(id) * space * tile * getSide(), getPositionY());
}

// The lead captain may rank differently from the others, so the result depends on which corps is
// at the front of m_captains and is meaningful once that list is sorted. The result is also stored
// on the corps, while compareFormation sorts by the team priority.
int lua_CRVArmy::getCaptainsPriority(CRVGangUp* corps) {
    int priority = corps->getTeamPriority();
    CRVSpriteConfigItem* item = priorityItem();
    if (!item) {
        ENGINE_ASSERT(false, "getCaptainsPriority ! priority config must exist");
    } else if (priority == item->getInt("nPriority_Hero_Knight", 1, 0) && !m_captains.empty() &&
               m_captains.front().get() == corps) {
        priority = item->getInt("nPriority_Hero_Sword", 1, 0);
    }
    corps->setDyncCorpsPriority(priority);
    return priority;
}

int lua_CRVArmy::getFormationPriority(CRVGangUp* corps) {
    int priority = corps->getTeamPriority();
    if (!m_formation.empty() && m_formation.front().get() == corps) {
        lua_CRVSpriteAI* first = firstUnitOf(corps);
        const int type = first ? first->getArmyBaseType() : 0;
        // A front corps whose first unit has base type 2 or 4 counts as priority 5, whatever its
        // team priority; the same corps further back keeps its own.
        if (type == 2 || type == 4) priority = 5;
    }
    corps->setDyncCorpsPriority(priority);
    return priority;
}

bool lua_CRVArmy::compareFormation(const engine::RefPtr<CRVGangUp>& a, const engine::RefPtr<CRVGangUp>& b) {
    if (a->getTeamPriority() != b->getTeamPriority()) return a->getTeamPriority() > b->getTeamPriority();
    return a->getUnitPriority() > b->getUnitPriority();
}

void lua_CRVArmy::layFormation() {
    if (m_formation.empty()) return;
    std::stable_sort(m_formation.begin(), m_formation.end(), &compareFormation);
    // m_members is rebuilt from the sorted formation so that both lists keep the same order.
    m_members.clear();
    for (const auto& corps : m_formation)
        m_members.push_back(corps.get());
    int base = getFormationPriority(m_formation.front().get());
    // A stronger lead captain raises the base and so leaves room in front: a formation front of 4
    // with a captain of 5 starts at slot 1 instead of 0.
    if (base > 3 && !m_captains.empty()) base = std::max(base, getCaptainsPriority(m_captains.front().get()));
    int previousId = -1;
    CRVGangUp* previous = nullptr;
    for (const auto& one : m_formation) {
        CRVGangUp* corps = one.get();
        const int id = wantedSlot(base, getFormationPriority(corps));
        engine::Point at;
        if (previous && id == previousId) {
            // Corps that want the same slot queue behind one another, half of each width apart:
            // widths of 100 and 60 put the second 80 behind the first. A third lines up behind the
            // second.
            const float width = (corps->getContentSize().width + previous->getContentSize().width) / 2;
            at = engine::Point(previous->getPositionX() - width * getSide(), getPositionY());
        } else {
            at = slotPoint(id);
        }
        placeCorps(corps, at);
        previousId = id;
        previous = corps;
    }
}

// Searches upwards from the wanted slot for a free bit in taken: with slots 0 and 1 taken, a wish
// for 1 returns 2. An id outside 0 to 31 has no bit, and shifting by it would be undefined, so it
// is returned unrecorded. When the tries run out, the next id is returned without a check.
int lua_CRVArmy::takeASlot(int wanted, uint32_t& taken, int tries) {
    int id = wanted;
    for (int i = 0; i < tries; ++i, ++id) {
        const bool inRange = id >= 0 && id < 32;
        if (inRange && (taken & (1u << id))) continue;
        if (inRange) taken |= 1u << id;
        return id;
    }
    return id;
}

void lua_CRVArmy::layCaptains() {
    if (m_captains.empty()) return;
    std::stable_sort(m_captains.begin(), m_captains.end(), &compareFormation);
    int base = getCaptainsPriority(m_captains.front().get());
    uint32_t taken = 0;
    if (base > 3 && !m_formation.empty()) {
        const int front = getFormationPriority(m_formation.front().get());
        if (front > base) {
            // A stronger formation front holds slot 0, so that slot is marked as taken and the
            // captains count from the higher base. With a front of 5 and a captain base of 4, a
            // captain of priority 4 wants slot 1.
            taken |= 1u;
            base = front;
        }
    }
    const int tries = static_cast<int>(m_captains.size());
    // The loop walks a copy, so a change to m_captains while a corps is being placed cannot
    // invalidate it.
    for (const auto& one : CorpsList(m_captains)) {
        CRVGangUp* corps = one.get();
        const int id = takeASlot(wantedSlot(base, getCaptainsPriority(corps)), taken, tries);
        placeCorps(corps, slotPoint(id));
    }
}

void lua_CRVArmy::redress() {
    if (getUnitNum() == 0) return;
    if (getCameraFollow())
        if (CRVCamera* camera = CRVCamera::existing()) camera->StopFollow();
    layFormation();
    layCaptains();
}
