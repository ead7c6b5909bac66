/*
 * Drives a fanned weapon throw and a knock-up dash. For the throw, checkFightAction fixes the
 * slots, the weapons per slot and the throwing method; onRealFight then queues one timed call per
 * weapon, and thrownWeapon passes each to the chosen method. Two flags, one for throws still due
 * and one for the ended action, decide together when the attack is over. In the dash,
 * checkFightAction opens the obstacle check, updatePosition halts the unit it meets,
 * checkRealTargetFromEye closes the check and picks the targets, and first-section hits start the
 * knock. m_preHalt carries the halted unit between those steps.
 */
#include "src/battle/heroes/CRVSpriteFightIlvessa.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/CRVSpriteFightCharge.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::Point;

namespace {

// A draw of the battle generator as 0 .. 1.
float drawUnit() {
    return static_cast<float>(BF_rand()) / 32767.0f;
}

Point boxCentre(const lua_CRVSpriteAI* unit) {
    return unit->getCollisionPos(0, Point(0.5f, 0.5f), false);
}

} // namespace

// --- where one weapon goes ---

CRVSpriteFightIlvessa::PosInfo*
CRVSpriteFightIlvessa::PosInfo::create(lua_CRVSpriteAI* unit, const Point& point, int slot, int weapon) {
    // The result is autoreleased, so a caller that needs it later must hold a reference, as
    // onRealFight does through the RefPtr in its callback.
    auto* info = new PosInfo();
    info->m_unit = HeldUnit::of(unit);
    info->m_point = point;
    info->m_nSlot = slot;
    info->m_nWeapon = weapon;
    info->autorelease();
    return info;
}

// --- choosing the throw ---

void CRVSpriteFightIlvessa::checkFightAction() {
    CRVSpriteFightHeavy::checkFightAction();
    // An earlier attack's ended action does not end this one.
    m_bActionEnded = false;
    // A limit of 40 gives 32 slots; a limit of 0 gives 5 slots for five targets and 1 for an empty
    // or absent list. The count is thus at least 1, which the divisions below rely on.
    if (m_nTargetLimit >= 1) {
        m_nSlotCount = std::min(m_nTargetLimit, kSlotLimit);
    } else {
        const int targets = m_pTargetList ? static_cast<int>(m_pTargetList->count()) : 0;
        m_nSlotCount = std::clamp(targets, 1, kSlotLimit);
    }
    if (m_nFightAction == kFight) {
        m_thrown = &CRVSpriteFightIlvessa::thrownWeaponFight_1;
        // The bonus is shared among all weapons of the throw: with 3 slots of two weapons each,
        // one weapon carries a sixth of it.
        m_fDamageBonus /= static_cast<float>(2 * m_nSlotCount);
        m_nWeaponsPerSlot = 2;
    } else if (m_nFightAction == kFight2) {
        m_thrown = &CRVSpriteFightIlvessa::thrownWeaponFight_2;
        m_fDamageBonus /= static_cast<float>(m_nSlotCount);
        m_nWeaponsPerSlot = 1;
    }
    // Set before a weapon is queued, so an action that ends early can't end the attack while
    // throws are still due.
    m_bThrowing = true;
}

// --- laying out the throw ---

void CRVSpriteFightIlvessa::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    const float tile = battleTileSize().width;
    Point point = boxCentre(unit);
    // The fallback for a first slot without a target: three tiles ahead of the hero in its attack
    // direction.
    point.x += unit->transNumByAttackDir(3 * tile);
    engine::RefPtr<CRVSpriteTargetList> targets(m_pTargetList);
    struct Placed {
        HeldUnit unit;
        Point point;
    };
    // Each slot records its unit and point here, fallback slots too. With 2 targets and 5 slots,
    // slots 2, 3 and 4 copy entries 0, 1 and 2, and entry 2 is itself a copy of entry 0, so the
    // targets are taken in turn.
    std::vector<Placed> placed;
    int reused = 0;
    std::vector<engine::FiniteTimeAction*> steps;
    engine::WeakRef<CRVSpriteFightIlvessa> self(this);
    for (int slot = 0; slot < m_nSlotCount; ++slot) {
        lua_CRVSpriteAI* slotUnit = nullptr;
        lua_CRVSpriteAI* entry = targets && slot < static_cast<int>(targets->count())
                                     ? targets->get(static_cast<unsigned>(slot))
                                     : nullptr;
        if (entry) {
            slotUnit = entry;
            point = boxCentre(entry);
        } else {
            // An earlier slot's unit and point, taken in order from the first.
            if (slot >= 1) {
                slotUnit = placed[static_cast<size_t>(reused)].unit.get();
                point = placed[static_cast<size_t>(reused)].point;
            }
            // The clamp keeps the index inside the entries recorded so far; with no targets it
            // stays 0 for slot 1, whose only source is slot 0.
            reused = std::min(reused + 1, std::max(static_cast<int>(placed.size()) - 1, 0));
        }
        // Shifts the point by up to 0.05 tiles either way. A copied point already contains its
        // source's shift, so repeated copies drift a little further.
        point.x += tile * (drawUnit() * 0.1f - 0.05f);
        placed.push_back({HeldUnit::of(slotUnit), point});
        for (int weapon = 0; weapon < m_nWeaponsPerSlot; ++weapon) {
            engine::RefPtr<PosInfo> info(PosInfo::create(slotUnit, point, slot, weapon));
            // The callback owns the PosInfo until the sequence is gone, but holds the module only
            // weakly, so a pending throw doesn't keep the module alive.
            steps.push_back(engine::CallFunc::create([self, info] {
                if (auto* fight = self.get()) fight->thrownWeapon(info.get());
            }));
            // A pause of 0.06 to 0.1 follows each weapon, so six weapons take 0.36 to 0.6 in all.
            steps.push_back(engine::DelayTime::create(0.06f + drawUnit() * 0.04f));
        }
    }
    engine::Action* sequence = engine::Sequence::create(steps);
    if (!sequence) return;
    sequence->setTag(kThrowTag);
    runAction(sequence);
}

// --- each throw ---

void CRVSpriteFightIlvessa::thrownWeapon(PosInfo* info) {
    if (!info) {
        const std::string message = std::string("thrownWeapon") + " ! " + "create pos info failed?";
        ENGINE_ASSERT(false, message.c_str());
        return;
    }
    // Whichever comes second, this throw or the end of the action, clears m_bPlayingFightAction.
    // If the action is still running here, endFightActionNotify does it later.
    if (info->getSlot() == m_nSlotCount - 1) {
        m_bThrowing = false;
        if (m_bActionEnded) {
            m_bPlayingFightAction = false;
            m_bActionEnded = false;
        }
    }
    if (m_thrown) (this->*m_thrown)(info);
}

// While throws are due this only notes that the action has ended, and thrownWeapon finishes the
// attack at the last slot.
void CRVSpriteFightIlvessa::endFightActionNotify(int) {
    if (!m_bThrowing) m_bPlayingFightAction = false;
    m_bActionEnded = true;
}

// Takes the weapon made by the base class, then turns it, layers it and sends it to the slot's
// unit, or to the slot's point when that unit is gone.
void CRVSpriteFightIlvessa::thrownWeaponFight_1(PosInfo* info) {
    lua_CRVSpriteAI* weapon = CRVSpriteFightHeavy::fightAttackThrownWeapon();
    lua_CRVSpriteAI* unit = host();
    if (!info || !weapon || !unit) return;
    const int slot = info->getSlot();
    const float middle = static_cast<float>(m_nSlotCount + 1) * 0.5f;
    // With 5 slots the middle is 3, so slot 0 lies 2 steps away and gets a spread of 40, give or
    // take 3. That makes its angle about 130, while slot 4 mirrors it at about 50.
    const float spread =
        (std::floor(std::fabs(static_cast<float>(slot + 1) - middle)) + drawUnit() * 0.3f - 0.15f) * 20;
    // Slots before the middle have a chance of about one in ten to use the low side. The draw is
    // skipped for the other slots, so reordering this test changes how many numbers are taken from
    // the battle generator.
    const bool low = static_cast<float>(slot + 1) >= middle || drawUnit() * 100 < 10;
    const float angle = low ? 10 + spread : 170 - spread;
    weapon->setRotation(info->getWeapon() == 0 ? angle : -angle);
    // Even slots fly behind the hero; odd ones keep the layer they were created with.
    if (slot % 2 == 0) weapon->setZOrder(unit->getZOrder() - 1);
    if (lua_CRVSpriteAI* target = info->getUnit()) {
        const Point destination = target->getPlugInPosition(2, 1);
        weapon->setMoveDestn(target, &destination, nullptr, 0);
        weapon->addTargetSprite(target);
    } else {
        weapon->setMoveDestn(CRVTMXTiledMap::share(), &info->getPoint(), nullptr, 0);
    }
    // Serials run from 1 without gaps across the slots: slot 2 has 5 and 6.
    setWeaponSerialNum(weapon, 2 * slot + info->getWeapon() + 1);
}

// Puts the weapon straight onto the slot's point and sets no destination; the slot's unit is not
// used.
void CRVSpriteFightIlvessa::thrownWeaponFight_2(PosInfo* info) {
    lua_CRVSpriteAI* weapon = CRVSpriteFightHeavy::fightAttackThrownWeapon();
    if (!info || !weapon) return;
    weapon->setPosition(info->getPoint());
    setWeaponSerialNum(weapon, info->getSlot() + 1);
}

void CRVSpriteFightIlvessa::setWeaponSerialNum(lua_CRVSpriteAI* unit, int n) {
    if (!unit || unit->getType() != 4) return;
    if (auto* weapon = dynamic_cast<CRVSpriteWeapon*>(unit)) weapon->setAttackSerial(n);
}

// Stopping the tagged sequence drops the throws still queued. Clearing m_thrown also makes a late
// thrownWeapon call launch nothing.
void CRVSpriteFightIlvessa::reset() {
    CRVSpriteFightHeavy::reset();
    stopActionByTag(kThrowTag);
    m_bThrowing = false;
    m_bActionEnded = false;
    m_thrown = nullptr;
    m_nWeaponsPerSlot = 0;
}

// --- the wake ---

void CRVSpriteFightIlvessaWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightKnockedToAir::setConfig(item);
    m_preImpactRT = item ? item->getPoint("ptPreImpactRT", 1, Point()) : Point();
}

void CRVSpriteFightIlvessaWake::checkFightAction() {
    CRVSpriteFightKnockedToAir::checkFightAction();
    m_bCushion = true;
}

// The target only selects the distance, and the end point is measured from the hero:
// "ptPreImpactRT".x tiles with a target, 3 tiles without one.
Point CRVSpriteFightIlvessaWake::getCatchDestn(lua_CRVSpriteAI* target) {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return Point();
    const float tiles = target ? m_preImpactRT.x : 3;
    Point destination = unit->getPosition();
    destination.x += unit->transNumByAttackDir(tiles * battleTileSize().width);
    return destination;
}

// The dash ends at the first living unit in front; a small one is halted
// at once and becomes the one knocked.
void CRVSpriteFightIlvessaWake::updatePosition() {
    CRVSpriteFightKnockedToAir::updatePosition();
    lua_CRVSpriteAI* unit = host();
    if (!m_bCushion || !unit) return;
    CRVSpriteTargetList* ahead = checkObstacleInCushion(this, kCushion);
    lua_CRVSpriteAI* obstacle = ahead ? ahead->get() : nullptr;
    if (!obstacle) return;
    unit->stopActionByTag(kCatchTag);
    // The dash stops for any obstacle, but once a unit is held no second one is halted.
    if (m_preHalt.isSame()) return;
    if (haltForKnock(obstacle)) {
        setLockTarget(obstacle);
        setPreHaltTarget(obstacle);
    }
}

void CRVSpriteFightIlvessaWake::setPreHaltTarget(lua_CRVSpriteAI* unit) {
    m_preHalt = HeldUnit::of(unit);
}

// A unit halted during the dash becomes the sole target. Otherwise the rectangle of "Area", taken
// in map space, is searched; if the map, query or filter is absent, the list is passed on without
// new units.
void CRVSpriteFightIlvessaWake::checkRealTargetFromEye() {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    if (lua_CRVSpriteAI* halted = m_preHalt.get()) {
        list->add(halted);
    } else if (unit) {
        CRVQueryMap* query = CRVQueryMap::current();
        CRVTMXTiledMap* map = CRVTMXTiledMap::share();
        const QueryFactor* filter = unit->GetEyeInfo();
        if (query && map && filter) {
            const engine::Rect area = unit->getBoneRectInNode("Area", map);
            query->querySpriteByPixel(
                area.origin, Point(area.origin.x + area.size.width, area.origin.y + area.size.height), list,
                *filter);
        }
    }
    setPreTarget(list);
    m_bCushion = false;
}

void CRVSpriteFightIlvessaWake::onRealFight() {
    const bool first = m_nSectionsLeft == m_nSectionCount;
    // The first section uses the targets already chosen; later ones search again only if the list
    // has run empty.
    if (!first && (!m_pTargetList || m_pTargetList->empty())) checkTargetForRealFight();
    CRVSpriteFightKnockedToAir::onRealFight();
}

void CRVSpriteFightIlvessaWake::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // Read before the base call, so the code below judges the section in which the hit began.
    const bool first = m_nSectionsLeft == m_nSectionCount;
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    lua_CRVSpriteAI* unit = host();
    if (!first || !target || !unit) return;
    const bool halted = m_preHalt.isSame() && m_preHalt.get() == target;
    // While a halted unit is held, only that unit is knocked. With none held, each target may be
    // halted on the spot, and clearing m_preHalt below gives the following targets that chance.
    if (halted || (!m_preHalt.isSame() && haltForKnock(target))) {
        setLockTarget(target);
        m_preHalt = HeldUnit();
        hasteVictim(target, kVictimHaste);
        scheduleKnocked(target, true);
    }
    CRVSpriteConfigItem* item = getConfigItem();
    // Granted whether or not the target could be knocked.
    if (item) unit->updateWakeFury(item->getFloat("fAddFury", levelOfHost(), 0), true);
}

void CRVSpriteFightIlvessaWake::interrupt() {
    CRVSpriteFightKnockedToAir::interrupt();
    m_preHalt = HeldUnit();
    m_bCushion = false;
    if (lua_CRVSpriteAI* unit = host()) unit->setFillGap(true);
}

void CRVSpriteFightIlvessaWake::reset() {
    CRVSpriteFightKnockedToAir::reset();
    m_preHalt = HeldUnit();
    m_bCushion = false;
}

void CRVSpriteFightIlvessaWake::onExit() {
    // The held unit is dropped on exit only while m_bIsEnter is false; otherwise it stays held
    // across the exit.
    if (!lua_CRVParallaxNode::m_bIsEnter) m_preHalt = HeldUnit();
    CRVSpriteFightKnockedToAir::onExit();
}
