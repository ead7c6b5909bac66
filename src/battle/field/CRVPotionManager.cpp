/*
 * Carries out the battle's potions. A use either looks up the units around a point at once and
 * gives them buffs, or stores the point in a slot and repeats a step there through actions run on
 * the manager itself. The shield and the soul link also remember their units and change later
 * hits, which arrive as notifications, while their tick counters are above zero; the update clock
 * runs those counters and the remembered units down. Scope, power and times come from the info
 * stored per kind, so that must be set before a potion is used.
 */
#include "src/battle/field/CRVPotionManager.h"

#include "src/battle/field/CRVBattleEffectServices.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Holds the reference that share creates and purge releases.
CRVPotionManager* g_pPotions = nullptr;
engine::WeakRef<engine::Node> g_blackCover;

constexpr int kSoulChainTag = 380;
// Base of a range of tags: the kind is added, so kind 1 is looked up under 361.
constexpr int kFallingPotionTag = 360;

bool validKind(int kind) {
    return kind >= 0 && kind < CRVPotionManager::kKinds;
}

// A node's position is in its parent's space, so the parent converts it; without a parent the
// position is taken as it is, and a null node gives a default point.
engine::Point worldOf(engine::Node* node) {
    if (!node) return engine::Point();
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::Size tileSize() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize() : engine::Size();
}

} // namespace

// Orders units from left to right on the screen's world axis. It has to stay a strict less-than,
// as the sort in useSoulPotion requires.
bool compareSpritePos(CRVMapUnit* a, CRVMapUnit* b) {
    return worldOf(a ? a->getUnitNode() : nullptr).x < worldOf(b ? b->getUnitNode() : nullptr).x;
}

CRVPotionManager* CRVPotionManager::share() {
    if (!g_pPotions) g_pPotions = new CRVPotionManager();
    return g_pPotions;
}

CRVPotionManager* CRVPotionManager::existing() {
    return g_pPotions;
}

void CRVPotionManager::purge() {
    if (!g_pPotions) return;
    CRVPotionManager* manager = g_pPotions;
    // Cleared before the teardown, so existing() already answers null to whatever the steps below
    // call.
    g_pPotions = nullptr;
    // The scheduler holds what it updates: the manager lets go of it and of
    // its observers before its last reference goes.
    manager->stopAllActions();
    manager->unscheduleUpdate();
    manager->removeObservers();
    manager->release();
}

// The manager marks itself running and schedules its own update, so its repeated steps and its
// clock do not wait for a parent to enter a scene.
CRVPotionManager::CRVPotionManager() {
    init();
    setRunning(true);
    scheduleUpdate();
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, callfuncO_selector(CRVPotionManager::executeDefensePotion),
                        notification::AcceptingFightDefensePotion, nullptr);
    centre->addObserver(this, callfuncO_selector(CRVPotionManager::executeSoulPotion),
                        notification::AcceptingFightSoulPotion, nullptr);
}

CRVPotionManager::~CRVPotionManager() {
    removeObservers();
}

void CRVPotionManager::removeObservers() {
    // Asks for the existing centre, so that teardown does not create a new one merely to leave it.
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing()) {
        centre->removeObserver(this, notification::AcceptingFightDefensePotion);
        centre->removeObserver(this, notification::AcceptingFightSoulPotion);
    }
}

bool CRVPotionManager::setPotionInfo(int kind, const PotionInfo& info) {
    if (!validKind(kind)) return false;
    m_aPotionInfo[kind] = info;
    return true;
}

// A kind out of range gets the info of slot 0, so the reference is bound to a member of the
// manager in either case. It shows later changes made by setPotionInfo.
const PotionInfo& CRVPotionManager::getPotionInfo(int kind) const {
    return m_aPotionInfo[validKind(kind) ? kind : 0];
}

bool CRVPotionManager::isPotionCD(int kind) const {
    return validKind(kind) && m_abPotionCD[kind];
}

void CRVPotionManager::setPotionCD(int kind, bool running) {
    if (validKind(kind)) m_abPotionCD[kind] = running;
}

// Held weakly: once the cover is destroyed, setPausePotion reads null here and skips it.
void CRVPotionManager::setBlackCover(engine::Node* cover) {
    g_blackCover.reset(cover);
}

// The node must still live and still carry the remembered id; the second test rejects a node that
// has since been given to another unit.
CRVMapUnit* CRVPotionManager::liveUnit(const engine::WeakRef<engine::Node>& node, int64_t unitId) {
    auto* unit = dynamic_cast<CRVMapUnit*>(node.get());
    return unit && unit->getUnitId() == unitId ? unit : nullptr;
}

engine::Point CRVPotionManager::toMapSpace(const engine::Point& world) const {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->convertToNodeSpace(world) : world;
}

// Expects the centre in map space. The scope is the width of the area in hundredths of a tile
// width, and the height is twice the width: scope 300 with tiles 64 wide gives s = 96, a box of
// 192 by 384. False means there is no map; finding nobody still returns true, so callers that need
// units test for an empty list themselves.
bool CRVPotionManager::queryArea(const char* function, int kind, const engine::Point& centre, int typeMask,
                                 std::vector<CRVMapUnit*>& units) {
    if (!CRVTMXTiledMap::share()) {
        ENGINE_ASSERT(false, function);
        return false;
    }
    const float s = static_cast<float>(m_aPotionInfo[kind].m_nScope) * tileSize().width / 200.0f;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    const int side = field ? field->getPlayerSide() : 1;
    CRVBattleEffectServices::shared()->queryUnits(engine::Rect(centre.x - s, centre.y - 2 * s, 2 * s, 4 * s),
                                                  typeMask, side, units);
    return true;
}

engine::Node* CRVPotionManager::addBuff(const char* name, CRVMapUnit* unit, float lifeTime, bool rise) {
    CRVBattleEffectServices* effects = CRVBattleEffectServices::shared();
    engine::Node* buff = effects->addPlugin(name, unit, nullptr);
    engine::Node* node = unit->getUnitNode();
    if (!buff || !node) return buff;
    // Cancels the unit's own scale, so the buff keeps its size: a unit at 0.5 gets a buff at 2. A
    // scale of 0 is left out, as it cannot be divided by.
    if (node->getScaleX() != 0) buff->setScaleX(1.0f / node->getScaleX());
    if (node->getScaleY() != 0) buff->setScaleY(1.0f / node->getScaleY());
    effects->setPluginLifeTime(buff, lifeTime);
    if (rise) buff->runAction(engine::MoveBy::create(0.1f, engine::Point(0, tileSize().height * 0.4f)));
    return buff;
}

// Each use takes its own slot, captured by value, so a later use can run beside it with another
// centre. The point is converted to map space once, at the use, and so stays fixed to the map. The
// step comes before the delay: 3 times at 1.0 means steps at 0, 1 and 2 seconds. The number of
// steps is settled here, while the steps read scope and power afresh.
void CRVPotionManager::runRepeated(int kind, void (CRVPotionManager::*step)(int), float interval,
                                   const engine::Point& point) {
    const int slot = m_nScopeCenterIndex;
    m_aScopeCenter[slot] = toMapSpace(point);
    const int times = m_aPotionInfo[kind].m_nTimes;
    // A negative count cast to unsigned would repeat almost without end, so zero and below run
    // nothing.
    if (times > 0) {
        auto* once =
            engine::Sequence::create({engine::CallFunc::create([this, step, slot] { (this->*step)(slot); }),
                                      engine::DelayTime::create(interval)});
        runAction(engine::Repeat::create(once, static_cast<unsigned>(times)));
    }
    plusScopeCenterIndex();
}

// --- lightning ---

void CRVPotionManager::useThunderPotion(const engine::Point& point) {
    runRepeated(Potion_Thunder, &CRVPotionManager::createThunder, 1.0f, point);
}

void CRVPotionManager::createThunder(int slot) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    CRVMapUnit* thunder = map ? CRVBattleEffectServices::shared()->takeUnit("Thunder", -1) : nullptr;
    engine::Node* node = thunder ? thunder->getUnitNode() : nullptr;
    if (!node) return;
    const PotionInfo& info = m_aPotionInfo[Potion_Thunder];
    thunder->setUnitSide(1);
    map->addToMap(thunder);
    const float s = static_cast<float>(info.m_nScope) * tileSize().width / 200.0f;
    const engine::Point& c = m_aScopeCenter[slot];
    // A negative scope spreads nothing rather than dividing by a width below 1.
    const int width = std::max(static_cast<int>(2 * s), 0) + 1;
    // With s = 96 the width is 193, the random offset 0 to 192, and x falls between c.x - 96 and
    // c.x + 96, both ends included.
    const float x = (c.x - s) + static_cast<float>(BF_rand() % width);
    node->setPosition(engine::Point(x, 0));
    node->setScaleX(node->getScaleX() * 0.8f);
    // Both bounds get the same power, which leaves no spread between them.
    thunder->setUnitValue(CRVMapUnit::Value::MinAp, info.m_nPower);
    thunder->setUnitValue(CRVMapUnit::Value::MaxAp, info.m_nPower);
    thunder->setUnitActive(true);
}

// --- healing ---

void CRVPotionManager::useTreatmentPotion(const engine::Point& point) {
    runRepeated(Potion_Treatment, &CRVPotionManager::createTreatment, 2.2f, point);
}

// Looks the units up anew at each step, so one that walks into the area later is healed from then
// on and one that leaves is not.
void CRVPotionManager::createTreatment(int slot) {
    std::vector<CRVMapUnit*> units;
    if (!queryArea("createTreatment", Potion_Treatment, m_aScopeCenter[slot], 1, units)) return;
    const int power = m_aPotionInfo[Potion_Treatment].m_nPower;
    for (CRVMapUnit* unit : units) {
        addBuff("Potion_TreatBuff", unit, 2.0f, false);
        const int base = unit->getUnitValue(CRVMapUnit::Value::BaseHP);
        // The power is a percentage of the base value: power 20 on a base of 500 adds 100.
        // Fractions are cut off.
        unit->addUnitHP(static_cast<int>(static_cast<float>(power * base) * 0.01f));
    }
}

// --- the shield ---

void CRVPotionManager::useDefensePotion(const engine::Point& point) {
    const PotionInfo& info = m_aPotionInfo[Potion_Defense];
    m_nDefenseReduce = info.m_nPower;
    std::vector<CRVMapUnit*> units;
    if (!queryArea("useDefensePotion", Potion_Defense, toMapSpace(point), 1, units) || units.empty()) return;
    for (CRVMapUnit* unit : units) {
        addBuff("Potion_DefenseBuff", unit, static_cast<float>(info.m_nTimes));
        // Keyed by unit id, so a second shield on the same unit restarts its time instead of
        // adding an entry.
        m_mapDefended[unit->getUnitId()] = {engine::WeakRef<engine::Node>(unit->getUnitNode()),
                                            static_cast<float>(info.m_nTimes)};
    }
    // One tick more than the units get: with 5 times, the entries run out on the fifth tick, when
    // this counter stands at 1, and the sixth tick ends the potion.
    m_nDefenseSeconds = info.m_nTimes + 1;
}

// Runs inside the poster's call and writes the reduced damage back into the record. With a
// reduction of 30, a hit of 100 becomes 70, and one of 30 or less becomes 1.
void CRVPotionManager::executeDefensePotion(engine::Object* record) {
    CRVBattleEffectServices::FightFacts hit;
    if (m_nDefenseSeconds <= 0 || !CRVBattleEffectServices::shared()->readFightRecord(record, hit)) return;
    CRVMapUnit* target = hit.target;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!target || !field || target->getUnitType() != 1 || target->getUnitSide() != field->getPlayerSide())
        return;
    auto it = m_mapDefended.find(target->getUnitId());
    // The id alone is not enough: the entry must also name the node the target has now.
    if (it == m_mapDefended.end() || it->second.node.get() != target->getUnitNode()) return;
    const int damage = hit.damage > m_nDefenseReduce ? hit.damage - m_nDefenseReduce : 1;
    CRVBattleEffectServices::shared()->setFightDamage(record, damage);
}

// --- the soul link ---

void CRVPotionManager::useSoulPotion(const engine::Point& point) {
    std::vector<CRVMapUnit*> units;
    if (!queryArea("useSoulPotion", Potion_Soul, toMapSpace(point), 1, units) || units.empty()) return;
    m_vecSoulLinked.clear();
    m_nCurrentLinkSprite = 0;
    const std::size_t n = std::min<std::size_t>(units.size(), 6);
    const float seconds = static_cast<float>(m_aPotionInfo[Potion_Soul].m_nTimes);
    units.resize(n);
    std::stable_sort(units.begin(), units.end(), compareSpritePos);
    for (CRVMapUnit* unit : units) {
        engine::WeakRef<engine::Node> node(unit->getUnitNode());
        m_vecSoulLinked.push_back({node, unit->getUnitId()});
        m_mapSoulLinked[unit->getUnitId()] = {node, seconds};
    }
    auto* once = engine::Sequence::create(
        {engine::CallFunc::create([this] { linkSpriteEffectAndAffect(); }), engine::DelayTime::create(0.4f)});
    runAction(engine::Repeat::create(once, static_cast<unsigned>(n)));
}

void CRVPotionManager::linkSpriteEffectAndAffect() {
    const int k = m_nCurrentLinkSprite;
    const int size = static_cast<int>(m_vecSoulLinked.size());
    if (k >= size) return;
    const int times = m_aPotionInfo[Potion_Soul].m_nTimes;
    // A unit that left the battle meanwhile gets no effect; the link goes on.
    if (CRVMapUnit* u = liveUnit(m_vecSoulLinked[k].node, m_vecSoulLinked[k].unitId)) {
        addBuff("Potion_SoulBuff", u, static_cast<float>(times));
        if (engine::Node* plugIn = u->getPlugInNode(2)) {
            engine::Sprite* light = engine::Sprite::create("map/soul_light.png");
            light->setScale(0.5f);
            plugIn->addChild(light, 1);
            light->runAction(
                engine::Sequence::create({engine::ScaleBy::create(0.1f, 0.75f), engine::FadeOut::create(0.1f),
                                          engine::RemoveSelf::create()}));
        }
        if (k < size - 1)
            if (CRVMapUnit* v = liveUnit(m_vecSoulLinked[k + 1].node, m_vecSoulLinked[k + 1].unitId))
                addChain(u, v);
    }
    // Moves on even when the unit is gone, since the last step must be reached for the counter to
    // be set.
    m_nCurrentLinkSprite = k + 1;
    if (m_nCurrentLinkSprite == size) m_nSoulSeconds = times + 1;
}

// The chain from one plug-in point to the next, in the HUD layer.
void CRVPotionManager::addChain(CRVMapUnit* from, CRVMapUnit* to) {
    engine::Node* hud = lua_RVBattleField::getGameUILayer();
    engine::Node* a = from->getPlugInNode(2);
    engine::Node* b = to->getPlugInNode(2);
    if (!hud || !a || !b) return;
    const engine::Point A = worldOf(a), B = worldOf(b);
    engine::Sprite* chain = engine::Sprite::create("map/soul_chain.png");
    chain->setAnchorPoint(from->isFaceToDirection(1) ? engine::Point(0, 0.5f) : engine::Point(1, 0.5f));
    chain->setScaleX(0.01f);
    hud->addChild(chain, 12, kSoulChainTag);
    chain->setPosition(hud->convertToNodeSpace(A));
    // The signed angle from B to (B.x, A.y), both normalised.
    const float lb = std::hypot(B.x, B.y), lc = std::hypot(B.x, A.y);
    float angle = 0;
    if (lb > FLT_EPSILON && lc > FLT_EPSILON) {
        const float bx = B.x / lb, by = B.y / lb, cx = B.x / lc, cy = A.y / lc;
        const float cross = bx * cy - by * cx, dot = bx * cx + by * cy;
        if (std::hypot(cross, dot) >= FLT_EPSILON) angle = std::atan2(cross, dot);
    }
    // Radians to degrees.
    chain->setRotation(57.29578f * angle);
    const float width = chain->getContentSize().width;
    const float length = std::hypot(A.x - B.x, A.y - B.y);
    // The chain is stretched from almost nothing to the distance between the points: a picture 100
    // wide over a distance of 200 ends at scale 2. Its height shrinks to 0 meanwhile, and then it
    // removes itself.
    chain->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.3f, width > 0 ? length / width : 0, 0), engine::RemoveSelf::create()}));
}

// Halves the hit in the record and spreads the other half over the remaining entries: 100 damage
// with 5 entries leaves 50 in the record and costs each other unit 12, with 1 as the least. The
// divisor counts entries, not living units, so the share of a unit that is gone is not passed on
// to the rest.
void CRVPotionManager::executeSoulPotion(engine::Object* record) {
    CRVBattleEffectServices* effects = CRVBattleEffectServices::shared();
    CRVBattleEffectServices::FightFacts hit;
    if (m_nSoulSeconds <= 0 || !effects->readFightRecord(record, hit)) return;
    CRVMapUnit* target = hit.target;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!target || !field || target->getUnitType() != 1 || target->getUnitSide() != field->getPlayerSide())
        return;
    const int n = static_cast<int>(m_mapSoulLinked.size());
    // With a single entry there is nobody to share with, and the hit stands in full.
    if (n == 1) return;
    const int d = hit.damage;
    effects->setFightDamage(record, static_cast<int>(static_cast<float>(d) / 2.0f));
    if (n < 2) return;
    const int share =
        std::max(static_cast<int>((static_cast<float>(d) / 2.0f) / static_cast<float>(n - 1)), 1);
    // A copy: a unit's loss may end its part in the battle.
    const AffectedMap linked = m_mapSoulLinked;
    for (const auto& [unitId, entry] : linked) {
        CRVMapUnit* unit = liveUnit(entry.node, unitId);
        // The target is passed over because its half is already in the record.
        if (!unit || unit == target || unit->getUnitHP() <= 0 || !unit->isUnitActive()) continue;
        unit->addUnitHP(-share);
    }
}

// --- corrosion and awakening ---

void CRVPotionManager::useCorrotionPotion(const engine::Point& point) {
    const PotionInfo& info = m_aPotionInfo[Potion_Corrotion];
    std::vector<CRVMapUnit*> units;
    if (!queryArea("useCorrotionPotion", Potion_Corrotion, toMapSpace(point), 2, units)) return;
    for (CRVMapUnit* unit : units)
        if (engine::Node* buff = addBuff("Potion_EtchBuff", unit, static_cast<float>(info.m_nTimes)))
            CRVBattleEffectServices::shared()->setPluginCustomValue(buff, static_cast<float>(info.m_nPower) /
                                                                              100.0f);
}

// Works like the corrosion potion, but the buff's value is fixed and the stored power is not read.
void CRVPotionManager::useAwakenPotion(const engine::Point& point) {
    const PotionInfo& info = m_aPotionInfo[Potion_Awaken];
    std::vector<CRVMapUnit*> units;
    if (!queryArea("useAwakenPotion", Potion_Awaken, toMapSpace(point), 1, units)) return;
    for (CRVMapUnit* unit : units)
        if (engine::Node* buff = addBuff("Potion_WakeBuff", unit, static_cast<float>(info.m_nTimes)))
            CRVBattleEffectServices::shared()->setPluginCustomValue(buff, 40);
}

// --- the clock ---

void CRVPotionManager::update(float dt) {
    engine::Node::update(dt);
    m_fTickClock += dt;
    if (m_fTickClock - m_fLastTick <= m_fTickInterval) return;
    m_fLastTick = m_fTickClock;
    if (m_nDefenseSeconds > 0) {
        --m_nDefenseSeconds;
        checkDefenseEffectTime();
        if (m_nDefenseSeconds == 0) endDefensePotion();
    }
    if (m_nSoulSeconds > 0) {
        --m_nSoulSeconds;
        checkSoulEffectTime();
        if (m_nSoulSeconds == 0) endSoulPotion();
    }
}

void CRVPotionManager::countDown(AffectedMap& map) {
    for (auto it = map.begin(); it != map.end();) {
        it->second.remaining -= 1;
        // Compared with a small threshold rather than 0, so a float remainder does not buy an
        // extra tick. Erasing yields the next entry, which keeps the walk valid.
        it = it->second.remaining < 0.001f ? map.erase(it) : std::next(it);
    }
}

void CRVPotionManager::checkDefenseEffectTime() {
    countDown(m_mapDefended);
}

void CRVPotionManager::checkSoulEffectTime() {
    countDown(m_mapSoulLinked);
}

// Pausing the manager itself stops its clock and its repeated steps, so the potions' remaining
// time freezes. Pausing a node does not reach its children, hence the falling potions and the
// chain are looked up in the HUD by tag. Nothing is counted here: one resume undoes several
// pauses.
void CRVPotionManager::setPausePotion(bool pause) {
    auto apply = [pause](engine::Node* node) {
        if (!node) return;
        if (pause)
            node->pauseSchedulerAndActions();
        else
            node->resumeSchedulerAndActions();
    };
    engine::Node* hud = lua_RVBattleField::m_pGameUILayer;
    if (hud) {
        for (int kind = 1; kind < kKinds; ++kind)
            apply(hud->getChildByTag(kFallingPotionTag + kind));
        apply(hud->getChildByTag(kSoulChainTag));
    }
    apply(this);
    apply(g_blackCover.get());
    apply(hud);
}
