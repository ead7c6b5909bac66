/*
 * Locks units on screen, strikes them in a timed series and juggles them on the armature's bones.
 * lockTarget fills parallel lists of units, z-orders and ground lines, and one index ties them to
 * a bone name and a held flag. The hits run as a tagged action on the host, while update watches
 * the bones and takes a unit from throwOne through setOne to drowOne. A dropped unit is freed by
 * its own landing callback; freeAll lets down those still held.
 */
#include "src/battle/heroes/CRVSpriteWakeArdwinter.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/armature/Bone.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/heroes/HeroTimedSteps.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;

// The six hits fall at 0.5, 0.6, 0.7, 0.8, 0.9 and 1.0 s after the lock.
constexpr float kFirstHit = 0.5f;
constexpr float kHitInterval = 0.1f;
constexpr int kHitCount = 6;

} // namespace

CRVSpriteWakeArdwinter::CRVSpriteWakeArdwinter() {
    for (size_t i = 0; i < m_boneNames.size(); ++i)
        m_boneNames[i] = "Object" + std::to_string(i);
}

BehaviorTreeNode* CRVSpriteWakeArdwinter::initPlayFightActionBTNode() {
    auto* node = new SequentialNode();
    // The targets are locked before the action starts, because update matches its bones to the
    // locked list.
    node->addChild(new Call([](Agent* a) { static_cast<CRVSpriteWakeArdwinter*>(a)->lockTarget(); }))
        ->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](Agent* a) { a->changeFightAction(); }));
    return node;
}

void CRVSpriteWakeArdwinter::lockTarget() {
    // Units still held from an earlier wake are let down while their saved z-orders and ground
    // lines exist.
    freeAll();
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    if (CRVSpriteTargetList* list = heroQueryFullScreen(unit, nullptr, VEK2_HERO_SITE)) {
        engine::RefPtr<CRVSpriteTargetList> keep(list);
        for (unsigned i = 0; i < list->count() && m_locked.size() < static_cast<size_t>(kLockLimit); ++i) {
            lua_CRVSpriteAI* target = list->get(i);
            if (!target) continue;
            // The three lists grow together, so an index means the same unit in each; a null
            // target uses up no slot.
            m_locked.emplace_back(target);
            m_zOrders.push_back(target->getZOrder());
            m_groundYs.push_back(target->getGroundHeight());
        }
    }
    // The series lives on the host and may outlast this skill, so its callbacks hold a weak
    // reference.
    engine::WeakRef<CRVSpriteWakeArdwinter> self(this);
    std::vector<engine::FiniteTimeAction*> hits;
    for (int i = 0; i < kHitCount; ++i) {
        hits.push_back(engine::DelayTime::create(i == 0 ? kFirstHit : kHitInterval));
        hits.push_back(engine::CallFunc::create([self] {
            if (auto* wake = self.get()) wake->fightTarget();
        }));
    }
    // An earlier series is stopped first, so two never strike side by side.
    unit->stopActionByTag(kHitsTag);
    unit->runAction(heroTagged(engine::Sequence::create(hits), kHitsTag));
}

void CRVSpriteWakeArdwinter::fightTarget() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    // Units that have gone since the lock are left out of this hit.
    for (const ArmyUnitRef& locked : m_locked)
        if (lua_CRVSpriteAI* target = locked.get()) list->add(target);
    const int fire = unit->getFireAp();
    unit->setFireAp(fire + kFireBonus);
    fightAttackList(list);
    unit->setFireAp(fire);
}

void CRVSpriteWakeArdwinter::checkDamageBonus() {
    CRVSpriteFightAI::checkDamageBonus();
    // The bonus is shared among the hits: 3.0 becomes 0.5 for each of the six.
    m_fDamageBonus /= kHitCount;
}

void CRVSpriteWakeArdwinter::update(float dt) {
    // Keeps this skill alive should the base update drop the last other reference.
    engine::RefPtr<CRVSpriteWakeArdwinter> keep(this);
    CRVSpriteFightAI::update(dt);
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    for (size_t i = 0; i < m_locked.size(); ++i) {
        if (!m_locked[i].get()) {
            m_held[i] = false;
            continue;
        }
        engine::Bone* bone = unit->getBone(m_boneNames[i]);
        const bool shows = bone && bone->getDisplayManager()->getCurrentDisplayIndex() >= 0;
        if (!m_held[i] && shows) {
            // A refused throw leaves the slot free, so it is tried again on the next update while
            // the bone shows.
            m_held[i] = throwOne(i);
        } else if (m_held[i] && !shows) {
            drowOne(i);
            m_held[i] = false;
        } else if (m_held[i]) {
            setOne(i);
        }
    }
}

bool CRVSpriteWakeArdwinter::throwOne(size_t i) {
    lua_CRVSpriteAI* unit = host();
    lua_CRVSpriteAI* target = getLocked(i);
    if (!unit || !target) return false;
    if (target->isWaking() && !target->enableInterruptWake()) return false;
    // Centred so that the spin turns the unit about its middle; resetAnchorPoint undoes this on
    // release.
    target->setAnchorPoint(engine::Point(0.5f, 0.5f));
    target->stopAllActions();
    // Slots 0 to 3 are drawn in front of the host, 4 and 5 behind.
    target->setZOrder(unit->getZOrder() + (i < 4 ? 1 : -1));
    // The hold is Ardwinter's, so only his release ends it.
    CRVStatusParam halt;
    halt.kind = kStatusHalt;
    halt.host = unit;
    halt.time = -1;
    target->setStatus(kStatusHalt, &halt);
    target->changeAction(kActionHang);
    return true;
}

void CRVSpriteWakeArdwinter::setOne(size_t i) {
    lua_CRVSpriteAI* unit = host();
    lua_CRVSpriteAI* target = getLocked(i);
    engine::Bone* bone = unit ? unit->getBone(m_boneNames[i]) : nullptr;
    if (!target || !bone) return;
    // Takes the bone's origin through the armature into the space of the host's parent, so the
    // target must share that parent.
    const engine::AffineTransform toParent =
        bone->getNodeToArmatureTransform().concat(unit->nodeToParentTransform());
    target->setPosition(toParent.apply(engine::Point()));
    // The step is per update, not per second: 36 updates make a full turn.
    target->setRotation(target->getRotation() + kSpinDegrees);
}

void CRVSpriteWakeArdwinter::drowOne(size_t i) {
    lua_CRVSpriteAI* unit = host();
    lua_CRVSpriteAI* target = getLocked(i);
    if (!unit || !target) return;
    // The unit shifts ahead at once, then falls straight down; with tiles 80 wide the shift is
    // 320.
    const float x = target->getPositionX() + unit->transNumByAttackDir(kDropTiles * heroTileWidth());
    target->setPositionX(x);
    target->setRotation(0);
    target->resetAnchorPoint();
    // A unit without HP left still falls, but does not get the down action.
    if (target->getHP() > 0) target->changeAction(kActionDown);
    // Back at its own z-order.
    if (i < m_zOrders.size()) target->setZOrder(m_zOrders[i]);
    engine::WeakRef<CRVSpriteWakeArdwinter> self(this);
    const ArmyUnitRef dropped(target);
    // The ground line is copied into the move now, so clearing the lists during the fall does not
    // matter.
    target->runAction(
        engine::Sequence::create({engine::MoveTo::create(kDropTime, engine::Point(x, m_groundYs[i])),
                                  engine::CallFunc::create([self, dropped] {
                                      if (auto* wake = self.get()) wake->normalOne(dropped.get());
                                  })}));
}

void CRVSpriteWakeArdwinter::normalOne(lua_CRVSpriteAI* unit) {
    if (!unit) return;
    // The host must be the one that set the halt in throwOne.
    unit->stopStatus(kStatusHalt, host());
    unit->addJumpEffect(CRVJumpParam::create(1, -1));
}

void CRVSpriteWakeArdwinter::freeAll() {
    for (size_t i = 0; i < m_locked.size(); ++i) {
        // Slots not held are skipped: they were never lifted, or are already falling and free
        // themselves on landing.
        if (!m_held[i]) continue;
        m_held[i] = false;
        lua_CRVSpriteAI* target = getLocked(i);
        if (!target) continue;
        target->setRotation(0);
        target->resetAnchorPoint();
        target->setZOrder(m_zOrders[i]);
        target->setPosition(engine::Point(target->getPositionX(), m_groundYs[i]));
        normalOne(target);
    }
    m_held.fill(false);
    m_locked.clear();
    m_zOrders.clear();
    m_groundYs.clear();
}

void CRVSpriteWakeArdwinter::interrupt() {
    CRVSpriteFightAI::interrupt();
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kHitsTag);
    freeAll();
}

void CRVSpriteWakeArdwinter::reset() {
    // Read before the base reset, which may change it. While stopping, the remaining hits and the
    // holds are left alone.
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    if (stopping) return;
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kHitsTag);
    freeAll();
}
