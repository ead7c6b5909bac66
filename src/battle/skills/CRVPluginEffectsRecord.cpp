// The effects on a unit's record: resistances, wake, attack and defence
// numbers, speeds and the percent changes taken on the base record.
#include "src/battle/skills/CRVPluginEffects.h"

#include "src/battle/units/RoundHalfAway.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

// Both values are shared by all units and plugins. The context is ignored when they are written,
// so the last writer wins, and the value stays until resetStoredValues.
int CRVPluginEffects::s_nAddHarmPercent = 0;
int CRVPluginEffects::s_nActionCondition = 0;

namespace {

// The record percent effects are taken on: the one kept when the unit was
// configured, else (a unit never configured from the server) its own.
const CRVDataSprite& baseOf(const lua_CRVSpriteAI& unit) {
    // A unit can stand in for its own base because it is itself a CRVDataSprite. Percent changes
    // then do build on each other. With a base attack of 100, +0.25 and then -0.25 gives 125 and
    // back to 100; without a base record the second step takes a quarter of 125 instead.
    const CRVDataSprite* base = unit.getInitialRecord();
    return base ? *base : unit;
}

// Minimum and maximum attack each change by the share of their base values.
void changeAp(lua_CRVSpriteAI* unit, float share) {
    if (!unit) return;
    const CRVDataSprite& base = baseOf(*unit);
    // The share is a fraction, not a number of percent: with base values 100 and 140, a share of
    // 0.25 adds 25 and 35. Both amounts are worked out before either setter runs, because base may
    // be the very unit being changed.
    const int minAp = roundHalfAway(base.getMinAp() * share);
    const int maxAp = roundHalfAway(base.getMaxAp() * share);
    unit->setMinAp(unit->getMinAp() + minAp);
    unit->setMaxAp(unit->getMaxAp() + maxAp);
}

// The null test sits here, as in changeAp, so the callers pass the target on unchecked.
void changeDp(lua_CRVSpriteAI* unit, float share) {
    if (unit) unit->setDp(unit->getDp() + roundHalfAway(baseOf(*unit).getDp() * share));
}

} // namespace

// --- preconditions ---

bool CRVPluginEffects::npcSizeDiffers(const CRVPluginEffectContext& c, int size) {
    // Without a target the answer is false, so a missing target does not stop the run.
    return c.target && c.target->getNpcSize() != size;
}

bool CRVPluginEffects::closePressingDiffers(const CRVPluginEffectContext& c, int mode) {
    // As with the size check, false also covers the case of no target.
    return c.target && c.target->getClosePressing() != mode;
}

// --- wake and resistances ---

void CRVPluginEffects::enableWake(const CRVPluginEffectContext& c, bool enable) {
    if (c.target) c.target->setWakeEnabled(enable);
}

void CRVPluginEffects::setFireResistence(const CRVPluginEffectContext& c, int value) {
    if (c.target) c.target->setFireResistence(value);
}

void CRVPluginEffects::setIceResistence(const CRVPluginEffectContext& c, int value) {
    if (c.target) c.target->setIceResistence(value);
}

void CRVPluginEffects::setThunderResistence(const CRVPluginEffectContext& c, int value) {
    if (c.target) c.target->setThunderResistence(value);
}

void CRVPluginEffects::addResistenceBits(const CRVPluginEffectContext& c, uint32_t bits) {
    // Bits are only switched on: 5 with 2 added gives 7, and adding 2 again still gives 7. No
    // count is kept of how many plugins asked for a bit.
    if (c.target) c.target->setResistanceBits(c.target->getResistanceBits() | bits);
}

void CRVPluginEffects::setResistenceStatus(const CRVPluginEffectContext& c, int kind) {
    // The sign picks the direction, so 0 could mean neither and is dropped. A kind of -3 takes
    // back resistance 3.
    if (!c.target || kind == 0) return;
    if (kind > 0)
        c.target->addResistenceStatus(kind);
    else
        c.target->removeResistenceStatus(-kind);
}

void CRVPluginEffects::resistenceRepelAndJacked(const CRVPluginEffectContext& c, bool resist) {
    if (c.target) c.target->resistenceRepelAndJacked(resist);
}

// --- attack and defence numbers ---

void CRVPluginEffects::addCriticalOdds(const CRVPluginEffectContext& c, int odds) {
    // Added to the unit's present value, so several plugins pile up, and a plugin takes its share
    // back by passing the same amount with the opposite sign.
    if (c.target) c.target->setCriticalStrike(c.target->getCriticalStrike() + odds);
}

void CRVPluginEffects::addAttackInterval(const CRVPluginEffectContext& c, float seconds) {
    if (c.target) c.target->setAttackInterval(c.target->getAttackInterval() + seconds);
}

void CRVPluginEffects::setIgnoreDefence(const CRVPluginEffectContext& c, int value) {
    // This overwrites instead of adding: the last plugin to set it wins, and the earlier value is
    // not kept for a later restore.
    if (c.target) c.target->setIgnoreDefence(value);
}

void CRVPluginEffects::addTreatBonus(const CRVPluginEffectContext& c, float bonus) {
    if (c.target) c.target->setTreatBonus(c.target->getTreatBonus() + bonus);
}

void CRVPluginEffects::addDriveWakeBits(const CRVPluginEffectContext& c, uint32_t bits) {
    // The cast keeps the OR in int, the type the setter is handed. As with the resistance bits, a
    // bit already set is left as it is.
    if (c.target) c.target->setWakeDriveBits(c.target->getWakeDriveBits() | static_cast<int>(bits));
}

void CRVPluginEffects::setBlockOdds(const CRVPluginEffectContext& c, int odds) {
    if (c.target) c.target->setBlockOdds(odds);
}

void CRVPluginEffects::setBlockRates(const CRVPluginEffectContext& c, float rates) {
    if (c.target) c.target->setBlockRates(rates);
}

void CRVPluginEffects::addActionSpeed(const CRVPluginEffectContext& c, float factor) {
    // Factors are summed, not multiplied: two effects of 0.5 on a factor of 1.0 give 2.0, not
    // 2.25.
    if (c.target) c.target->setActionRateFactor(c.target->getActionRateFactor() + factor);
}

void CRVPluginEffects::addMoveSpeed(const CRVPluginEffectContext& c, float factor) {
    if (c.target) c.target->setMoveSpeedFactor(c.target->getMoveSpeedFactor() + factor);
}

void CRVPluginEffects::setAcceptBonus(const CRVPluginEffectContext& c, float bonus) {
    if (c.target) c.target->setAcceptBonus(bonus);
}

void CRVPluginEffects::addAwakenPercent(const CRVPluginEffectContext& c, int percent) {
    // Plain points on the unit's own value, without the base record: 20 and a percent of 10 give
    // 30, not 22.
    if (c.target) c.target->setAwakenPercent(c.target->getAwakenPercent() + percent);
}

void CRVPluginEffects::subAwakenPercent(const CRVPluginEffectContext& c, int percent) {
    if (c.target) c.target->setAwakenPercent(c.target->getAwakenPercent() - percent);
}

void CRVPluginEffects::addDefPercent(const CRVPluginEffectContext& c, float percent) {
    changeDp(c.target, percent);
}

void CRVPluginEffects::subDefPercent(const CRVPluginEffectContext& c, float percent) {
    // The same path as addDefPercent with the share negated, so an equal add and sub are both
    // measured on the same base value as long as that base is unchanged.
    changeDp(c.target, -percent);
}

void CRVPluginEffects::addApPercent(const CRVPluginEffectContext& c, float percent) {
    changeAp(c.target, percent);
}

void CRVPluginEffects::subApPercent(const CRVPluginEffectContext& c, float percent) {
    changeAp(c.target, -percent);
}

void CRVPluginEffects::addOrgHpPercent(const CRVPluginEffectContext& c, float percent) {
    if (!c.target) return;
    CRVDataSprite* base = c.target->getInitialRecord();
    // The amount is fixed before the base is raised, so that both HP values get the same number.
    // With a base of 1000, a current HP of 400 and 0.5, d is 500, giving 1500 and 900. Because the
    // base itself moves, the same call again takes 750. Without a base record the share is taken
    // on the current HP.
    const int d = roundHalfAway((base ? base->getHP() : c.target->getHP()) * percent);
    if (base) base->setHP(base->getHP() + d);
    c.target->setHP(c.target->getHP() + d);
}

void CRVPluginEffects::storeAddHarmPercent(const CRVPluginEffectContext&, int percent) {
    s_nAddHarmPercent = percent;
}

void CRVPluginEffects::storeActionCondition(const CRVPluginEffectContext&, int condition) {
    s_nActionCondition = condition;
}

// Statics live as long as the program, so without this call the values of one battle would still
// be there in the next.
void CRVPluginEffects::resetStoredValues() {
    s_nAddHarmPercent = 0;
    s_nActionCondition = 0;
}
