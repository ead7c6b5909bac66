/*
 * Moves a bouncing projectile and lets it hit units on its way. The tree first calls
 * updateBouncing, which turns the configured tile values into pixel speeds, and then runs two
 * branches side by side: one hits, turns back and waits, the other waits for the end of the
 * flight. update does the motion and clears m_bBouncing when the bounces are over, so that flag
 * links the motion to the tree.
 */
#include "src/battle/skills/CRVSpriteFightPriestWeapon.h"

#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteRolePriest.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;
using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Self = CRVSpriteFightPriestWeapon;
using Call = FunctionCall<Agent>;
using Wait = WaitForSignalFunction<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

// The cast is unchecked: it holds because these nodes are built by this class for its own
// instances.
Self* self(Agent* a) {
    return static_cast<Self*>(a);
}

// Either side of the projectile: own side and enemies.
constexpr int kBothSidesMask = 3;
// A heal rolls this share of the attack, a hurt a third of it.
constexpr float kHealShare = -0.3f;
constexpr int kHurtDivisor = 3;

} // namespace

void CRVSpriteFightPriestWeapon::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // Without an item the current values stay; at first they equal the fallbacks below.
    if (!item) return;
    m_speed = item->getPoint("ptSpeed", 1, Point(100, 100));
    m_fBounceCoefficient = item->getFloat("fBounceCoefficient", 1, 0.618f);
    m_fGravityAcceleration = item->getFloat("fGravityAcceleration", 1, 10);
    m_fMinYSpeed = item->getFloat("fMinYSpeed", 1, 1);
}

// A projectile back in the pool lies still until its next flight.
void CRVSpriteFightPriestWeapon::reset() {
    CRVSpriteFightAI::reset();
    m_bBouncing = false;
    m_nBounceCount = 0;
    m_lLastTargetID = 0;
}

// Fly, and hit what it meets until the bounces are over.
BehaviorTreeNode* CRVSpriteFightPriestWeapon::initBehaviorTree() {
    // The end of the attack hangs on the waiting branch, which carries the attack-end steps; the
    // hit branch just keeps repeating beside it.
    auto* flight = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ALL);
    flight->addChild(initRealFightBTNode())->addChild(initWaitingFinishBTNode());
    auto* root = new SequentialNode();
    // This has to come before the flight: reset leaves m_bBouncing false, and the waiting branch
    // would take that as a finished flight.
    root->addChild(new Call([](Agent* a) { self(a)->updateBouncing(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(true); }))
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->checkFightAction(); }))
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->isRealFightTime(start, accumulated, threshold);
        }))
        ->addChild(flight);
    return root;
}

// A hit whenever it touches a unit it may hit, then it turns back and
// waits half a second on the module clock.
BehaviorTreeNode* CRVSpriteFightPriestWeapon::initRealFightBTNode() {
    auto* hit = new SequentialNode();
    hit->addChild(new Wait([](Agent* a) { return self(a)->enableFight(); }, true))
        ->addChild(new Call([](Agent* a) { a->onRealFight(); }))
        ->addChild(new Call([](Agent* a) { self(a)->changeDirection(); }))
        ->addChild(new WaitEx([](Agent* a, float& start, float& armed, float&) {
            // The first call stores the clock and marks the wait as armed; later calls compare
            // against it. A hit at clock 2.0 allows the next once the clock has passed 2.5. The
            // wait relies on armed being 0 when it begins.
            if (armed == 0) {
                start = a->getModuleClock();
                armed = 1;
            }
            return a->getModuleClock() - start > kHitInterval;
        }));
    auto* node = new RepeatNode(-1);
    node->addChild(hit);
    return node;
}

BehaviorTreeNode* CRVSpriteFightPriestWeapon::initWaitingFinishBTNode() {
    auto* node = new SequentialNode();
    // Waits for isBouncing to turn false, the opposite of the hit branch, which waits for true.
    node->addChild(new Wait([](Agent* a) { return self(a)->isBouncing(); }, false));
    addAttackEnd(node);
    return node;
}

// --- the flight ---

void CRVSpriteFightPriestWeapon::updateBouncing() {
    m_bBouncing = true;
    m_nBounceCount = 0;
    m_lLastTargetID = 0;
    lua_CRVSpriteAI* unit = host();
    lua_CRVSpriteAI* owner = unit ? unit->getHost() : nullptr;
    if (!owner) owner = unit;
    // The side comes from the unit that threw the projectile, or from the projectile itself when
    // it has no host. With tiles of 80 by 60, a speed of (3, 5) becomes (240, 300) facing right
    // and (-240, 300) otherwise.
    const float side = owner && owner->isFaceToDirection(1) ? 1.0f : -1.0f;
    const engine::Size tile = battleTileSize();
    m_velocity = Point(m_speed.x * tile.width * side, m_speed.y * tile.height);
    m_fGravity = -m_fGravityAcceleration * tile.height;
    m_fMinBounceSpeed = m_fMinYSpeed * tile.height;
}

void CRVSpriteFightPriestWeapon::update(float dt) {
    CRVSpriteFightAI::update(dt);
    lua_CRVSpriteAI* unit = host();
    // Once the bounces are over the projectile is no longer moved, though the base update still
    // runs.
    if (!m_bBouncing || !unit) return;
    Point p = unit->getPosition();
    p.x += m_velocity.x * dt;
    p.y += m_velocity.y * dt;
    m_velocity.y += m_fGravity * dt;
    // A contact puts the projectile back on the ground and reverses its fall: with a coefficient
    // of 0.618, -500 becomes 309 upwards. The flight ends at the third contact, or sooner if the
    // rebound is no faster than the minimum speed. A speed that was still upward here turns
    // negative and ends it too.
    if (p.y <= kGround) {
        p.y = kGround;
        ++m_nBounceCount;
        m_velocity.y = -(m_fBounceCoefficient * m_velocity.y);
        if (m_velocity.y <= 0 || m_velocity.y <= m_fMinBounceSpeed || m_nBounceCount >= kMostBounces)
            onBounceFinish();
    }
    unit->setPosition(p);
}

// Both the tile and the pixel values are set, so a flight under way changes at once. The sign of x
// is taken as given here, while a later updateBouncing starts again from m_speed and applies the
// facing.
void CRVSpriteFightPriestWeapon::setSpeed(const Point& speed) {
    m_speed = speed;
    const engine::Size tile = battleTileSize();
    m_velocity = Point(speed.x * tile.width, speed.y * tile.height);
}

void CRVSpriteFightPriestWeapon::setGravityAcceleration(float g) {
    m_fGravityAcceleration = g;
    m_fGravity = -g * battleTileSize().height;
}

void CRVSpriteFightPriestWeapon::setMinYSpeed(float v) {
    m_fMinYSpeed = v;
    m_fMinBounceSpeed = v * battleTileSize().height;
}

// --- targets ---

// The units of either side its own box touches.
void CRVSpriteFightPriestWeapon::checkPreTargetFromEye() {
    lua_CRVSpriteAI* unit = host();
    const QueryFactor* eye = getQueryFactor();
    CRVQueryMap* query = CRVQueryMap::current();
    if (!unit || !eye || !query) {
        // Dropping the old list keeps an earlier find from being hit when no search is possible.
        freePreTarget();
        return;
    }
    // The mask is widened on a copy, so the eye's own filter keeps its side setting. Without the
    // wider mask, mates might never be found and healed.
    QueryFactor filter = *eye;
    filter.typeMask = kBothSidesMask;
    const engine::Rect box = unit->getCollisionAABB(0);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    query->querySpriteByPixel(box.origin, Point(box.getMaxX(), box.getMaxY()), list, filter);
    setPreTarget(list);
}

bool CRVSpriteFightPriestWeapon::enableFight() {
    checkPreTargetFromEye();
    if (!isDetectionPreTarget()) return false;
    lua_CRVSpriteAI* first = m_pPreTarget ? m_pPreTarget->get(0) : nullptr;
    // A unit with 5 earlier hits still passes and one with 6 does not, so it can take six in all.
    // Only the first unit found is looked at; if it is refused, the branch goes on waiting.
    if (!first || CRVSpriteRolePriest::getTargetHits(first->getUnitID()) > kMostHitsBefore) return false;
    m_lLastTargetID = first->getUnitID();
    // The found list is replaced by one holding just the chosen unit before it becomes the main
    // target, so one pass hits a single unit even when the box touches several.
    CRVSpriteTargetList* only = CRVSpriteTargetManager::share()->get();
    only->add(first);
    setPreTarget(only);
    preTargetToMainTarget();
    return true;
}

// Turns no unit away and leaves the pointer untouched; whether a unit may be hit is settled in
// enableFight.
bool CRVSpriteFightPriestWeapon::ignoreTarget(lua_CRVSpriteAI*&, bool) {
    return false;
}

// A mate of the priest is healed, an enemy hurt; either way the hit counts
// against the unit for every priest. The heal is undone by the
// projectile's injury rate first, which the hit applies again.
void CRVSpriteFightPriestWeapon::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    lua_CRVSpriteAI* unit = host();
    if (!target || !unit) return;
    lua_CRVSpriteAI* owner = unit->getHost();
    if (!owner) owner = unit;
    if (isTroop(target) == isTroop(owner)) {
        param.m_bAttackDamage = 0;
        param.m_bTreatment = 1;
        param.m_bPlainRate = 1;
        const float rate = unit->getInjuryRates();
        // An attack of 200 gives a share of -60, the minus sign marking a heal. At an injury rate
        // of 0.5 it is stored as -120, which the rate brings back to -60. A rate of 0 skips the
        // division.
        auto heal = [rate](int attack) {
            const float share = static_cast<float>(static_cast<int>(static_cast<float>(attack) * kHealShare));
            return static_cast<int>(rate != 0 ? share / rate : share);
        };
        param.m_nMaxAttack = heal(param.m_nMaxAttack);
        param.m_nMinAttack = heal(param.m_nMinAttack);
    } else {
        // Integer division drops the remainder: an attack of 100 becomes 33.
        param.m_nMaxAttack /= kHurtDivisor;
        param.m_nMinAttack /= kHurtDivisor;
    }
    const int64_t targetID = target->getUnitID();
    target->acceptFight(&param);
    CRVSpriteRolePriest::addTargetHit(targetID);
    // m_nDamage is read after acceptFight, which receives the param by address and can fill it in.
    attackNotify(target, static_cast<float>(param.m_nDamage));
}
