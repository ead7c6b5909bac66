/*
 * Bounces a weapon unit from target to target by chaining flight actions. The opening hit gathers
 * candidates around the host; from then on goBounce picks one and starts a flight, whose end calls
 * fightTarget, which hits, counts and calls goBounce again. The candidates, the hit counts by unit
 * id, the current target and the damage multiplier are shared by these steps. When the bounces or
 * the candidates run out, fightComplete clears that state, tells the owner and kills the weapon.
 */
#include "src/battle/skills/CRVSpriteFightWeaponBounceHoriz.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/RoundHalfAway.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>
#include <utility>

using engine::Point;

void CRVSpriteFightWeaponBounceHoriz::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_nBounceTimes = item->getInt("nBounceTimes", 1, 10);
    m_nGethitTimes = item->getInt("nGethitTimes", 1, 3);
    m_fCureBonus = item->getFloat("fCureBonus", 1, 0);
    m_bounceRange = item->getPoint("ptBounceRange", 1, Point(1.5f, 1));
    m_fIncrementalBonusPer = item->getFloat("fIncrementalBonusPer", 1, 0);
}

void CRVSpriteFightWeaponBounceHoriz::reset() {
    CRVSpriteFightAI::reset();
    cleanTargetVector();
}

void CRVSpriteFightWeaponBounceHoriz::onExit() {
    CRVSpriteFightAI::onExit();
    // While the battle node's flag is set, leaving the scene keeps the candidates and counts;
    // otherwise they are dropped here.
    if (!lua_CRVParallaxNode::m_bIsEnter) cleanTargetVector();
}

void CRVSpriteFightWeaponBounceHoriz::cleanTargetVector() {
    m_candidates.clear();
    m_hitCounts.clear();
    m_current = HeldUnit();
    m_nBounces = 0;
    m_fMultiplier = 1.0f;
}

int CRVSpriteFightWeaponBounceHoriz::getHitCount(const lua_CRVSpriteAI* unit) const {
    if (!unit) return 0;
    auto it = m_hitCounts.find(unit->getUnitID());
    return it == m_hitCounts.end() ? 0 : it->second;
}

lua_CRVSpriteAI* CRVSpriteFightWeaponBounceHoriz::getCurrentTarget() const {
    return m_current.isSame() ? m_current.unit.get() : nullptr;
}

void CRVSpriteFightWeaponBounceHoriz::removeCandidate(int64_t unitId) {
    m_candidates.erase(std::remove_if(m_candidates.begin(), m_candidates.end(),
                                      [unitId](const HeldUnit& held) { return held.unitId == unitId; }),
                       m_candidates.end());
}

// From the last place down, each place swaps with one at or before it.
void CRVSpriteFightWeaponBounceHoriz::shuffleCandidates() {
    // Draws one number fewer than there are candidates, none for a list of one or zero. Changing
    // the number of draws shifts what later users of the battle generator get.
    for (std::size_t i = m_candidates.size(); i > 1; --i) {
        const std::size_t j = static_cast<std::size_t>(BF_rand()) % i;
        std::swap(m_candidates[i - 1], m_candidates[j]);
    }
}

// The first hit, then the units around the host become the candidates.
void CRVSpriteFightWeaponBounceHoriz::fightAttackHostKen() {
    lua_CRVSpriteAI* unit = host();
    lua_CRVSpriteAI* first = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    if (!unit || !first) return;
    // Keeps the first target alive through its own hit, as its id and pointer are still needed
    // below.
    engine::RefPtr<lua_CRVSpriteAI> keep(first);
    hitWithPlugins(first);
    // Cleared after the opening hit and before anything is recorded, so the bounces start with a
    // multiplier of 1 and the first target at one hit.
    cleanTargetVector();
    m_current = HeldUnit::of(first);
    m_hitCounts[first->getUnitID()] = 1;
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = unit->GetEyeInfo();
    // Without a query map or an eye filter there are no candidates, and goBounce ends the attack
    // at once.
    if (query && filter) {
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        query->querySpriteByPixel(unit->getPosition(), m_bounceRange.x, m_bounceRange.y, list, *filter);
        for (unsigned i = 0; i < list->count(); ++i) {
            lua_CRVSpriteAI* other = list->get(i);
            // The counts double as the set of units already taken, so a unit listed twice becomes
            // a candidate once. The zero entry written below is what marks it.
            if (!other || other == first || other == unit || m_hitCounts.count(other->getUnitID())) continue;
            m_candidates.push_back(HeldUnit::of(other));
            m_hitCounts[other->getUnitID()] = 0;
        }
    }
    shuffleCandidates();
    goBounce();
}

// Has a side effect when it returns false: the unit is dropped for good. A limit of 3 lets a unit
// through at 2 hits and drops it at 3.
bool CRVSpriteFightWeaponBounceHoriz::checkOverLimit(lua_CRVSpriteAI* unit) {
    if (!unit) return false;
    const int64_t id = unit->getUnitID();
    auto it = m_hitCounts.find(id);
    const int hits = it == m_hitCounts.end() ? 0 : it->second;
    if (unit->getHP() > 0 && hits < m_nGethitTimes) return true;
    removeCandidate(id);
    if (it != m_hitCounts.end()) m_hitCounts.erase(it);
    return false;
}

void CRVSpriteFightWeaponBounceHoriz::goBounce() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Every pass that does not start a flight removes a candidate, so the loop ends.
    while (m_nBounces < m_nBounceTimes && !m_candidates.empty()) {
        // A copy, not a reference, because the removals and the push_back below change the vector.
        const HeldUnit next = m_candidates[static_cast<std::size_t>(BF_rand()) % m_candidates.size()];
        if (!next.isSame()) {
            removeCandidate(next.unitId);
            m_hitCounts.erase(next.unitId);
            continue;
        }
        if (!checkOverLimit(next.unit.get())) continue;
        // The unit being left goes back into the pool only after the next one is chosen, so it
        // cannot be hit twice running. With two units A and B, a limit of 3 and A hit first, the
        // order is A, B, A, B, A, B; then A is dropped, the pool is empty and the attack ends
        // after 5 bounces.
        if (m_current.isSame() && m_current.unitId != next.unitId &&
            std::none_of(m_candidates.begin(), m_candidates.end(),
                         [this](const HeldUnit& held) { return held.unitId == m_current.unitId; }))
            m_candidates.push_back(m_current);
        m_current = next;
        CRVTMXTiledMap* map = CRVTMXTiledMap::share();
        lua_CRVSpriteAI* target = next.unit.get();
        // Aims at the node in plug-in slot 2 when the target has one and the map exists, else at
        // the unit's own position.
        const Point point =
            target->getPlugIn(2) && map ? target->getPlugInPositionInNode(2, map) : target->getPosition();
        const Point from = unit->getPosition();
        // Constant speed, so the flight time grows with distance: a tile width of 50 gives 400 per
        // second, and 200 away takes 0.5 seconds after the 0.2 delay.
        const float speed = kSpeed * battleTileSize().width;
        const float distance = std::hypot(point.x - from.x, point.y - from.y);
        // The callback holds a reference to the module, which keeps it alive until the flight
        // ends.
        engine::RefPtr<CRVSpriteFightWeaponBounceHoriz> self(this);
        unit->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.2f), engine::MoveTo::create(speed > 0 ? distance / speed : 0, point),
             engine::CallFunc::create([self] { self->fightTarget(); })}));
        return;
    }
    fightComplete();
}

void CRVSpriteFightWeaponBounceHoriz::fightTarget() {
    if (!host()) return;
    // A copy, so the unit and its id stay valid here even if the hit clears m_current.
    const HeldUnit target = m_current;
    if (target.isSame() && target.unit->getHP() > 0) hitWithPlugins(target.unit.get());
    // Counted even when the target died during the flight and no hit was made, so such flights
    // also use up the bounce limit.
    ++m_nBounces;
    ++m_hitCounts[target.unitId];
    // Takes the unit just visited out of the pool; goBounce returns it when the weapon moves on.
    removeCandidate(target.unitId);
    goBounce();
}

void CRVSpriteFightWeaponBounceHoriz::fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    CRVSpriteFightAI::fillFightParam(target, param);
    lua_CRVSpriteAI* unit = host();
    if (!unit || !target) return;
    // Replaces the attack the base filled in with one worked out from the host's own attack power.
    float low = static_cast<float>(unit->getMinAp());
    float high = static_cast<float>(unit->getMaxAp());
    if (target->getOffensive() == unit->getOffensive()) {
        // Healing is a negative attack: power 100, cure bonus 0.5 and multiplier 1.5 give -75. The
        // default bonus of 0 heals nothing.
        low = -(m_fCureBonus * low) * m_fMultiplier;
        high = -(m_fCureBonus * high) * m_fMultiplier;
        param.m_bAttackDamage = 0;
        param.m_bTreatment = 1;
    } else {
        low *= m_fDamageBonus * m_fMultiplier;
        high *= m_fDamageBonus * m_fMultiplier;
    }
    param.m_nMinAttack = roundHalfAway(low);
    param.m_nMaxAttack = roundHalfAway(high);
}

void CRVSpriteFightWeaponBounceHoriz::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    CRVSpriteFightAI::targetAcceptFight(target, param);
    // Added, not multiplied: an increment of 0.5 takes the multiplier through 1, 1.5 and 2.
    m_fMultiplier += m_fIncrementalBonusPer;
}

void CRVSpriteFightWeaponBounceHoriz::fightComplete() {
    lua_CRVSpriteAI* unit = host();
    // Holds the module through the calls below, since killing the host may release it. The owner
    // is told before the kill, while the weapon still stands.
    engine::RefPtr<CRVSpriteFightWeaponBounceHoriz> keep(this);
    cleanTargetVector();
    if (!unit) return;
    if (lua_CRVSpriteAI* owner = unit->getHost()) owner->notifyWeaponFightFinish();
    unit->kill();
}

// A weapon that flew off the screen ends there, once.
void CRVSpriteFightWeaponBounceHoriz::updatePosition() {
    lua_CRVSpriteAI* unit = host();
    if (!m_bActive || !unit || unit->getHP() <= 0 || unit->getCurrentAction() == 3) return;
    if (unit->isOutOfScreen()) fightComplete();
}
