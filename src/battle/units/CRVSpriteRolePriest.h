#pragma once

#include "src/battle/units/lua_CRVSpriteRole.h"

#include <cstddef>
#include <cstdint>
#include <map>

// The priest soldier: a role whose kind shares, across all its priests,
// how many hits of their bouncing projectiles each unit has taken since
// the kind's corps last woke. Between its recover and its recycling a
// priest watches the corps wakes: the first priest of the waking kind
// empties the counts, the others find them emptied already. The counts are
// kept by unit id (a unit the pool recycles comes back with a new id) and
// go at every battle's start and end.
class CRVSpriteRolePriest : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRolePriest)

    // At most this many units are counted; beyond that the oldest (lowest
    // unit id) goes first.
    static constexpr size_t kMaxCountedTargets = 4096;

    CRVSpriteRolePriest() = default;
    ~CRVSpriteRolePriest() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void recover() override;
    void reset() override;

    // Observers of the corps wakes; the sender is the waking corps' army
    // base type.
    void callCorpsWakeBefore(engine::Object* sender);
    void callCorpsWakeBehind(engine::Object* sender);

    // --- the shared hit counts ---
    // Hits taken by the unit of that id (0 when not counted).
    static int getTargetHits(int64_t unitID);
    static void addTargetHit(int64_t unitID);
    static size_t getCountedTargets() { return g_mTargetHitMap.size(); }
    static bool isTargetMapCleared() { return g_bClearedTargetMap; }
    // Every count and the cleared flag go (per battle).
    static void clearTargetHitMap();

private:
    void stopObserving();
    // The sender is this priest's army base type.
    bool isOwnKind(engine::Object* sender) const;

    static std::map<int64_t, int> g_mTargetHitMap;
    static bool g_bClearedTargetMap;
};
