#pragma once

#include "src/battle/units/QueryFactor.h"

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

#include <cstdint>
#include <vector>

class lua_CRVSpriteAI;

// A list of units found by a query, each kept with the unit id it had when
// it was added: a unit the pool has recycled since reads as null. Ids move
// with their units when the list is sorted or shuffled, so a recycled entry
// stays stale. Lists normally come from the pool (CRVSpriteTargetManager)
// and go back to it when their last holder lets go.
class CRVSpriteTargetList : public engine::Object {
public:
    // What the distance comparators read.
    struct SortParam {
        engine::Point reference; // map pixels
        bool priorityHero = false;
        int priorityLocationMask = 0;
        int armyMask = 0;
        int npcMask = 0;
    };
    using Comparator = bool (*)(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b);

    ~CRVSpriteTargetList() override;

    // A new autoreleased list, not pooled.
    static CRVSpriteTargetList* create();

    // Null is ignored.
    void add(lua_CRVSpriteAI* unit);
    // The entries of the other list that are still live.
    void add(const CRVSpriteTargetList* other);
    void remove(lua_CRVSpriteAI* unit);
    // Entries, stale ones included.
    unsigned count() const { return static_cast<unsigned>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    // The unit at i while it is still the unit that was added, else null.
    lua_CRVSpriteAI* get(unsigned i) const;
    // The first live entry with HP above 0, or null.
    lua_CRVSpriteAI* get() const;
    bool containsSprite(const lua_CRVSpriteAI* unit) const;
    void clean();

    // Stable sorts by a strict weak order, keeping each id with its unit.
    void sorts(Comparator comparator);
    void sortFromNearToFar(const SortParam& param);
    void sortFromFarToNear(const SortParam& param);
    // Fisher-Yates by the battle generator: one draw per entry.
    void sortRandom();

    static SortParam& sortParam() { return s_sortParam; }
    static bool nearToFar(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b);
    static bool farToNear(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b);
    // The unit that goes first by hatred, hero, army, NPC and location
    // priorities, or null when they tie.
    static lua_CRVSpriteAI* prior(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b);

    // --- the filter stages of a query ---
    static bool isSpriteInQuery(lua_CRVSpriteAI* unit, const QueryFactor& filter);
    static bool checkTypeMark(int type, int side, const QueryFactor& filter) {
        if (side == filter.side) return (type & filter.typeMask) != 0;
        if ((type & 1) && (filter.typeMask & 2)) return true;
        return (type & 4) && (filter.typeMask & 8);
    }
    // Adds the unit when it passes and one of its boxes meets the rect;
    // answers whether the tree walk goes on.
    static bool querySprite(lua_CRVSpriteAI* unit, const engine::Rect& rect, CRVSpriteTargetList* list,
                            const QueryFactor& filter);
    // Appends a unit a query found, with the id its proxy's record holds,
    // not yet retained: the query retains what it found once its walk is
    // over (retainFound), so that the units' memory is fetched meanwhile.
    void addFound(lua_CRVSpriteAI* unit, int64_t id) {
        __builtin_prefetch(unit, 1);
        m_entries.push_back({unit, id});
    }
    // Retains the units of the entries from index first on, which the
    // query added by addFound.
    void retainFound(unsigned first);

    // A pooled list whose only other holder is the pool goes back to it.
    void release() override;
    bool isPooled() const { return m_bPooled; }
    void setPooled(bool pooled) { m_bPooled = pooled; }

private:
    struct Entry {
        lua_CRVSpriteAI* unit; // retained
        int64_t id;
    };

    std::vector<Entry> m_entries;
    bool m_bPooled = false;
    static SortParam s_sortParam;
};
