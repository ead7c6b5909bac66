/*
 * A pooled banner is fetched, fitted to its host and activated; from then on its own brain drives
 * everything through update. The behaviour tree takes it from its born action to standby, and the
 * clock advances only in standby. Pulses shift the defence of the units found on screen and add
 * the shift to a ledger keyed by unit id, and the ending subtracts from each surviving unit what
 * the ledger holds. The host's transformed flag goes up with the banner and comes down when the
 * ledger is settled.
 */
#include "src/battle/heroes/CRVSpriteFightDorvanelWake.h"

#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteBrainNodes.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>

namespace {

constexpr int kActionBorn = 4;
constexpr int kActionStandby = 2;
constexpr int kActionDeath = 3;
// Stands for zero when a stored time is tested, so an effect time still at its reset value of 0
// reads as no effect shown yet.
constexpr float kNoTime = 0.001f;

} // namespace

// --- the wake ---

lua_CRVSpriteAI* CRVSpriteFightDorvanelWake::fightAttackThrownWeapon() {
    lua_CRVSpriteAI* unit = host();
    if (!unit || m_sWeaponName.empty()) return nullptr;
    lua_CRVSpriteAI* banner = CRVSpriteCatch::share()->getWeapon(m_sWeaponName, unit->getLevel(), true);
    if (!banner) return nullptr;
    banner->setScaleX(banner->getScaleX() * lua_RVBattleField::m_fRoleScale);
    banner->setScaleY(banner->getScaleY() * lua_RVBattleField::m_fRoleScale);
    // A host or an across value the banner already carries is kept; only a missing one is filled
    // in from the unit.
    if (!banner->getHost()) banner->setHost(unit);
    banner->setPosition(engine::Point());
    if (banner->getAcross() == 0) banner->setAcross(unit->getAcross());
    // The side is negated for a rebel host, so 1 becomes -1. The brain later compares units with
    // this value to choose between raising and lowering.
    banner->setOffensive(unit->getRebel() ? -unit->getOffensive() : unit->getOffensive());
    banner->turnDirection(unit->getAttackDirection());
    banner->setActive(true);
    // Carried along: at the plug-in point, else on the host itself.
    if (unit->getPlugIn(kCarryPlugIn))
        unit->addChildToPlugIn(kCarryPlugIn, banner);
    else
        unit->addChild(banner);
    if (unit->getRebel()) banner->setRebel(true);
    unit->setTransformed(true);
    return banner;
}

// --- the banner's brain ---

void* CRVSpriteBrainDorvanelWeaponWake::getAgent() const {
    return getUnit();
}

void CRVSpriteBrainDorvanelWeaponWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteBrainSimply::setConfig(item);
    m_nAffectDEFByAPpercent = item ? item->getInt("nAffectDEFByAPpercent", 1, 0) : 0;
}

// Drops the ledger without giving any defence back; that is the work of restoreAllRoleDEF, which
// has to run while the entries still exist.
void CRVSpriteBrainDorvanelWeaponWake::recover() {
    CRVSpriteBrainSimply::recover();
    m_fElapsed = 0;
    m_nPulseCount = 0;
    m_fLastPulse = 0;
    m_fLastEffect = 0;
    m_mapDEF.clear();
}

void CRVSpriteBrainDorvanelWeaponWake::initBehaviorTree() {
    using namespace CRVSpriteBrainNodes;
    setRoot(parallel({forever(priority({initBrainBorn()}))}));
}

// The leading condition asks for a unit not yet born, so the endless loop around this branch does
// not replay the birth once the flag is set. Standby waits for that flag to turn true.
BehaviorTree::BehaviorTreeNode* CRVSpriteBrainDorvanelWeaponWake::initBrainBorn() {
    using namespace CRVSpriteBrainNodes;
    using Unit = lua_CRVSpriteAI;
    auto born = [](Unit* u) { return u->getHasBorn(); };
    return sequence({new BehaviorTree::BoolCondition<Unit>(born, false), action<Unit>(kActionBorn),
                     new BehaviorTree::WaitForSignalFunction<Unit>(born, true),
                     action<Unit>(kActionStandby)});
}

void CRVSpriteBrainDorvanelWeaponWake::update(float dt) {
    CRVSpriteBrainSimply::update(dt);
    lua_CRVSpriteAI* banner = getUnit();
    // Keeps birth time out of the clock, and ends the pulses once the banner has gone into its
    // death action.
    if (!banner || banner->getCurrentAction() != kActionStandby) return;
    lua_CRVSpriteAI* owner = banner->getHost();
    // Tested before the clock moves, so no pulse lands in the frame that finds the host dead.
    if (owner && owner->getHP() <= 0) {
        finish();
        return;
    }
    m_fElapsed += dt;
    // The second test brings the first effect on the first standby frame. With frames of 0.1 s the
    // effects come at about 0.1, 2.5 and 4.9 s.
    if (m_fElapsed - m_fLastEffect >= kEffectInterval || m_fLastEffect < kNoTime) {
        playWakeEffect();
        m_fLastEffect = m_fElapsed;
    }
    // At most one pulse runs per update, and the next interval counts from the actual time: frames
    // of 0.4 s give pulses at 1.2, 2.4 and 3.6 s. A henshin time of 2.5 ends the banner on the
    // third pulse.
    if (m_fElapsed - m_fLastPulse >= kPulseInterval) {
        executeDorvanelWake();
        m_fLastPulse = m_fElapsed;
        ++m_nPulseCount;
        if (static_cast<float>(m_nPulseCount) >= getHenshinTime(owner)) finish();
    }
}

void CRVSpriteBrainDorvanelWeaponWake::finish() {
    restoreAllRoleDEF();
    if (lua_CRVSpriteAI* banner = getUnit()) banner->changeAction(kActionDeath);
}

// Units of both sides on screen around the banner (type mask 3).
CRVSpriteTargetList* CRVSpriteBrainDorvanelWeaponWake::unitsOnScreen(const HeroSite& site) {
    lua_CRVSpriteAI* banner = getUnit();
    QueryFactor filter = heroAllyFilter(banner);
    filter.typeMask = 3;
    return heroQueryFullScreen(banner, &filter, site);
}

void CRVSpriteBrainDorvanelWeaponWake::executeDorvanelWake() {
    lua_CRVSpriteAI* banner = getUnit();
    lua_CRVSpriteAI* owner = banner ? banner->getHost() : nullptr;
    CRVSpriteTargetList* units = unitsOnScreen(VEK2_HERO_SITE);
    if (!owner || !units) return;
    engine::RefPtr<CRVSpriteTargetList> keep(units);
    // The attack range comes from the host's initial record, or from the host itself when it has
    // none. With 100 to 120, a roll of 7 gives a power of 107; at 15 percent that is 16.05,
    // rounded up to 17, so the banner's side gains 17 and the others lose 17. Every unit has its
    // own roll.
    const CRVDataSprite* base = owner->getInitialRecord() ? owner->getInitialRecord() : owner;
    const int span = base->getMaxAp() - base->getMinAp() + 1;
    for (unsigned i = 0; i < units->count(); ++i) {
        lua_CRVSpriteAI* unit = units->get(i);
        if (!unit) continue;
        const int draw = BF_rand();
        // A span of 0 would divide by zero, and a span of -1 can overflow on the smallest int
        // though its remainder is 0, so both are answered without dividing.
        const int roll = span == 0 ? draw : span == -1 ? 0 : draw % span;
        const float power = static_cast<float>(base->getMinAp() + roll);
        const int x =
            static_cast<int>(std::ceil(power * static_cast<float>(m_nAffectDEFByAPpercent) * 0.01f));
        const int amount = unit->getOffensive() == banner->getOffensive() ? x : -x;
        unit->setDp(unit->getDp() + amount);
        // Later pulses add to the same entry: 17, 16 and 18 leave 51 to take back.
        Change& change = m_mapDEF[unit->getUnitID()];
        change.unit = ArmyUnitRef(unit);
        change.amount += amount;
    }
}

void CRVSpriteBrainDorvanelWeaponWake::playWakeEffect() {
    lua_CRVSpriteAI* banner = getUnit();
    CRVSpriteTargetList* units = unitsOnScreen(VEK2_HERO_SITE);
    if (!banner || !units) return;
    engine::RefPtr<CRVSpriteTargetList> keep(units);
    for (unsigned i = 0; i < units->count(); ++i) {
        lua_CRVSpriteAI* unit = units->get(i);
        if (!unit) continue;
        const char* name =
            unit->getOffensive() == banner->getOffensive() ? "Dorvanel_DefendUp" : "Dorvanel_DefendDown";
        heroAddPlugin(name, nullptr, nullptr, unit, {std::nullopt, unit});
    }
    // The time is still unset here during the first show, because update stores it after this
    // call; the host therefore gets this extra effect once.
    if (m_fLastEffect < kNoTime)
        if (lua_CRVSpriteAI* owner = banner->getHost())
            heroAddPlugin("Dorvanel_DefendUp", nullptr, nullptr, owner, {std::nullopt, owner});
}

void CRVSpriteBrainDorvanelWeaponWake::restoreAllRoleDEF() {
    for (auto& [id, change] : m_mapDEF) {
        lua_CRVSpriteAI* unit = change.unit.get();
        // Taking off the total, instead of writing back an old value, preserves defence changes
        // made by others meanwhile. Clearing the map afterwards makes a second call take nothing
        // off twice.
        if (unit && !unit->isDead()) unit->setDp(unit->getDp() - change.amount);
    }
    m_mapDEF.clear();
    lua_CRVSpriteAI* banner = getUnit();
    lua_CRVSpriteAI* owner = banner ? banner->getHost() : nullptr;
    if (owner && !owner->isDead()) owner->setTransformed(false);
}

int CRVSpriteBrainDorvanelWeaponWake::getRecordedChange(const lua_CRVSpriteAI* unit) const {
    if (!unit) return 0;
    auto found = m_mapDEF.find(unit->getUnitID());
    // A matching id is not enough: the entry must still resolve to this same object.
    return found != m_mapDEF.end() && found->second.unit.get() == unit ? found->second.amount : 0;
}
