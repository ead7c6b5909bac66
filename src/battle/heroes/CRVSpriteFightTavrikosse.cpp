/*
 * Runs a hero's normal attack, its thrown weapons and its wake. The attack is a behaviour tree
 * that sorts the targets, waits for bones to show and hide, then throws from the unit's shoot
 * points; a weapon that lands places a blast and hits. The wake puts shields on allies and keeps
 * them in m_shields, and the observer registered in recover() feeds incoming hits to them. A
 * shield leaves that list either through ShieldBoom, which hits the area around its unit, or
 * through the drop methods, which do not burst it.
 */
#include "src/battle/heroes/CRVSpriteFightTavrikosse.h"

#include "engine/armature/Bone.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using Condition = BoolCondition<Agent>;
using Wait = WaitForSignalFunction<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

// The cast is unchecked. It holds because the nodes that use it are built by this class's own
// initRealFightBTNode, so the agent must be the object that built the tree.
CRVSpriteFightTavrikosse* tavrikosse(Agent* a) {
    return static_cast<CRVSpriteFightTavrikosse*>(a);
}

// The display shown on the host's bone: 1 shown, 0 none, -1 no such bone.
int boneShows(const lua_CRVSpriteAI* unit, const char* name) {
    engine::Bone* bone = unit ? unit->getBone(name) : nullptr;
    if (!bone) return -1;
    return bone->getDisplayManager()->getCurrentDisplayIndex() >= 0 ? 1 : 0;
}

// Near to far from the host's own position.
CRVSpriteTargetList::SortParam nearToFarOf(const lua_CRVSpriteAI* unit, int priorityLocation) {
    // Without a unit the distances are measured from the map origin. The attack passes 4 as the
    // location priority, the wake -1.
    CRVSpriteTargetList::SortParam sort;
    sort.reference = unit ? getPosInMap(const_cast<lua_CRVSpriteAI*>(unit)) : engine::Point();
    sort.priorityHero = false;
    sort.priorityLocationMask = priorityLocation;
    sort.armyMask = -1;
    sort.npcMask = -1;
    return sort;
}

// 0 .. n-1, each as likely: draws of the battle generator above the last
// whole multiple of n are drawn again (a few times at most, then the
// remainder is taken as it is).
int uniformBelow(int n) {
    if (n <= 1) return 0;
    // With n = 6 the limit is 32766, so the draws 32766 and 32767 are thrown away; kept, they
    // would make the remainders 0 and 1 slightly more likely. The cap of 16 redraws bounds the
    // loop. The number of draws taken can vary, which matters to whatever draws from the battle
    // generator next.
    const int limit = 32768 - 32768 % n;
    int draw = BF_rand();
    for (int tries = 0; draw >= limit && tries < 16; ++tries)
        draw = BF_rand();
    return draw % n;
}

} // namespace

// --- the normal attack ---

void CRVSpriteFightTavrikosse::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
}

BehaviorTreeNode* CRVSpriteFightTavrikosse::initRealFightBTNode() {
    // First action: both weapons leave in one step once "Boom2" has shown and hidden again. The
    // wait for showing must come first, because isBoom2Hide is also true before the bone has shown
    // anything, and the throw would then come too early.
    auto* fight1 = new SequentialNode();
    fight1->addChild(new Condition([](Agent* a) { return tavrikosse(a)->isFight1(); }, true))
        ->addChild(new Wait([](Agent* a) { return tavrikosse(a)->isBoom2Show(); }, true))
        ->addChild(new Wait([](Agent* a) { return tavrikosse(a)->isBoom2Hide(); }, true))
        ->addChild(new Call([](Agent* a) { tavrikosse(a)->createFight1Weapon(); }));
    // Reached when the isFight1 condition fails, so it serves the other action numbers. The second
    // weapon waits only for "Boom1" to be hidden, not for it to show first; if it is hidden
    // already, that wait holds nothing up.
    auto* fight2 = new SequentialNode();
    fight2->addChild(new Wait([](Agent* a) { return tavrikosse(a)->isBoom2Show(); }, true))
        ->addChild(new Wait([](Agent* a) { return tavrikosse(a)->isBoom2Hide(); }, true))
        ->addChild(new Call([](Agent* a) { tavrikosse(a)->createFight2FirstWeapon(); }))
        ->addChild(new Wait([](Agent* a) { return tavrikosse(a)->isBoom1Hide(); }, true))
        ->addChild(new Call([](Agent* a) { tavrikosse(a)->createFight2SecondWeapon(); }));
    auto* choice = new PriorityNode();
    choice->addChild(fight1)->addChild(fight2);
    auto* node = new SequentialNode();
    // Sorting comes before either branch, so the throws find the list already ordered from near to
    // far.
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new Call([](Agent* a) { tavrikosse(a)->sortTarget(); }))
        ->addChild(choice)
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

void CRVSpriteFightTavrikosse::sortTarget() {
    if (CRVSpriteTargetList* targets = getTargetList()) targets->sortFromNearToFar(nearToFarOf(host(), 4));
}

bool CRVSpriteFightTavrikosse::isBoom2Show() {
    const int shows = boneShows(host(), "Boom2");
    // The fury is tied to a display that is really shown: a missing bone lets the attack go on but
    // gives none. host() can't be null here, since boneShows answers -1 for a null unit.
    if (shows == 1) host()->updateWakeFury(kBoomFury, false);
    return shows != 0;
}

bool CRVSpriteFightTavrikosse::isBoom2Hide() const {
    return boneShows(host(), "Boom2") != 1;
}

bool CRVSpriteFightTavrikosse::isBoom1Hide() const {
    return boneShows(host(), "Boom1") != 1;
}

// Nothing without a target: a weapon thrown at no one.
lua_CRVSpriteAI* CRVSpriteFightTavrikosse::throwFromShootPoint(int point) {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteTargetList* targets = getTargetList();
    // Asked again for each throw, so when the targets run out between the two weapons of the
    // second action, the second one is simply not thrown.
    if (!unit || !targets || targets->empty()) return nullptr;
    lua_CRVSpriteAI* weapon = fightAttackThrownWeapon();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // A unit lacking this shoot point still throws; the weapon then stays where
    // fightAttackThrownWeapon left it.
    if (weapon && map && unit->getShootPoint(point))
        weapon->setPosition(unit->getShootPointPosition(map, point));
    return weapon;
}

void CRVSpriteFightTavrikosse::createFight1Weapon() {
    throwFromShootPoint(1);
    throwFromShootPoint(2);
}

void CRVSpriteFightTavrikosse::createFight2FirstWeapon() {
    throwFromShootPoint(0);
}

void CRVSpriteFightTavrikosse::createFight2SecondWeapon() {
    throwFromShootPoint(0);
}

// --- the thrown weapons ---

void CRVSpriteFightTavrikosseWeapon::onThrowFinish() {
    // The landing itself triggers the hit: the base finishes the throw, then onRealFight adds the
    // blast and deals the damage.
    CRVSpriteFightThrow::onThrowFinish();
    onRealFight();
}

void CRVSpriteFightTavrikosseWeapon::onRealFight() {
    if (lua_CRVSpriteAI* weapon = host()) {
        // Holds the weapon while the blast is created and placed. The blast comes before the
        // base's hit, so it takes the spot where the weapon landed.
        engine::RefPtr<lua_CRVSpriteAI> keep(weapon);
        if (Lua_ArmSprite* boom = heroAddPlugin("Tavrikosse_Boom", weapon, nullptr, weapon))
            heroPlaceInMap(boom, getPosInMap(weapon));
    }
    CRVSpriteFightThrow::onRealFight();
}

// --- the wake ---

CRVSpriteWakeTavrikosse::~CRVSpriteWakeTavrikosse() {
    // Takes the entry out so that the center is not left with a callback into a destroyed object.
    // existing() may give null, in which case there is nothing to remove.
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::AcceptingFightRealHitBefore);
}

void CRVSpriteWakeTavrikosse::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // Without an item the fields keep their values; the header's initial ones are the same 6, 3000
    // and 10 as given here.
    if (!item) return;
    m_nTargetCount = item->getInt("nTargetCount", 1, 6);
    m_nShieldHp = item->getInt("nShieldHp", 1, 3000);
    m_fLimitTime = item->getFloat("fLimitTime", 1, 10.0f);
}

BehaviorTreeNode* CRVSpriteWakeTavrikosse::initRealFightBTNode() {
    auto* node = new SequentialNode();
    // The shields go up in a single step, once isRealFightTime reports that the moment of the
    // attack has come.
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->isRealFightTime(start, accumulated, threshold);
        }))
        ->addChild(new Call([](Agent* a) { static_cast<CRVSpriteWakeTavrikosse*>(a)->addBuff(); }))
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

void CRVSpriteWakeTavrikosse::recover() {
    CRVSpriteFightAI::recover();
    m_bObserving = true;
    // From here on executeBuffEffect sees the hits announced under this notification and can lower
    // their damage. The destructor and a non-stopping reset() take the observer off again.
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(CRVSpriteWakeTavrikosse::executeBuffEffect),
        notification::AcceptingFightRealHitBefore, nullptr);
}

// The wake's own end leaves the shields to their time; a reset between
// lives takes them off (no burst: the hero is gone).
void CRVSpriteWakeTavrikosse::reset() {
    // Copied before the base's reset runs, so the choice below rests on the state at entry. On the
    // early return the observer stays registered too, and the shields left standing go on
    // absorbing hits.
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    if (stopping) return;
    m_bObserving = false;
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::AcceptingFightRealHitBefore);
    dropAllShields();
}

// A host that leaves the stage (after the wake too) takes its shields off,
// unburst.
void CRVSpriteWakeTavrikosse::onExit() {
    CRVSpriteFightAI::onExit();
    dropAllShields();
}

void CRVSpriteWakeTavrikosse::shuffleOrder(std::vector<lua_CRVSpriteAI*>& order, bool playerSide) {
    const size_t n = order.size();
    if (n < 2) return;
    // Uses no draw, yet makes the two sides turn the same draws into different orders.
    if (!playerSide) std::swap(order.front(), order.back());
    // A Fisher-Yates shuffle from the back: each place gets one of the entries not yet fixed,
    // itself included. Three entries need two picks, one out of three and then one out of two.
    for (size_t i = n - 1; i > 0; --i)
        std::swap(order[i], order[static_cast<size_t>(uniformBelow(static_cast<int>(i + 1)))]);
}

void CRVSpriteWakeTavrikosse::addBuff() {
    lua_CRVSpriteAI* unit = host();
    if (!unit || !heroHasBattleMap(VEK2_HERO_SITE)) return;
    CRVSpriteTargetList* list = getFullScreenByType(unit, 1);
    if (!list) return;
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    list->sortFromNearToFar(nearToFarOf(unit, -1));
    std::vector<lua_CRVSpriteAI*> order;
    for (unsigned i = 0; i < list->count(); ++i)
        if (lua_CRVSpriteAI* candidate = list->get(i)) order.push_back(candidate);
    // The clamp turns a negative setting into 0 and caps a large one at 64. With a limit of 6,
    // nine allies are shuffled and the first six kept, while four allies all get a shield, in near
    // to far order.
    const size_t limit = static_cast<size_t>(std::clamp(m_nTargetCount, 0, kShieldLimit));
    if (order.size() > limit) {
        lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
        shuffleOrder(order, field && unit->getOffensive() == field->getPlayerSide());
    }
    order.resize(std::min(order.size(), limit));
    for (lua_CRVSpriteAI* target : order) {
        engine::RefPtr<lua_CRVSpriteAI> keepTarget(target);
        // A unit carries one shield at most: the old one bursts before the new one is made, and
        // findShield can rely on a single match. The reference above holds the target through that
        // burst.
        if (const int old = findShield(target); old >= 0) ShieldBoom(static_cast<size_t>(old));
        // Asked after the burst, so a unit that is dead by then gets no new shield.
        if (target->isDead()) continue;
        Lua_ArmSprite* plugin = heroAddPlugin("Tavrikosse_WeaponWake", unit, nullptr, target);
        if (!plugin) continue;
        // As tall as the unit's collision box (a plugin without one keeps
        // its size).
        const float own = plugin->getCollisionRect(nullptr, 0).size.height;
        if (own > 0) {
            // One factor for both axes keeps the plugin's proportions: a box 120 high over a
            // plugin 80 high gives 1.5. The test above also keeps the division away from zero.
            const float scale = target->getCollisionAABB(0).size.height / own;
            plugin->setScaleX(scale);
            plugin->setScaleY(scale);
        }
        // New shields are appended, so index 0 is the oldest and bursts first. Each call removes
        // at least one entry, which ends the loop.
        while (m_shields.size() >= static_cast<size_t>(kShieldLimit))
            ShieldBoom(0);
        auto shield = std::make_unique<TavrikosseBuffUnit>();
        shield->unit.reset(target);
        shield->plugin.keep(plugin);
        shield->hp = m_nShieldHp;
        m_shields.push_back(std::move(shield));
    }
}

int CRVSpriteWakeTavrikosse::findShield(const lua_CRVSpriteAI* unit) const {
    if (!unit) return -1;
    for (size_t i = 0; i < m_shields.size(); ++i)
        if (m_shields[i]->unit.is(unit)) return static_cast<int>(i);
    return -1;
}

int CRVSpriteWakeTavrikosse::getShieldHp(const lua_CRVSpriteAI* unit) const {
    const int i = findShield(unit);
    return i < 0 ? -1 : m_shields[static_cast<size_t>(i)]->hp;
}

void CRVSpriteWakeTavrikosse::executeBuffEffect(engine::Object* record) {
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(record);
    lua_CRVSpriteAI* unit = host();
    // The host's own hits pass by the shields, and a hit without positive damage leaves them
    // untouched.
    if (!hit || !unit || hit->m_pAttacker == unit || hit->m_nDamage <= 0) return;
    const int i = findShield(hit->m_pTarget);
    if (i < 0) return;
    TavrikosseBuffUnit& shield = *m_shields[static_cast<size_t>(i)];
    // Against 3000 HP, a hit of 1200 is swallowed whole and leaves 1800; a following hit of 2000
    // breaks the shield and 200 goes through to the unit. Damage equal to the HP left also breaks
    // it, with 0 going through.
    if (hit->m_nDamage < shield.hp) {
        shield.hp -= hit->m_nDamage;
        hit->m_nDamage = 0;
        return;
    }
    hit->m_nDamage -= shield.hp;
    // Must come before ShieldBoom, which destroys the shield this reference points to.
    shield.hp = 0;
    ShieldBoom(static_cast<size_t>(i));
}

void CRVSpriteWakeTavrikosse::ShieldBoom(size_t i) {
    if (i >= m_shields.size()) return;
    // Out of the list first: the burst's own hits may burst other shields.
    std::unique_ptr<TavrikosseBuffUnit> shield = std::move(m_shields[i]);
    m_shields.erase(m_shields.begin() + static_cast<std::ptrdiff_t>(i));
    lua_CRVSpriteAI* covered = shield->unit.get();
    if (!covered) return;
    // The burst's hits run battle code that could let go of the wake or the covered unit; both are
    // held until the method ends.
    engine::RefPtr<CRVSpriteWakeTavrikosse> keep(this);
    engine::RefPtr<lua_CRVSpriteAI> keepCovered(covered);
    // The plugin is told to play the burst and then released, whereas the drop methods trash it at
    // once.
    if (Lua_ArmSprite* plugin = shield->plugin.get()) plugin->changeAction(kShieldBurstAction);
    shield->plugin.release();
    if (host() && heroHasBattleMap(VEK2_HERO_SITE)) fightAttackArea(covered, m_expandLB, m_expandRT);
}

// A shield whose unit died or went back to the pool is dropped unburst.
void CRVSpriteWakeTavrikosse::dropLostShields() {
    // Runs from the back, so an erase moves only entries that were already checked.
    for (size_t i = m_shields.size(); i-- > 0;) {
        lua_CRVSpriteAI* covered = m_shields[i]->unit.get();
        if (covered && !covered->isDead()) continue;
        m_shields[i]->plugin.trashNow();
        m_shields.erase(m_shields.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CRVSpriteWakeTavrikosse::dropAllShields() {
    for (auto& shield : m_shields)
        shield->plugin.trashNow();
    m_shields.clear();
}

void CRVSpriteWakeTavrikosse::update(float dt) {
    engine::RefPtr<CRVSpriteWakeTavrikosse> keep(this);
    CRVSpriteFightAI::update(dt);
    // Comes before the ageing, so a shield whose unit is lost can't expire into a burst in the
    // same step.
    dropLostShields();
    for (auto& shield : m_shields)
        shield->age += dt;
    for (size_t i = m_shields.size(); i-- > 0;)
        if (i < m_shields.size() && m_shields[i]->age >= m_fLimitTime) ShieldBoom(i);
}

void CRVSpriteWakeTavrikosse::interrupt() {
    engine::RefPtr<CRVSpriteWakeTavrikosse> keep(this);
    CRVSpriteFightAI::interrupt();
    // Lost shields go first, unburst; the remaining ones then burst from the newest to the oldest.
    dropLostShields();
    while (!m_shields.empty())
        ShieldBoom(m_shields.size() - 1);
}
