/*
 * Carries a unit's attack from the choice of an action to its hits. checkFightAction picks the
 * action and derives frame time, weapon, sections and damage factor from it. Targets found by the
 * eye wait in a pre-target list, become the main target, and onRealFight then strikes by attack
 * type. List and area attacks meet in fightAttackList, which passes the units it does not skip to
 * attackTargetDefault; a thrown weapon takes the damage factor with it instead. Sections count
 * down in m_nSectionsLeft, and the cooldown is measured from m_fLastFightTime.
 */
#include "src/battle/skills/CRVSpriteFight.h"

#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/CRVHitManager.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVDataPlug.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/RoundHalfAway.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

using engine::Point;

namespace {

// Stands for "has not fought yet": the clock minus this is larger than any usual interval, so the
// first attack needs no cooldown.
constexpr float kLowestTime = -3.4028235e38f;
constexpr float kEpsilon = 1.1920929e-7f;

} // namespace

CRVSpriteFight::CRVSpriteFight() : m_fLastFightTime(kLowestTime) {}

CRVSpriteFight::~CRVSpriteFight() {
    // setPreTarget retains the list by hand, so the reference still held is given up here.
    if (m_pPreTarget) m_pPreTarget->release();
}

// --- set-up and life cycle ---

void CRVSpriteFight::init(Lua_ArmSprite* host) {
    m_pHostRole = dynamic_cast<lua_CRVSpriteRole*>(host);
    CRVSpriteModule::init(host);
}

int CRVSpriteFight::levelOfHost() const {
    lua_CRVSpriteAI* unit = host();
    return unit ? unit->getLevel() : 1;
}

void CRVSpriteFight::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteModule::setConfig(item);
    m_fLastFightTime = kLowestTime;
    lua_CRVSpriteAI* unit = host();
    if (unit) {
        const std::string& custom = unit->getCustomArm();
        // A custom arm name goes before the unit's own name when the hit entry is looked up.
        m_pHitEntry = CRVHitManager::share()->getArmKitMaterial(custom.empty() ? unit->getName() : custom);
    }
    if (!item) return;
    const int level = levelOfHost();
    m_fCooldownBonus = item->getFloat("fAttackCDBonus", level, 1.0f);
    m_nAttackType = item->getInt("nAttackType", level, 1);
    m_sWeaponName = item->getString("sWeaponFight", level, "");
    // A configured weapon makes this a thrown attack whatever nAttackType says. It has to be
    // settled before the target limit below, whose default depends on the type.
    if (!m_sWeaponName.empty()) m_nAttackType = 5;
    m_expandLB = item->getPoint("ptAttackExpandUnitLB", level, Point());
    // Without its own value the upper corner is the lower one mirrored through the centre: (-2,
    // -1) gives (2, 1).
    m_expandRT = item->getPoint("ptAttackExpandUnitRT", level, Point(-m_expandLB.x, -m_expandLB.y));
    // By default type 1 hits one target and the other types have no limit, written as -1.
    m_nTargetLimit = item->getInt("nAttackTargetLimit", level, m_nAttackType == 1 ? 1 : -1);
    m_nSectionCount = item->getInt("nAttackSectionLimit", level, 1);
    m_nSectionsLeft = m_nSectionCount;
    m_bSectionReorientation = item->getBool("bAttackSectionReorientation", level, false);
    m_nSortMode = item->getInt("nSortTargets", 1, 1);
    m_nPriorityLocation = item->getInt("nPriorityLocation", 1, -1);
    m_bPriorityHero = item->getBool("bPriorityHero", 1, false);
    m_bAlwaysDetection = item->getBool("bAlwaysDetection", 1, false);
}

void CRVSpriteFight::recover() {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    const int level = levelOfHost();
    // setDirection mirrors these corners in place, so the configured values have to be read again
    // to undo it.
    m_expandLB = item->getPoint("ptAttackExpandUnitLB", level, Point());
    m_expandRT = item->getPoint("ptAttackExpandUnitRT", level, Point(-m_expandLB.x, -m_expandLB.y));
}

// A stop keeps the cooldown clock, the fight action and the hit set.
void CRVSpriteFight::reset() {
    if (!m_bStopping) {
        CRVSpriteModule::reset();
        m_fLastFightTime = kLowestTime;
        m_nFightAction = -1;
        m_fAttackFrameTime = 0;
        cleanHasBeenAttack();
    }
    m_nSectionsLeft = 0;
    m_bCritical = false;
    m_newTargetPos = Point();
    m_bFighting = false;
    m_bPlayingFightAction = false;
    setTargetNull();
    freePreTarget();
}

void CRVSpriteFight::stop() {
    // The flag holds only for this one call; left set, it would turn later resets into stops too.
    m_bStopping = true;
    reset();
    m_bStopping = false;
}

void CRVSpriteFight::setTargetNull() {
    CRVSpriteModule::setTargetNull();
    // The next damaging hit counts as the first again, so attackNotify will call attackVisit once
    // more.
    m_nHitCounter = 0;
}

// Turning mirrors the area of area attacks.
void CRVSpriteFight::setDirection(int direction) {
    if (direction != m_nDirection) {
        // The sides swap and change sign: -1 and 3 become -3 and 1. Setting the same direction
        // again changes nothing, so repeated calls do not mirror twice.
        const float lb = m_expandLB.x;
        m_expandLB.x = -m_expandRT.x;
        m_expandRT.x = -lb;
    }
    CRVSpriteModule::setDirection(direction);
}

void CRVSpriteFight::onExit() {
    CRVSpriteModule::onExit();
    // While m_bIsEnter is set, leaving keeps the pre-target list and the hit set.
    if (!lua_CRVParallaxNode::m_bIsEnter) {
        freePreTarget();
        cleanHasBeenAttack();
    }
}

bool CRVSpriteFight::isCooldown() {
    lua_CRVSpriteAI* unit = host();
    const float interval = unit ? unit->getAttackInterval() : 0;
    // True means the wait is over and the unit may attack. An interval of 2 with a bonus of 0.5 is
    // over once more than 1 has passed since the last fight.
    return m_fClock - m_fLastFightTime > interval * m_fCooldownBonus;
}

// --- the host's state ---

bool CRVSpriteFight::isWaking() const {
    lua_CRVSpriteAI* unit = host();
    return unit && unit->getWakeState() == 2;
}

bool CRVSpriteFight::isCritical() const {
    lua_CRVSpriteAI* unit = host();
    // Reads the unit's wake state and is separate from m_bCritical, which is the roll of
    // checkCritical.
    return unit && (unit->getWakeState() == 1 || unit->getWakeState() == -1);
}

bool CRVSpriteFight::isLastWakeAttack() const {
    lua_CRVSpriteAI* unit = host();
    return unit && unit->getWakeAttackCount() == 1;
}

bool CRVSpriteFight::isEnableOtherActions(lua_CRVSpriteAI* unit) const {
    return unit && unit->getHP() > 0 && !unit->hasStatus(23) && unit->getWakeState() != 2;
}

float CRVSpriteFight::getDirectionPhasor() const {
    lua_CRVSpriteAI* unit = host();
    return unit && unit->isFaceToDirection(-1) ? -1.0f : 1.0f;
}

std::string CRVSpriteFight::getFightActionName() const {
    return CRVActionEvent::share()->get(m_nFightAction);
}

// --- choosing the action ---

void CRVSpriteFight::checkFightAction() {
    // Hits report this count as their section index, so it starts at 0 for each chosen action.
    m_nAttackCount = 0;
    m_nFightAction = -1;
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Waking goes before critical; a unit in neither state leaves the action at -1 and gets a
    // random one below.
    if (isWaking()) {
        m_nFightAction = 8;
        checkWakeCutIn();
    } else if (isCritical()) {
        m_nFightAction = 7;
    }
    // Also catches a wake or critical action the unit cannot play. The wake cut-in has already
    // been asked for by then.
    if (m_nFightAction < 0 || !unit->isActionValid(m_nFightAction)) {
        int index = 0;
        m_nFightAction = unit->getRandActionByCount(1, index);
    }
    // These three build their configuration keys from the action's name, so the action must be
    // final before they run.
    checkFightTime();
    checkWeapon();
    checkDamageBonus();
}

void CRVSpriteFight::checkFightTime() {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    if (!item || !unit) return;
    const int level = levelOfHost();
    // -1 marks a value as not configured. The wake or critical frame is tried first, then the
    // frame of the action by name, and last 0, with which checkTargetForRealFight does no new
    // search.
    float frames = -1;
    if (isWaking())
        frames = item->getFloat("fAttackFrameWake", level, -1);
    else if (isCritical())
        frames = item->getFloat("fAttackFrameCritical", level, -1);
    if (frames < 0) frames = item->getFloat("fAttackFrame" + getFightActionName(), level, 0);
    m_fAttackFrameTime = unit->getFrameToTime(frames);
}

void CRVSpriteFight::checkWeapon() {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    const int level = levelOfHost();
    const std::string key = "sWeapon" + getFightActionName();
    m_sWeaponName = item->getString(key, level, "");
    // The weapon of the action comes first, then the general one; an entry in the unit's own table
    // for the action's key overrides both.
    if (m_sWeaponName.empty()) m_sWeaponName = item->getString("sWeaponFight", level, "");
    checkWeaponEquip(key);
}

void CRVSpriteFight::checkWeaponEquip(const std::string& key) {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    const auto& table = unit->getThrowCallback();
    auto it = table.find(key);
    if (it != table.end()) m_sWeaponName = it->second;
}

void CRVSpriteFight::checkDamageBonus() {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    if (!item || !unit) return;
    const int level = levelOfHost();
    const std::string action = getFightActionName();
    m_nSectionCount = item->getInt("nAttackSectionLimit" + action, level, 0);
    // Zero sections for the action means no value of its own, so the general limit applies.
    if (m_nSectionCount == 0) m_nSectionCount = item->getInt("nAttackSectionLimit", level, 1);
    // The default of -1 lets a configured interval of 0 stand as a real value instead of falling
    // back to the general one.
    const float frames = item->getFloat("fAttackSectionInterval" + action, level, -1);
    m_fSectionInterval =
        unit->getFrameToTime(frames >= 0 ? frames : item->getFloat("fAttackSectionInterval", level, 0));
    // When shared, the factor is split over the sections: 1.5 over 3 sections gives 0.5 each.
    // Unshared, each section uses the full 1.5. The test for a positive count keeps the division
    // from meeting zero.
    m_fDamageBonus = unit->getAttackFactor();
    if (item->getBool("bShareDamageBonus", 1, true) && m_nSectionCount > 0)
        m_fDamageBonus /= static_cast<float>(m_nSectionCount);
    m_nSectionsLeft = m_nSectionCount;
}

void CRVSpriteFight::changeFightAction() {
    if (lua_CRVSpriteAI* unit = host()) unit->changeAction_BT(m_nFightAction);
}

void CRVSpriteFight::changeSpriteAction(int action) {
    lua_CRVSpriteAI* unit = host();
    // An action the unit cannot play, or a missing unit, falls back to action 1.
    m_nFightAction = unit && unit->isActionValid(action) ? action : 1;
    changeFightAction();
}

void CRVSpriteFight::endFightActionNotify(int) {
    m_bPlayingFightAction = false;
}

// --- targets ---

void CRVSpriteFight::setPreTarget(CRVSpriteTargetList* list) {
    // Setting the list already held leaves the counts alone. Otherwise the new list is retained
    // before the old one is released.
    if (list == m_pPreTarget) return;
    if (list) list->retain();
    if (m_pPreTarget) m_pPreTarget->release();
    m_pPreTarget = list;
}

void CRVSpriteFight::checkPreTargetFromEye() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    CRVSpriteTargetList::SortParam request;
    request.priorityHero = m_bPriorityHero;
    request.priorityLocationMask = m_nPriorityLocation;
    request.armyMask = -1;
    request.npcMask = -1;
    CRVSpriteTargetList* list = unit->getTargetFromEye(m_nSortMode, &request);
    setPreTarget(list);
    if (list) {
        // Cleared first, so that a list whose first unit is missing or dead leaves zero here and
        // not the place of an earlier target.
        m_newTargetPos = Point();
        lua_CRVSpriteAI* first = list->get(0);
        if (first && first->getHP() > 0) checkNewTargetPos(first);
    }
}

void CRVSpriteFight::checkRealTargetFromEye() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    CRVSpriteTargetList::SortParam request;
    request.priorityHero = m_bPriorityHero;
    request.priorityLocationMask = m_nPriorityLocation;
    request.armyMask = -1;
    request.npcMask = -1;
    // Unlike checkPreTargetFromEye, this uses the enlarged search and leaves m_newTargetPos as it
    // was.
    setPreTarget(unit->getTargetFromEyeEnlarge(nullptr, nullptr, m_nSortMode, &request));
}

void CRVSpriteFight::checkTargetForRealFight() {
    // Without a frame time the main targets chosen earlier stay in use.
    if (m_fAttackFrameTime <= 0) return;
    checkRealTargetFromEye();
    preTargetToMainTarget();
}

bool CRVSpriteFight::isDetectionPreTarget() {
    // True does not promise a target: constant detection and a waking unit of type 1 pass even
    // with an empty or null list.
    if (m_bAlwaysDetection) return true;
    lua_CRVSpriteAI* unit = host();
    if (unit && unit->getType() == 1 && isWaking()) return true;
    return m_pPreTarget && m_pPreTarget->count() > 0;
}

bool CRVSpriteFight::storePreTargetFromEye() {
    checkPreTargetFromEye();
    return isDetectionPreTarget();
}

void CRVSpriteFight::preTargetToMainTarget() {
    // The main target gets the list before the pre-target's reference goes, since that reference
    // may be the last one.
    setSpriteTarget(m_pPreTarget);
    freePreTarget();
}

Point CRVSpriteFight::checkNewTargetPos(lua_CRVSpriteAI* unit) {
    // A null unit leaves the stored position unchanged and simply returns it.
    if (unit) m_newTargetPos = unit->getPosition();
    return m_newTargetPos;
}

const QueryFactor* CRVSpriteFight::getQueryFactor() {
    lua_CRVSpriteAI* unit = host();
    return unit ? unit->GetEyeInfo() : nullptr;
}

// --- one section ---

void CRVSpriteFight::playFightSound() {
    if (lua_CRVSpriteAI* unit = host()) unit->playSound(1, -1, nullptr);
}

void CRVSpriteFight::onRealFight() {
    // Played before the type is looked at, so an attack type outside 1 to 6 sounds but hits
    // nobody.
    playFightSound();
    switch (m_nAttackType) {
    case 1:
        fightAttackHostKen();
        break;
    case 2:
        fightAttackHostArea();
        break;
    case 3:
        fightAttackTargetArea();
        break;
    case 4:
        fightAttackScreenArea();
        break;
    case 5:
        fightAttackThrownWeapon();
        break;
    case 6:
        fightAttackAllScreen();
        break;
    default:
        break;
    }
}

void CRVSpriteFight::fightAttackHostKen() {
    if (m_pTargetList) fightAttackList(m_pTargetList);
}

void CRVSpriteFight::fightAttackHostArea() {
    fightAttackArea(host(), m_expandLB, m_expandRT);
}

void CRVSpriteFight::fightAttackTargetArea() {
    lua_CRVSpriteAI* first = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    if (first) fightAttackArea(first, m_expandLB, m_expandRT);
}

// The area around the middle of the screen, in the map's space.
void CRVSpriteFight::fightAttackScreenArea() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    Point centre;
    if (map) {
        engine::Director* director = engine::Director::sharedDirector();
        const Point origin = director->getVisibleOrigin();
        const engine::Size size = director->getVisibleSize();
        centre = map->convertToNodeSpace(Point(origin.x + size.width / 2, origin.y + size.height / 2));
    }
    fightAttackArea(centre, m_expandLB, m_expandRT);
}

void CRVSpriteFight::fightAttackAllScreen() {
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = getQueryFactor();
    lua_CRVSpriteAI* unit = host();
    ENGINE_ASSERT(query != nullptr, "fightAttackAllScreen ! no battle map");
    if (!query || !filter || !unit) return;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    query->querySpriteFullScreen(unit->getPosition(), list, *filter);
    fightAttackList(list);
}

void CRVSpriteFight::fightAttackArea(lua_CRVSpriteAI* unit, const Point& lb, const Point& rt) {
    Point centre;
    if (unit) {
        // The eye's first box is preferred over the collision box as the centre; without a unit
        // the centre is the origin.
        if (CRVSpriteEye* eye = unit->getEye(); eye && eye->getBoxCount() > 0) {
            const b2AABB& box = eye->getAABB(0);
            centre =
                Point((box.lowerBound.x + box.upperBound.x) / 2, (box.lowerBound.y + box.upperBound.y) / 2);
        } else {
            const engine::Rect box = unit->getCollisionAABB(0);
            centre = Point(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        }
    }
    fightAttackArea(centre, lb, rt);
}

void CRVSpriteFight::getAttackAreaByExpand(const Point& centre, const Point& lb, const Point& rt,
                                           Point& lower, Point& upper) const {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const engine::Size tile = map ? map->getTileSize() : engine::Size();
    // Corners are in tiles and mirrored by the facing. Around (400, 200) with tiles 80 by 80,
    // corners (-1, -0.5) and (2, 0.5) span x 320 to 560 facing right and 240 to 480 facing left,
    // with y 160 to 240 in both. Without a map the tile size is zero and the area shrinks to the
    // centre.
    const float d = getDirectionPhasor();
    const Point a(centre.x + lb.x * tile.width * d, centre.y + lb.y * tile.height);
    const Point b(centre.x + rt.x * tile.width * d, centre.y + rt.y * tile.height);
    // Facing left puts the first corner on the right, so the corners are sorted to give the query
    // a proper lower and upper bound.
    lower = Point(std::min(a.x, b.x), std::min(a.y, b.y));
    upper = Point(std::max(a.x, b.x), std::max(a.y, b.y));
}

void CRVSpriteFight::fightAttackArea(const Point& centre, const Point& lb, const Point& rt) {
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = getQueryFactor();
    ENGINE_ASSERT(query != nullptr, "fightAttackArea ! no battle map");
    if (!query || !filter) return;
    Point lower;
    Point upper;
    getAttackAreaByExpand(centre, lb, rt, lower, upper);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    query->querySpriteByPixel(lower, upper, list, *filter);
    fightAttackList(list);
}

lua_CRVSpriteAI* CRVSpriteFight::fightAttackThrownWeapon() {
    // Rolled first, because both fillFightParam and createWeapon read m_bCritical.
    checkCritical();
    CRVSpriteFightParam param;
    // May be null: the weapon is then still made, and createWeapon leaves the new target position
    // as it was.
    lua_CRVSpriteAI* first = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    fillFightParam(first, param);
    lua_CRVSpriteAI* weapon = createWeapon(getWeaponShootPosition(), param, "");
    if (!weapon) return nullptr;
    lua_CRVSpriteAI* unit = host();
    weapon->setMoveDestnSprite(m_pTargetList);
    weapon->setActive(true);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->addToMap(weapon);
    if (unit && unit->getRebel()) weapon->setRebel(true);
    return weapon;
}

void CRVSpriteFight::checkCritical() {
    lua_CRVSpriteAI* unit = host();
    const int odds = unit ? unit->getCriticalStrike() : 0;
    // Odds of 25 make the remainders 0 to 24 critical. A number is drawn even when the odds are 0.
    m_bCritical = BF_rand() % 100 < odds;
}

// One roll of the critical for the whole section; skipped units do not use
// up the limit.
void CRVSpriteFight::fightAttackList(CRVSpriteTargetList* list) {
    if (!list) return;
    checkCritical();
    // A hit may lead to the targets being cleared, so the list is held until the loop is done.
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    const unsigned count = list->count();
    // -1 allows the whole list; other negative limits count as 0.
    unsigned limit = m_nTargetLimit == -1 ? count : static_cast<unsigned>(std::max(m_nTargetLimit, 0));
    for (unsigned i = 0; i < limit && i < count; ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        if (ignoreTarget(unit, true)) {
            // The limit moves on with a skipped unit: with a limit of 2 and the first of four
            // skipped, it becomes 3 and the second and third are hit. The count still ends the
            // loop.
            ++limit;
            continue;
        }
        attackTargetDefault(unit);
    }
    // Counts sections, not units, and rises after the hits, so the first section reports index 0.
    ++m_nAttackCount;
}

bool CRVSpriteFight::ignoreTarget(lua_CRVSpriteAI*& unit, bool) {
    if (!unit) return true;
    lua_CRVSpriteAI* self = host();
    // Only hosts of type 4 or 8 remember whom they have hit; the others may strike any unit that
    // is not null, however often.
    if (!self || (self->getType() != 4 && self->getType() != 8)) return false;
    for (HitEntry& entry : m_hitSet) {
        // Object and unit id must both agree, so an object reused under another id counts as a new
        // target.
        if (entry.unit.get() != unit || entry.unitId != unit->getUnitID()) continue;
        if (entry.hitsLeft == 0) return true;
        --entry.hitsLeft;
        return false;
    }
    // With an original across value above 0, each newly met unit uses up one, and new units are
    // ignored once none is left. Units already in the hit set cost nothing more.
    if (self->getOrgAcross() > 0) {
        if (self->getAcross() - 1 < 0) return true;
        self->setAcross(self->getAcross() - 1);
    }
    // The present hit is already taken off: with 3 sections, 2 are stored, so the unit can be
    // struck three times in all. The entry also retains the unit until the set is cleared.
    m_hitSet.push_back(
        {engine::RefPtr<lua_CRVSpriteAI>(unit), unit->getUnitID(), getAttackSectionForAcross() - 1});
    return false;
}

int CRVSpriteFight::getAttackSectionForAcross() {
    return m_nSectionCount;
}

void CRVSpriteFight::cleanHasBeenAttack() {
    m_hitSet.clear();
}

// --- one hit ---

void CRVSpriteFight::attackTargetDefault(lua_CRVSpriteAI* target) {
    lua_CRVSpriteAI* unit = host();
    if (!target || !unit) return;
    // Accepting the fight or the plugins may let go of either unit, and both are used down to the
    // cut-in at the end.
    engine::RefPtr<lua_CRVSpriteAI> keepTarget(target);
    engine::RefPtr<lua_CRVSpriteAI> keepHost(unit);
    CRVSpriteFightParam param;
    fillFightParam(target, param);
    // The damage is dealt before the plugins are added, so plugins placed by this hit come too
    // late to change it.
    targetAcceptFight(target, param);

    CRVSpriteConfigItem* item = getConfigItem();
    // A unit with a host of its own, such as a thrown weapon, adds plugins in that host's name and
    // passes itself along as well; otherwise the unit is the host and that place is null.
    if (lua_CRVSpriteAI* owner = unit->getHost()) {
        unit->addPlugins(item, owner, unit, target, "lsPlugins");
        unit->addRandPlugins(item, owner, unit, target, "lsPlugins_Rand");
    } else {
        unit->addPlugins(item, unit, nullptr, target, "lsPlugins");
        unit->addRandPlugins(item, unit, nullptr, target, "lsPlugins_Rand");
    }

    CRVHitManager* table = CRVHitManager::share();
    structHitParameter hit;
    hit.entry = m_pHitEntry;
    hit.action = getFightActionName();
    hit.section = m_nAttackCount;
    hit.fireAttack = unit->getFireAp();
    hit.iceAttack = unit->getIceAp();
    hit.thunderAttack = unit->getThunderAp();
    hit.critical = m_bCritical;
    hit.targetArmour = target->getArmourMaterial();
    hit.attacker = unit;
    hit.target = target;
    table->dealHit(hit);

    checkAttackCutIn(target);
}

void CRVSpriteFight::fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    lua_CRVSpriteAI* unit = host();
    param.m_pTarget = target;
    param.m_pAttacker = unit;
    if (unit) {
        // Halves round away from zero: an attack of 25 with a factor of 0.5 is 12.5 and becomes
        // 13.
        param.m_nMinAttack = roundHalfAway(static_cast<float>(unit->getMinAp()) * m_fDamageBonus);
        param.m_nMaxAttack = roundHalfAway(static_cast<float>(unit->getMaxAp()) * m_fDamageBonus);
    }
    param.m_fBonusFactor = m_fDamageBonus;
    // False for the first section, when nothing has been counted down yet, and true once
    // isWithinAttackSectionLimit has taken one off.
    param.m_bLaterSection = m_nSectionsLeft != m_nSectionCount;
    param.m_bCritical = m_bCritical;
    param.m_bPlainRate = 0;
    param.m_bSkillHit = 0;
}

void CRVSpriteFight::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    if (!target) return;
    // Has to come before the notification, which reads the damage from the same parameter;
    // fillFightParam does not set it.
    target->acceptFight(&param);
    attackNotify(target, static_cast<float>(param.m_nDamage));
}

void CRVSpriteFight::attackNotify(lua_CRVSpriteAI* target, float damage) {
    lua_CRVSpriteAI* unit = host();
    // A hit without damage notifies nobody and does not use up the first-hit call below.
    if (damage <= 0 || !unit) return;
    // attackVisit runs once, for the first damaging hit since the targets were last cleared, while
    // injuredVisit runs for each damaging one.
    if (m_nHitCounter++ == 0) unit->attackVisit(target, damage, unit->getFightID());
    unit->injuredVisit(target, damage, unit->getFightID());
}

// --- sections and timing ---

int CRVSpriteFight::getAttackSerialNum() {
    // Counts from 1: with 3 sections, 3 left gives 1 and 1 left gives 3.
    return m_nSectionCount - m_nSectionsLeft + 1;
}

bool CRVSpriteFight::isWithinAttackSectionLimit() {
    // Each call also uses up a section, so it may be asked once per section only. Starting from 3
    // it answers true, true, false, which makes three sections in all.
    return m_nSectionsLeft-- >= 2;
}

bool CRVSpriteFight::DelayBySpeed(float& start, float& accumulated, float& threshold) {
    // A start near zero means not started: it is set to the present clock, so the first call adds
    // nothing.
    if (start < kEpsilon) start = m_fClock;
    lua_CRVSpriteAI* unit = host();
    const float rate = unit ? unit->getAnimationRate() : 1.0f;
    // Only the time since the last call is scaled, so a change of animation rate does not alter
    // what has been gathered. At rate 2, a step of 0.5 adds 1.
    accumulated += (m_fClock - start) * rate;
    start = m_fClock;
    return accumulated > threshold;
}

bool CRVSpriteFight::isRealFightTime(float& start, float& accumulated, float& threshold) {
    // Counting starts at the last fight time, not at the first call, so time passed in between is
    // included.
    if (start < kEpsilon) start = m_fLastFightTime;
    threshold = m_fAttackFrameTime;
    return DelayBySpeed(start, accumulated, threshold);
}

bool CRVSpriteFight::delayBySpeedForSection(float& start, float& accumulated, float& threshold) {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    float interval = -1;
    if (item && unit) {
        char key[96];
        // The number is the count of sections already used up: with 3 sections and 2 left the key
        // ends in _F1.
        std::snprintf(key, sizeof key, "fSectionInterval%s_F%d", getFightActionName().c_str(),
                      m_nSectionCount - m_nSectionsLeft);
        const float frames = item->getFloat(key, 1, -1);
        if (frames >= 0) interval = unit->getFrameToTime(frames);
    }
    // A configured 0 counts as an interval; only a missing value falls back to the one from
    // checkDamageBonus.
    threshold = interval >= 0 ? interval : m_fSectionInterval;
    return DelayBySpeed(start, accumulated, threshold);
}

// --- weapons ---

Point CRVSpriteFight::getWeaponShootPosition() {
    lua_CRVSpriteAI* unit = host();
    ENGINE_ASSERT(unit != nullptr, "getWeaponShootPosition ! no host");
    if (!unit) return Point();
    if (unit->getShootPoint(0)) {
        // The point is given in the map's space, or in the parent's when there is no map. Without
        // either, or without a shoot point, the unit's own position is used.
        CRVTMXTiledMap* map = CRVTMXTiledMap::share();
        engine::Node* space = map ? static_cast<engine::Node*>(map) : unit->getParent();
        if (space) return unit->getShootPointPosition(space, 0);
    }
    return unit->getPosition();
}

lua_CRVSpriteAI* CRVSpriteFight::createWeapon(const Point& point, CRVSpriteFightParam& param,
                                              const std::string& name) {
    // A given name goes before the weapon chosen by checkWeapon. If both are empty, no weapon is
    // made.
    const std::string weaponName = name.empty() ? m_sWeaponName : name;
    lua_CRVSpriteAI* unit = host();
    if (weaponName.empty()) {
        const std::string message = "null name weapon of " + (unit ? unit->getName() : std::string());
        ENGINE_ASSERT(false, message.c_str());
        return nullptr;
    }
    if (!unit) return nullptr;
    lua_CRVSpriteAI* weapon = CRVSpriteCatch::share()->getWeapon(weaponName, unit->getLevel(), true);
    if (!weapon) {
        const std::string message = "createWeapon ! no weapon " + weaponName + " for " + unit->getName();
        ENGINE_ASSERT(false, message.c_str());
        return nullptr;
    }
    weapon->setScaleX(weapon->getScaleX() * lua_RVBattleField::m_fRoleScale);
    weapon->setScaleY(weapon->getScaleY() * lua_RVBattleField::m_fRoleScale);
    weapon->copyProperty(*unit);
    // The side is negated for a rebel host, so its weapon fights for the opposite side.
    weapon->setOffensive(unit->getRebel() ? -unit->getOffensive() : unit->getOffensive());
    weapon->turnDirection(unit->getAttackDirection());
    if (param.m_pTarget) checkNewTargetPos(param.m_pTarget);
    auto* thrown = dynamic_cast<CRVSpriteWeapon*>(weapon);
    // A weapon that already has a host keeps it.
    if (thrown && !thrown->getHost()) thrown->setHost(unit);
    // Its reach counts from the host's front.
    const Point front = unit->getCollisionPos(0, Point(1, 0.5f), true);
    // Positive when the point lies ahead of the front, whichever way the unit faces: facing -1, a
    // point at 70 and a front at 100 give 30. A reach of 200 is then cut to 170, and a point
    // behind the front adds reach.
    const float ahead = (point.x - front.x) * static_cast<float>(unit->getAttackDirection());
    weapon->setMaxAttackDistance(weapon->getMaxAttackDistance() - static_cast<int>(ahead));
    // The factor has already been divided among the host's sections if it is shared; a weapon
    // fighting through this class picks it up in checkDamageBonus.
    weapon->setAttackFactor(param.m_fBonusFactor);
    if (thrown) thrown->setAttackSerial(unit->getFightID());
    weapon->setTargetSprite(unit->getTargetSprite());
    // With odds of 100 the weapon's own roll in checkCritical cannot fail, so the host's critical
    // carries over.
    if (m_bCritical) weapon->setCriticalStrike(100);
    if (CRVSpriteFightModule* fight = weapon->getFightModule()) {
        fight->setNewTargetPos(m_newTargetPos);
        fight->setWeaponPosition(point);
    }
    weapon->setPosition(point);
    m_weaponPosition = point;
    // Zero means the weapon has no across value of its own, so it takes the host's.
    if (weapon->getAcross() == 0) weapon->setAcross(unit->getAcross());
    return weapon;
}

// --- fight abilities ---

Lua_ArmSprite* CRVSpriteFight::getAttackDelegate(int odds) {
    lua_CRVSpriteAI* unit = host();
    if (!unit || unit->getPassiveSkills().empty()) return nullptr;
    const std::vector<PassiveSkill> abilities = unit->getPassiveSkills();
    // Positive odds first decide whether an ability comes at all, and the second draw then picks
    // one with equal shares. Otherwise the abilities' own probabilities decide.
    if (odds > 0 && !(static_cast<float>(BF_rand()) / 32767.0f * 100 < static_cast<float>(odds)))
        return nullptr;
    float r = static_cast<float>(BF_rand()) / 32767.0f * 100;
    CRVSpriteCatch* pool = CRVSpriteCatch::share();
    for (const PassiveSkill& ability : abilities) {
        Lua_ArmSprite* plugin = pool->getPlug(ability.name, -1, true);
        auto* data = dynamic_cast<CRVDataPlug*>(plugin);
        if (!data) {
            if (plugin) pool->giveBack(plugin);
            continue;
        }
        const float share = odds < 1 ? static_cast<float>(data->getProbability())
                                     : 100.0f / static_cast<float>(abilities.size());
        // The draw walks along the shares: with 20 and 30, a draw of 35 fails the first, drops to
        // 15 and takes the second. Shares adding up to less than 100 leave a chance of none.
        if (r < share) {
            data->setSkillInjuryRates(ability.value);
            return plugin;
        }
        // Plugins not chosen go back to the pool; the chosen one is handed to the caller still
        // taken out.
        pool->giveBack(plugin);
        r -= share;
    }
    return nullptr;
}

// --- the end of an attack and cut-ins ---

void CRVSpriteFight::closeWake() {
    lua_CRVSpriteAI* unit = host();
    if (!unit || !isWaking()) return;
    // The last wake attack ends the wake state; earlier ones are only counted.
    if (isLastWakeAttack())
        unit->closeWake();
    else
        unit->countWakeAttack();
}

void CRVSpriteFight::checkWakeCutIn() {
    if (lua_CRVSpriteAI* unit = host()) unit->wakePause();
}

void CRVSpriteFight::checkAttackCutIn(lua_CRVSpriteAI* target) {
    lua_CRVSpriteAI* unit = host();
    // A waking unit is left out here because checkFightAction asks for its cut-in when the action
    // is chosen.
    if (!unit || !target || !m_bCritical || isWaking()) return;
    if (!unit->isHero() && unit->getNpcType() != 5) return;
    unit->setCutIn("pause_attack", target);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShakyByLevel(1, 0.1f);
}

std::string CRVSpriteFight::getBlockName(const std::string& key) {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return std::string();
    std::string name;
    if (isWaking())
        name = item->getString(key + "Wake", 1, "");
    else if (isCritical())
        name = item->getString(key + "Critical", 1, "");
    // The action's own key is the fallback when the wake or critical key is missing or the unit is
    // in neither state; the result is empty if this one is missing too.
    if (name.empty()) name = item->getString(key + getFightActionName(), 1, "");
    return name;
}
