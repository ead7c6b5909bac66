/*
 * Collects the units a spatial query finds, then orders, shuffles or reads them. querySprite
 * passes each candidate through isSpriteInQuery, the name filter and a box test before adding it.
 * Sorting by distance goes through the static s_sortParam, which the comparators read: prior
 * settles priority first and distance decides its ties. Each entry owns one reference to its unit,
 * so remove, clean and the destructor release what add or retainFound retained. A pooled list
 * returns to CRVSpriteTargetManager from its own release.
 */
#include "src/battle/units/CRVSpriteTargetList.h"

#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <algorithm>
#include <array>
#include <cmath>

CRVSpriteTargetList::SortParam CRVSpriteTargetList::s_sortParam;

namespace {

constexpr unsigned kInitialCapacity = 8;

unsigned bitOf(int value) {
    // Only the low byte counts, and values from 32 to 255 give no bit, which avoids an undefined
    // shift: 3 gives 8, 40 gives 0 and 259 gives 8 again.
    const int shift = value & 255;
    return shift < 32 ? 1u << shift : 0u;
}

// The priority keys of a unit, higher first: hatred, hero, army mask, NPC
// mask, location mask. Comparing them in order is a strict weak order; a
// unit leading in the army mask goes before one leading only in the NPC
// mask.
std::array<long long, 5> priorityKeys(const lua_CRVSpriteAI* unit) {
    const CRVSpriteTargetList::SortParam& p = CRVSpriteTargetList::sortParam();
    // std::array compares from the front, so the first differing key decides: hatred 5 without a
    // hero beats hatred 4 with one.
    return {unit->getHatred(), p.priorityHero && unit->isHero() ? 1 : 0,
            (bitOf(unit->getArmyBaseType()) & static_cast<unsigned>(p.armyMask)) != 0 ? 1 : 0,
            (bitOf(unit->getNpcType()) & static_cast<unsigned>(p.npcMask)) != 0 ? 1 : 0,
            p.priorityLocationMask != 0 && (unit->getLocation() & p.priorityLocationMask) != 0 ? 1 : 0};
}

float distanceToReference(lua_CRVSpriteAI* unit) {
    const engine::Point p = unit->getCollisionPos(0, engine::Point(0.5f, 0.5f), false);
    const engine::Point& r = CRVSpriteTargetList::sortParam().reference;
    return std::hypot(p.x - r.x, p.y - r.y);
}

bool validPair(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b) {
    const bool ok = a && b;
    ENGINE_ASSERT(ok, "sorts ! obj in target list should be valid");
    return ok;
}

} // namespace

CRVSpriteTargetList::~CRVSpriteTargetList() {
    for (Entry& e : m_entries)
        e.unit->release();
}

CRVSpriteTargetList* CRVSpriteTargetList::create() {
    auto* list = new CRVSpriteTargetList();
    list->m_entries.reserve(kInitialCapacity);
    list->autorelease();
    return list;
}

void CRVSpriteTargetList::add(lua_CRVSpriteAI* unit) {
    if (!unit) return;
    unit->retain();
    m_entries.push_back({unit, unit->getUnitID()});
}

void CRVSpriteTargetList::add(const CRVSpriteTargetList* other) {
    // Adding a list to itself could run without end, as count() grows with each unit added.
    if (!other || other == this) return;
    for (unsigned i = 0; i < other->count(); ++i)
        if (lua_CRVSpriteAI* unit = other->get(i)) add(unit);
}

void CRVSpriteTargetList::remove(lua_CRVSpriteAI* unit) {
    if (!unit) return;
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [unit](const Entry& e) { return e.unit == unit; });
    if (it == m_entries.end()) return;
    m_entries.erase(it);
    unit->release();
}

lua_CRVSpriteAI* CRVSpriteTargetList::get(unsigned i) const {
    if (i >= m_entries.size()) return nullptr;
    const Entry& e = m_entries[i];
    return e.unit->getUnitID() == e.id ? e.unit : nullptr;
}

lua_CRVSpriteAI* CRVSpriteTargetList::get() const {
    for (unsigned i = 0; i < count(); ++i) {
        lua_CRVSpriteAI* unit = get(i);
        if (unit && unit->getHP() > 0) return unit;
    }
    return nullptr;
}

bool CRVSpriteTargetList::containsSprite(const lua_CRVSpriteAI* unit) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [unit](const Entry& e) { return e.unit == unit; });
}

// The storage stays for the next use: lists are cleaned after every query.
void CRVSpriteTargetList::clean() {
    // Entries are moved out first, so code run by a release finds this list already empty; the
    // emptied vector is swapped back only if nothing was added meanwhile.
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (Entry& e : entries)
        e.unit->release();
    entries.clear();
    if (m_entries.empty()) m_entries.swap(entries);
}

void CRVSpriteTargetList::sorts(Comparator comparator) {
    if (m_entries.empty() || !comparator) return;
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [comparator](const Entry& a, const Entry& b) { return comparator(a.unit, b.unit); });
}

void CRVSpriteTargetList::sortFromNearToFar(const SortParam& param) {
    // The comparators are plain function pointers and carry no data, so the parameters must be in
    // the static before sorts runs.
    s_sortParam = param;
    sorts(&nearToFar);
}

void CRVSpriteTargetList::sortFromFarToNear(const SortParam& param) {
    s_sortParam = param;
    sorts(&farToNear);
}

void CRVSpriteTargetList::sortRandom() {
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        // With 4 entries the draws are taken modulo 4, 3, 2 and 1; the last changes nothing but
        // still advances the generator.
        const size_t j = i + static_cast<size_t>(BF_rand()) % (n - i);
        std::swap(m_entries[i], m_entries[j]);
    }
}

lua_CRVSpriteAI* CRVSpriteTargetList::prior(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b) {
    if (!a || !b) return nullptr;
    const auto ka = priorityKeys(a);
    const auto kb = priorityKeys(b);
    if (ka == kb) return nullptr;
    return ka > kb ? a : b;
}

bool CRVSpriteTargetList::nearToFar(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b) {
    if (!validPair(a, b)) return false;
    if (lua_CRVSpriteAI* p = prior(a, b)) return p == a;
    return distanceToReference(a) < distanceToReference(b);
}

bool CRVSpriteTargetList::farToNear(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b) {
    if (!validPair(a, b)) return false;
    if (lua_CRVSpriteAI* p = prior(a, b)) return p == a;
    return distanceToReference(a) > distanceToReference(b);
}

bool CRVSpriteTargetList::isSpriteInQuery(lua_CRVSpriteAI* unit, const QueryFactor& filter) {
    // A zero layer mask rejects every unit, while a zero location or press mask sets no limit.
    return unit && unit != filter.excluded && unit->getHasBorn() && unit->getDetectable() &&
           unit->getActive() && unit->getHP() > 0 && (unit->getLayer_BT() & filter.layerMask) != 0 &&
           checkTypeMark(unit->getType(), unit->getOffensive(), filter) &&
           (filter.locationMask == 0 || (unit->getLocation() & filter.locationMask) != 0) &&
           (filter.pressMask == 0 || (unit->getClosePressing() & filter.pressMask) != 0);
}

bool CRVSpriteTargetList::querySprite(lua_CRVSpriteAI* unit, const engine::Rect& rect,
                                      CRVSpriteTargetList* list, const QueryFactor& filter) {
    if (!unit || !list || list->containsSprite(unit)) return true;
    // A property stands for its host: the filters and boxes below are the host's, which may be in
    // the list already through another property.
    if (unit->isProperty()) {
        unit = unit->getHost();
        if (!unit || list->containsSprite(unit)) return true;
    }
    if (!isSpriteInQuery(unit, filter)) return true;
    const std::vector<std::string>& names = filter.excludedNames;
    if (std::find(names.begin(), names.end(), unit->getName()) != names.end()) return true;
    for (int i = 0; i < unit->getCollisionBoxCount(); ++i) {
        if (!unit->getCollisionAABB(i).intersectsRect(rect)) continue;
        list->add(unit);
        return !filter.firstOnly;
    }
    return true;
}

// The index must be the count before the walk, since earlier entries already hold their reference.
// Call it once, before anything that releases entries, or the counts no longer balance.
void CRVSpriteTargetList::retainFound(unsigned first) {
    for (size_t i = first; i < m_entries.size(); ++i)
        m_entries[i].unit->retain();
}

void CRVSpriteTargetList::release() {
    // A count of 2 means the caller and the pool's used map. The caller's reference goes first,
    // leaving 1 for giveBack to move from the used map to the idle queue.
    if (m_bPooled && retainCount() == 2) {
        engine::Object::release();
        CRVSpriteTargetManager::share()->giveBack(this);
        return;
    }
    engine::Object::release();
}
