/*
 * Keeps m_hatred, the list of units locked on this assassin, in step with what stands near it.
 * Each update queries a box around the host, releases the units no longer in it and then locks new
 * ones up to the limit. An entry pairs a reference with the unit id, because a recycled object can
 * come back as another unit, and isLive compares the ids before an unlock. With no query, no
 * filter or a dead host the pass is skipped and the locks stay.
 */
#include "src/battle/skills/CRVSpriteFightAssasin.h"

#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

using engine::Point;

CRVSpriteFightAssasin::~CRVSpriteFightAssasin() {
    m_hatred.clear();
}

void CRVSpriteFightAssasin::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (item) m_fHatredDistance = item->getFloat("fHatredDistance", 1, 0);
}

void CRVSpriteFightAssasin::update(float dt) {
    CRVSpriteFightHeavy::update(dt);
    checkHatredAround();
}

bool CRVSpriteFightAssasin::isLive(const Locked& entry) {
    return entry.unit && entry.unit->getUnitID() == entry.unitId;
}

bool CRVSpriteFightAssasin::isLocked(const lua_CRVSpriteAI* unit) const {
    return std::any_of(m_hatred.begin(), m_hatred.end(),
                       [unit](const Locked& e) { return e.unit.get() == unit && isLive(e); });
}

bool CRVSpriteFightAssasin::setTargetLockHost(lua_CRVSpriteAI* unit, bool lock) {
    lua_CRVSpriteAI* self = host();
    if (!unit || !self) return false;
    if (!lock) {
        unit->removeTargetSprite(self);
        return true;
    }
    if (unit->getHP() <= 0) return false;
    unit->addTargetSprite(self);
    return true;
}

void CRVSpriteFightAssasin::checkHatredAround() {
    lua_CRVSpriteAI* self = host();
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = getQueryFactor();
    if (!self || self->getHP() < 1 || !query || !filter) return;
    const engine::Size tile = battleTileSize();
    const Point at = self->getPosition();
    // Works on a copy, so the attack's own filter keeps its firstOnly setting.
    QueryFactor all = *filter;
    all.firstOnly = false;
    CRVSpriteTargetList* found = CRVSpriteTargetManager::share()->get();
    engine::RefPtr<CRVSpriteTargetList> keep(found);
    query->querySpriteByPixel(Point(at.x - m_fHatredDistance * tile.width, at.y - 5 * tile.height),
                              Point(at.x + m_fHatredDistance * tile.width, at.y + 5 * tile.height), found,
                              all);
    std::vector<lua_CRVSpriteAI*> seen;
    for (unsigned i = 0; i < found->count(); ++i)
        if (lua_CRVSpriteAI* unit = found->get(i)) seen.push_back(unit);
    if (seen.empty()) {
        clearHatredTargets(true);
        return;
    }
    // Those that left the box (or were recycled) go first.
    std::vector<Locked> kept;
    // An entry whose unit was recycled is dropped without an unlock, since the object now stands
    // for another unit. The survivors keep their order, which the sorted insert below depends on.
    for (Locked& entry : m_hatred) {
        const bool stays =
            isLive(entry) && std::find(seen.begin(), seen.end(), entry.unit.get()) != seen.end();
        if (stays) {
            kept.push_back(std::move(entry));
        } else if (isLive(entry)) {
            setTargetLockHost(entry.unit.get(), false);
        }
    }
    m_hatred = std::move(kept);
    for (lua_CRVSpriteAI* unit : seen) {
        // Units beyond the limit of 64 are passed over, not queued; one still in the box at a
        // later pass gets in once a place is free.
        if (isLocked(unit) || m_hatred.size() >= kHatredLimit) continue;
        if (!setTargetLockHost(unit, true)) continue;
        const Locked entry{engine::RefPtr<lua_CRVSpriteAI>(unit), unit->getUnitID()};
        // Keeps the ids ascending: with 3 and 7 held, 5 goes in before 7.
        auto place = std::upper_bound(m_hatred.begin(), m_hatred.end(), entry.unitId,
                                      [](int64_t id, const Locked& e) { return id < e.unitId; });
        m_hatred.insert(place, entry);
    }
}

void CRVSpriteFightAssasin::clearHatredTargets(bool unlock) {
    std::vector<Locked> gone;
    // Emptied before the unlocking, so that code reached from removeTargetSprite already finds no
    // locks here.
    gone.swap(m_hatred);
    if (!unlock) return;
    for (const Locked& entry : gone)
        if (isLive(entry)) setTargetLockHost(entry.unit.get(), false);
}

void CRVSpriteFightAssasin::reset() {
    CRVSpriteFightHeavy::reset();
    lua_CRVSpriteAI* self = host();
    // A living host outside its wake keeps its locks through a reset.
    if (!self || self->getHP() <= 0 || isWaking()) clearHatredTargets(true);
}

void CRVSpriteFightAssasin::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) clearHatredTargets(false);
    CRVSpriteFightHeavy::onExit();
}
