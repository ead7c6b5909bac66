/*
 * Fires the entries of a weapon table in shuffled order, then a final weapon, and turns the damage
 * dealt into healing energy for the host. checkFightAction sets up the counters and starts
 * listening for hits; attackSuccess stores each matching hit under the host's unit id. The final
 * weapon's own attack module finds the wake through its owner, takes the stored damage and sends
 * it back. An interrupt before the final weapon sends it at once and switches later hits to direct
 * energy. The wake and its weapons' module therefore share the harm map, and whoever empties it
 * must copy the list first.
 */
#include "src/battle/heroes/CRVSpriteFightOmbrechtWake.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/skills/CRVEnergyCreator.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

namespace {

constexpr float kFinalRise = 0.8f; // tile heights above plug-in point 1
constexpr float kTreatTime = 3.0f;

} // namespace

// --- the energy ---

void OmbrechtEnergy::setEnergyAp(lua_CRVSpriteAI* weapon, int value) {
    if (!weapon) return;
    // The draw is mapped to a turn in degrees: 0 gives -360 and 32767 gives 360. Minimum and
    // maximum attack are then set to the same value, so the energy carries exactly the recorded
    // damage.
    weapon->setRotation((static_cast<float>(BF_rand()) / 32767.0f * 2 - 1) * 360);
    weapon->setMinAp(value);
    weapon->setMaxAp(value);
}

void OmbrechtEnergy::setEnergyPos(lua_CRVSpriteAI* weapon, const engine::Point& point) {
    // The point (0, 0) means that no hit position is known, which is the state of m_ptLastHit
    // after a reset; the energy then stays where it was created.
    if (weapon && !(point.x == 0 && point.y == 0)) weapon->setPosition(point);
}

void OmbrechtEnergy::treatBuff(lua_CRVSpriteAI* unit) {
    if (unit) heroAddPlugin("Potion_TreatBuff", nullptr, nullptr, unit, {kTreatTime, unit});
}

// --- the wake ---

CRVSpriteFightOmbrechtWake::CRVSpriteFightOmbrechtWake()
    : m_vecWeapon{{"sWeaponFight", 0.0f},    {"sWeaponFight", 0.1f},   {"sWeaponFight", -0.1f},
                  {"sWeaponFight2", -0.16f}, {"sWeaponFight2", 0.22f}, {"sWeaponFight2", -0.22f},
                  {"sWeaponFight2", 0.16f}} {}

CRVSpriteFightOmbrechtWake::~CRVSpriteFightOmbrechtWake() {
    // The notification center is given a raw this, so the observation has to end before the object
    // does.
    observe(false);
}

CRVSpriteFightOmbrechtWake* CRVSpriteFightOmbrechtWake::of(lua_CRVSpriteAI* host) {
    if (!host) return nullptr;
    // The running fight module is tried first, then the host's child nodes, so the wake is also
    // found while another module is the current one.
    if (auto* wake = dynamic_cast<CRVSpriteFightOmbrechtWake*>(host->getFightModule())) return wake;
    for (engine::Node* child : host->getChildren())
        if (auto* wake = dynamic_cast<CRVSpriteFightOmbrechtWake*>(child)) return wake;
    return nullptr;
}

void CRVSpriteFightOmbrechtWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightMultiBarrel::setConfig(item);
    if (!item) return;
    m_sFinalWeapon = item->getString("sWeaponWake", 1, "");
    m_sEnergy = item->getString("sEnergy", 1, "");
}

std::vector<int>& CRVSpriteFightOmbrechtWake::getHarm(int64_t unitId) {
    // Looking up an unknown id inserts an empty list. The reference points into the map, so
    // clearHarm on the same id makes it invalid.
    return m_mapHarm[unitId];
}

void CRVSpriteFightOmbrechtWake::clearHarm(int64_t unitId) {
    m_mapHarm.erase(unitId);
}

void CRVSpriteFightOmbrechtWake::recordHarm(int64_t unitId, int damage) {
    std::vector<int>& harm = getHarm(unitId);
    if (harm.size() < kMaxRecordedHits) harm.push_back(damage);
}

// Not cached: a unit leaving the battle drops its modules' observers.
void CRVSpriteFightOmbrechtWake::observe(bool on) {
    if (on) {
        CRVNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(CRVSpriteFightOmbrechtWake::attackSuccess),
            notification::AcceptingFightDefensePotion, nullptr);
    } else if (CRVNotificationCenter* center = CRVNotificationCenter::existing()) {
        // Removal does nothing when there is no center, which lets the destructor call this at any
        // time.
        center->removeObserver(this, notification::AcceptingFightDefensePotion);
    }
}

void CRVSpriteFightOmbrechtWake::checkFightAction() {
    lua_CRVSpriteAI* unit = host();
    ENGINE_ASSERT(isWaking(), "ombrecht is not in waking?");
    m_nAttackCount = 0;
    m_nLoopAction = -1;
    m_nEndAction = -1;
    m_nFightAction = 8;
    m_sLoopFrameKey = "fAttackFrameLoopWake";
    // The first entry is drawn below and the others by checkFightLoop, so the count left is one
    // less than the table: seven entries give 6.
    const int remaining = static_cast<int>(m_vecWeapon.size()) - 1;
    ENGINE_ASSERT(remaining >= 0, "checkFightAction ! no weapon entries");
    m_nCombosLeft = remaining;
    m_nComboTotal = std::max(0, remaining);
    checkWakeCutIn();
    checkFightTime();
    m_firedWeapons.clear();
    checkWakeWeapon();
    checkDamageBonus();
    m_fElapsed = 0;
    m_bFinalDue = true;
    m_bFinalFired = false;
    m_bEnergyMode = false;
    m_ptLastHit = engine::Point();
    // Damage left from an earlier wake is dropped before listening starts, or it would be returned
    // with this wake's energy.
    if (unit) clearHarm(unit->getUnitID());
    observe(true);
    if (!unit) return;
    const engine::Point lb(unit->getConfrontDistance().y, 0);
    CRVSpriteTargetList* targets = unit->getTargetFromEyeEnlarge(nullptr, &lb, 0, nullptr);
    const int n = targets ? static_cast<int>(targets->count()) : 0;
    if (n > 0) {
        const int size = static_cast<int>(m_vecWeapon.size());
        // Spreads the weapons over the targets in sight: 7 weapons and 3 targets give a base of 2
        // and a remainder of 1. The base is at least 1, even with more targets than weapons.
        m_nSameTargetBase = std::max(1, size / n);
        m_nSameTargetRemainder = size % n;
    }
}

// The divisor counts the loop weapons and the final one: with seven entries m_nComboTotal is 6, so
// each of the eight gets an eighth of the attack factor.
void CRVSpriteFightOmbrechtWake::checkDamageBonus() {
    CRVSpriteFightMultiBarrel::checkDamageBonus();
    if (lua_CRVSpriteAI* unit = host())
        m_fDamageBonus = unit->getAttackFactor() / static_cast<float>(m_nComboTotal + 2);
}

// The next entry of the shuffled table: its weapon item at the host's
// level, and its equipment.
void CRVSpriteFightOmbrechtWake::checkWakeWeapon() {
    CRVSpriteConfigItem* item = getConfigItem();
    if (m_vecWeapon.empty()) return;
    // m_shuffle carries the state of the draw from call to call, and reset leaves it alone, so a
    // new wake goes on from where the last one stopped.
    m_nCurrent = RVBattleRandom::shared()->ResidueRand(m_shuffle, static_cast<int>(m_vecWeapon.size()));
    const std::string& key = m_vecWeapon[static_cast<size_t>(m_nCurrent)].first;
    m_sWeaponName = item ? item->getString(key, levelOfHost(), "") : std::string();
    ENGINE_ASSERT(!m_sWeaponName.empty(), "");
    checkWeaponEquip(key);
}

bool CRVSpriteFightOmbrechtWake::checkFightLoop() {
    // The next entry is drawn before the base runs its loop step, so the weapon name and height
    // are already those of the coming shot. Each call uses up one draw, whatever the base returns.
    checkWakeWeapon();
    return CRVSpriteFightMultiBarrel::checkFightLoop();
}

float CRVSpriteFightOmbrechtWake::checkWeaponPos() {
    if (m_nCurrent < 0 || static_cast<size_t>(m_nCurrent) >= m_vecWeapon.size()) return 0;
    return m_vecWeapon[static_cast<size_t>(m_nCurrent)].second;
}

void CRVSpriteFightOmbrechtWake::limitSameTarget(lua_CRVSpriteAI* weapon) {
    auto* thrown = dynamic_cast<CRVSpriteWeapon*>(weapon);
    // A base of 0 turns the limit off, and so does a final that is no longer due, which leaves the
    // final weapon unlimited.
    if (!thrown || !m_bFinalDue || m_nSameTargetBase == 0) return;
    // The remainder goes to the last shots: with base 2 and remainder 1, the limit is 3 when no
    // combos are left and 2 before that.
    const int limit = m_nCombosLeft < m_nSameTargetRemainder ? m_nSameTargetBase + 1 : m_nSameTargetBase;
    thrown->limitSameTarget(limit, m_nCombosLeft == 0);
}

lua_CRVSpriteAI* CRVSpriteFightOmbrechtWake::createWeapon(const engine::Point& point,
                                                          CRVSpriteFightParam& param,
                                                          const std::string& name) {
    lua_CRVSpriteAI* weapon = CRVSpriteFightMultiBarrel::createWeapon(point, param, name);
    // Unit ids are kept instead of pointers, so a later lookup never touches a weapon that is
    // gone. A weapon beyond the limit still flies, but its hits are not counted as this wake's.
    if (weapon && m_firedWeapons.size() < kMaxFiredWeapons) m_firedWeapons.push_back(weapon->getUnitID());
    return weapon;
}

bool CRVSpriteFightOmbrechtWake::firedByThisWake(const lua_CRVSpriteAI* weapon) const {
    return weapon && std::find(m_firedWeapons.begin(), m_firedWeapons.end(), weapon->getUnitID()) !=
                         m_firedWeapons.end();
}

void CRVSpriteFightOmbrechtWake::update(float dt) {
    CRVSpriteFightMultiBarrel::update(dt);
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!m_bActive || !m_bFinalDue || !unit || !item) return;
    // The clock is tested before it advances, so the final comes one update after the frame is
    // passed: with a time of 1.0 and steps of 0.4 it reaches 1.2 in the third update and fires in
    // the fourth.
    if (m_fElapsed > unit->getFrameToTime(item->getFloat("fAttackFrameFinal", 1, 0.0f))) {
        // Cleared before the throw, since limitSameTarget reads it while the final weapon is being
        // made.
        m_bFinalDue = false;
        createFinalWeapon();
    }
    m_fElapsed += dt * unit->getAnimationRate();
}

void CRVSpriteFightOmbrechtWake::createFinalWeapon() {
    lua_CRVSpriteAI* unit = host();
    const std::string saved = m_sWeaponName;
    m_sWeaponName = m_sFinalWeapon;
    lua_CRVSpriteAI* weapon = fightAttackThrownWeapon();
    m_sWeaponName = saved;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (weapon && unit && map)
        weapon->setPosition(unit->getPlugInPositionInNode(1, map) +
                            engine::Point(0, kFinalRise * map->getTileSize().height));
    m_bFinalFired = true;
}

void CRVSpriteFightOmbrechtWake::attackSuccess(engine::Object* record) {
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(record);
    lua_CRVSpriteAI* unit = host();
    lua_CRVSpriteAI* attacker = hit ? hit->m_pAttacker : nullptr;
    // The notification covers hits of other units too, so only weapons on the fired list that
    // still belong to this host pass.
    if (!attacker || !unit || !firedByThisWake(attacker) || attacker->getHost() != unit) return;
    if (m_bEnergyMode) {
        if (unit->isDead()) return;
        lua_CRVSpriteAI* energy = CRVEnergyCreator::createEnergyToWeaponHost(this, m_sEnergy);
        OmbrechtEnergy::setEnergyAp(energy, hit->m_nDamage);
        OmbrechtEnergy::setEnergyPos(energy, attacker->getPosition());
        return;
    }
    recordHarm(unit->getUnitID(), hit->m_nDamage);
    m_ptLastHit = attacker->getPosition();
    // The first hit of the final weapon ends the listening. The name alone is not enough, because
    // a loop weapon could carry the same one while the final is still due.
    if (!m_bFinalDue && attacker->getName() == m_sFinalWeapon) observe(false);
}

void CRVSpriteFightOmbrechtWake::returnHarmAsEnergy() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // A copy, because clearHarm erases the stored list. Clearing before sending keeps the same
    // damage from being returned twice.
    const std::vector<int> harm = getHarm(unit->getUnitID());
    clearHarm(unit->getUnitID());
    for (int damage : harm) {
        lua_CRVSpriteAI* energy = CRVEnergyCreator::createEnergyToWeaponHost(this, m_sEnergy);
        OmbrechtEnergy::setEnergyAp(energy, damage);
        OmbrechtEnergy::setEnergyPos(energy, m_ptLastHit);
    }
    if (!harm.empty()) OmbrechtEnergy::treatBuff(unit);
}

void CRVSpriteFightOmbrechtWake::interrupt() {
    CRVSpriteFightMultiBarrel::interrupt();
    // Once the final weapon has been fired, its own hit returns the damage, so nothing is sent
    // here.
    if (!m_bFinalDue || m_bFinalFired) return;
    m_nSameTargetBase = 0;
    m_bEnergyMode = true;
    returnHarmAsEnergy();
}

// The wake's own end keeps the observation: the final weapon's hit and the
// energy of later hits come after it.
void CRVSpriteFightOmbrechtWake::reset() {
    // Read before the base reset, which may change it.
    const bool stopping = m_bStopping;
    CRVSpriteFightMultiBarrel::reset();
    m_fElapsed = 0;
    m_bFinalDue = false;
    m_bFinalFired = false;
    m_nSameTargetBase = 0;
    m_nSameTargetRemainder = 0;
    m_ptLastHit = engine::Point();
    // At the wake's own end the harm, the fired list and the energy mode must outlive the reset,
    // because weapons still in flight need them; any other reset clears them.
    if (stopping) return;
    m_bEnergyMode = false;
    observe(false);
    m_mapHarm.clear();
    m_firedWeapons.clear();
}

void CRVSpriteFightOmbrechtWake::onExit() {
    CRVSpriteFightMultiBarrel::onExit();
    // While m_bIsEnter is set, the recorded damage survives the exit.
    if (!lua_CRVParallaxNode::m_bIsEnter) m_mapHarm.clear();
}

// --- the wake weapon ---

void CRVSpriteFightOmbrechtWeaponWake::onRealFight() {
    CRVSpriteFightPitchdown::onRealFight();
    lua_CRVSpriteAI* weapon = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!weapon || !item) return;
    const std::vector<std::string> once = item->getListString("lsPluginsOnce", 1, {});
    // Only the first plugin of the list is used, and its present scale is multiplied, not
    // replaced.
    if (!once.empty())
        if (Lua_ArmSprite* effect = heroAddPlugin(once.front(), weapon, nullptr, weapon)) {
            const float scale = item->getFloat("fEffectScale", 1, 1.0f);
            effect->setScaleX(effect->getScaleX() * scale);
            effect->setScaleY(effect->getScaleY() * scale);
        }
    lua_CRVSpriteAI* owner = weapon->getHost();
    CRVSpriteFightOmbrechtWake* wake = CRVSpriteFightOmbrechtWake::of(owner);
    if (!owner || owner->isDead() || !wake) return;
    // Copied and cleared first, as in returnHarmAsEnergy, so a second strike of this weapon finds
    // nothing left to send.
    const std::vector<int> harm = wake->getHarm(owner->getUnitID());
    wake->clearHarm(owner->getUnitID());
    const std::string energyName = item->getString("sEnergy", 1, "");
    for (int damage : harm) {
        lua_CRVSpriteAI* energy = CRVEnergyCreator::createEnergyToWeaponHost(this, energyName);
        // No position is set here, so each energy starts where the creator puts it. Its name comes
        // from the weapon's config, not the wake's.
        OmbrechtEnergy::setEnergyAp(energy, damage);
    }
    if (!harm.empty()) OmbrechtEnergy::treatBuff(owner);
}
