/*
 * Runs a hero's normal attack and her moon wake, together with the weapons both send out. A
 * behaviour tree drives the wake: its branches wait on flags set by animation ends and by timed
 * actions on the host, so rise, thunder series and fall follow one another without direct calls.
 * Thunder weapons find the wake through their owner and share its hit counts by unit id, which
 * caps the strikes on one unit. The host's ground height and z-order must be stored before it
 * leaves the map, because the way back relies on them.
 */
#include "src/battle/heroes/CRVSpriteHeroSelvanoraWake.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/director/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/sprite/Sprite.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <functional>
#include <vector>

using engine::Point;

namespace {

// Values of m_nFightAction. The wake steps through kWake, kWakeLoop and kWakeEnd in that order;
// kFight selects the dropping attack.
constexpr int kFight = 1;
constexpr int kWake = 8;
constexpr int kWakeLoop = 14;
constexpr int kWakeEnd = 15;
constexpr int kEclipseTurnTag = 351;

// A hit that charges the target no fury: its fury per hit taken is 0 for
// the hit and comes back afterwards.
void withoutFury(lua_CRVSpriteAI* target, const std::function<void()>& hit) {
    // Without a target there is no fury value to hold back, but the hit still runs.
    if (!target) {
        hit();
        return;
    }
    // The hit may let go of the target, and its fury setting is written back afterwards, so a
    // reference is held until then.
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    const float fury = target->getGethitAwakening();
    target->setGethitAwakening(0);
    hit();
    target->setGethitAwakening(fury);
}

} // namespace

// --- the normal attack ---

lua_CRVSpriteAI* CRVSpriteHeroSelvanoraFight::createWeapon(const Point& point, CRVSpriteFightParam& param,
                                                           const std::string& name) {
    // For kFight an empty or absent target list means no weapon at all, checked before the base
    // class creates one. Other actions skip the list and go on to the spacing below.
    const bool drop = m_nFightAction == kFight;
    CRVSpriteTargetList* targets = getTargetList();
    if (drop && (!targets || targets->count() == 0)) return nullptr;
    engine::RefPtr<CRVSpriteTargetList> keep(targets);
    lua_CRVSpriteAI* target = drop ? heroDrawFromList(targets) : nullptr;
    lua_CRVSpriteAI* weapon = CRVSpriteFightMultiShot::createWeapon(point, param, name);
    CRVSpriteConfigItem* item = getConfigItem();
    if (!weapon || !item) return weapon;
    const std::string action = getFightActionName();
    heroScaleWeapon(weapon, item->getPoint("ptWeaponScale" + action, 1, Point(1, 1)));
    if (drop) {
        // Only the target's x is taken; y is 0, so the weapon starts at the same height whatever
        // the target's own height is.
        if (target) weapon->setPosition(Point(target->getPosition().x, 0));
        return weapon;
    }
    const float space = item->getFloat("fWeaponSpace" + action, 1, 1.0f);
    Point at = weapon->getPosition();
    // The scale is set above, before the collision box is measured here. The shift is half the box
    // height times the spacing and the factor from checkWeaponPos(): height 40, spacing 1 and
    // factor 2 raise the weapon by 40, factor -1 lowers it by 20.
    at.y += space * weapon->getCollisionAABB(0).size.height / 2 * checkWeaponPos();
    weapon->setPosition(at);
    return weapon;
}

// --- the weapons ---

void CRVSpriteFightSelvanoraWeapon01::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // The lambda captures by reference, which holds because withoutFury runs it before returning.
    withoutFury(target, [&] { CRVSpriteFightOnceCollision::targetAcceptFight(target, param); });
}

void CRVSpriteFightSelvanoraWeapon02::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    withoutFury(target, [&] { CRVSpriteFightAI::targetAcceptFight(target, param); });
}

// --- the thunder ---

lua_CRVSpriteAI* CRVSpriteFightSelvanoraWeaponWake::owner() const {
    // The thunder's own host is the weapon unit; one step further up is the hero who sent it. Null
    // when either link is absent.
    lua_CRVSpriteAI* unit = host();
    return unit ? unit->getHost() : nullptr;
}

void CRVSpriteFightSelvanoraWeaponWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightOnceCollision::setConfig(item);
    m_nSameTargetNum = item ? item->getInt("nSameTargetNum", 1, 3) : 3;
}

void CRVSpriteFightSelvanoraWeaponWake::onRealFight() {
    CRVSpriteFightOnceCollision::onRealFight();
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->thunderEffect();
}

// True means the unit is passed over. The sender is refused first, then a unit whose shared count
// has reached the limit: with a limit of 3, counts 0 to 2 pass and 3 is refused. A limit of 0 or
// less switches the cap off, and without a wake on the owner the base class alone decides.
bool CRVSpriteFightSelvanoraWeaponWake::ignoreTarget(lua_CRVSpriteAI*& unit, bool flag) {
    lua_CRVSpriteAI* from = owner();
    if (unit && unit == from) return true;
    CRVSpriteHeroSelvanoraWake* wake = CRVSpriteHeroSelvanoraWake::of(from);
    if (unit && wake && m_nSameTargetNum > 0 && wake->getSameTargetCount(unit) >= m_nSameTargetNum)
        return true;
    return CRVSpriteFightOnceCollision::ignoreTarget(unit, flag);
}

// A unit of the owner's side is healed by as much as the thunder would
// have dealt.
void CRVSpriteFightSelvanoraWeaponWake::targetAcceptFight(lua_CRVSpriteAI* target,
                                                          CRVSpriteFightParam& param) {
    if (!target) return;
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    lua_CRVSpriteAI* from = owner();
    lua_CRVSpriteAI* unit = host();
    // The owner decides whose side the thunder is on; the weapon's own side is used only when it
    // has no owner, and 0 when there is no unit either.
    const int side = from ? from->getOffensive() : (unit ? unit->getOffensive() : 0);
    if (target->getOffensive() == side) {
        // Healing is expressed as negative attack: bounds of 100 and 150 become -100 and -150, and
        // the flags mark the hit as treatment instead of damage.
        param.m_nMinAttack = -param.m_nMinAttack;
        param.m_nMaxAttack = -param.m_nMaxAttack;
        param.m_bTreatment = 1;
        param.m_bAttackDamage = 0;
    }
    CRVSpriteFightOnceCollision::targetAcceptFight(target, param);
    // Counting comes after the hit because countThunderHit reads the HP the hit has left. The
    // reference held above keeps the target readable until then.
    if (CRVSpriteHeroSelvanoraWake* wake = CRVSpriteHeroSelvanoraWake::of(from))
        wake->countThunderHit(target);
}

void CRVSpriteFightSelvanoraWeaponWake::clearSameTarget() {
    if (CRVSpriteHeroSelvanoraWake* wake = CRVSpriteHeroSelvanoraWake::of(owner())) wake->clearSameTarget();
}

// --- the wake: set-up and life cycle ---

CRVSpriteHeroSelvanoraWake::~CRVSpriteHeroSelvanoraWake() {
    // The pause UI layer holds the moon's nodes as children, so dropping the module's references
    // alone would leave them on screen.
    releaseMoonNodes();
}

// Looks at the active fight module first and then among the host's children, so a wake that is
// attached but not currently the active module is found too.
CRVSpriteHeroSelvanoraWake* CRVSpriteHeroSelvanoraWake::of(lua_CRVSpriteAI* host) {
    if (!host) return nullptr;
    if (auto* wake = dynamic_cast<CRVSpriteHeroSelvanoraWake*>(host->getFightModule())) return wake;
    for (engine::Node* child : host->getChildren())
        if (auto* wake = dynamic_cast<CRVSpriteHeroSelvanoraWake*>(child)) return wake;
    return nullptr;
}

void CRVSpriteHeroSelvanoraWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // With no item the values from the last configuration stay. An item lacking the jump entries
    // gives a height and times of 0, so the host changes layers without moving up or down.
    if (!item) return;
    m_ptThunderScale = item->getPoint("ptWeaponScale", 1, Point(1, 1));
    m_nThunderCount = item->getInt("nThunderCount", 1, 16);
    m_nSameTargetNum = item->getInt("nSameTargetNum", 1, 3);
    m_fEclipseTime = item->getFloat("fEclipseTime", 1, 3.0f);
    m_fJumpHigh = item->getFloat("fJumpHigh", 1, 0.0f);
    m_fJumpTime = item->getFloat("fJumpTime", 1, 0.0f);
    m_fDownTime = item->getFloat("fDownTime", 1, 0.0f);
}

// A real reset (the host goes back to the pool) also brings the host down
// from wherever the wake left it; the wake's own end leaves the fall to
// finish.
void CRVSpriteHeroSelvanoraWake::reset() {
    // Read before the base reset runs, so the choice below doesn't depend on what that reset does
    // to the flag.
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    resetVariable();
    if (stopping) return;
    if (lua_CRVSpriteAI* unit = host()) {
        // Rise, fall and series run as actions on the host, not on this module. They have to stop
        // before the host is put down, or a move still running would carry it away from its ground
        // again.
        for (int tag : {kSeriesTag, kRiseTag, kFallTag})
            unit->stopActionByTag(tag);
    }
    putHostDown();
}

void CRVSpriteHeroSelvanoraWake::interrupt() {
    CRVSpriteFightAI::interrupt();
    if (lua_CRVSpriteAI* unit = host()) {
        for (int tag : {kSeriesTag, kRiseTag, kFallTag})
            unit->stopActionByTag(tag);
    }
    // An interrupt brings the host down at once wherever the wake stands, then clears the phase
    // flags, the moon and the hit counts.
    putHostDown();
    resetVariable();
}

void CRVSpriteHeroSelvanoraWake::onExit() {
    // While m_bIsEnter is set, the hit counts and moon nodes outlive the exit; otherwise both are
    // dropped before the base class exits.
    if (!lua_CRVParallaxNode::m_bIsEnter) {
        clearSameTarget();
        releaseMoonNodes();
    }
    CRVSpriteFightAI::onExit();
}

// Brings flags, sprites and counts back to their state before a wake, keeping the sprites for
// reuse. The stored ground, z-order and raised mark are left alone, since a fall may still be
// running on the host and need them.
void CRVSpriteHeroSelvanoraWake::resetVariable() {
    m_bMoving = false;
    m_bWakeLooping = false;
    m_bWakeFlyEnd = false;
    m_bWakeEnd = false;
    if (m_pEclipse) {
        m_pEclipse->stopAllActions();
        // disappearMoon shrinks this sprite to 0, so without the scale of 1 it would stay
        // invisible in the next wake.
        m_pEclipse->setScale(1.0f);
        m_pEclipse->setVisible(false);
    }
    if (m_pMoon) {
        m_pMoon->stopAllActions();
        m_pMoon->setVisible(false);
    }
    if (m_pBlack) {
        m_pBlack->stopAllActions();
        const engine::Size size = m_pBlack->getContentSize();
        // Puts the disc back at its starting place left of the moon's middle: a disc of 400 by 400
        // goes to (-100, 200) in the moon's coordinates. eclipse moves it by a relative distance,
        // so each wake has to start from here.
        m_pBlack->setPosition(Point(-0.25f * size.width, 0.5f * size.height));
    }
    clearSameTarget();
}

// --- the tree ---

namespace {

using Agent = CRVSpriteHeroSelvanoraWake;
using Call = BehaviorTree::FunctionCall<Agent>;
using Wait = BehaviorTree::WaitForSignalFunction<Agent>;

} // namespace

// The set-up steps run in order, then three branches run side by side and the whole succeeds once
// all of them have. The first two raise the fighting and playing flags whose fall the third waits
// for, so they are added ahead of it.
BehaviorTree::BehaviorTreeNode* CRVSpriteHeroSelvanoraWake::initBehaviorTree() {
    auto* phases = new BehaviorTree::ParallelNode(BehaviorTree::FAIL_ON_ALL, BehaviorTree::SUCCEED_ON_ALL);
    phases->addChild(initRealFightBTNode())
        ->addChild(initPlayFightActionBTNode())
        ->addChild(initWaitingFinishBTNode());
    auto* root = new BehaviorTree::SequentialNode();
    root->addChild(initCheckTargetBTNode())
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(true); }))
        ->addChild(new Call([](Agent* a) { a->checkFightAction(); }))
        ->addChild(phases);
    return root;
}

// Starts the thunders once the loop phase is reached, then holds the real-fighting flag until the
// end animation has reported back. onRealFight only schedules the series and returns at once.
BehaviorTree::BehaviorTreeNode* CRVSpriteHeroSelvanoraWake::initRealFightBTNode() {
    auto* node = new BehaviorTree::SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new Wait([](Agent* a) { return a->getIsWakeLooping(); }, true))
        ->addChild(new Call([](Agent* a) { a->onRealFight(); }))
        ->addChild(new Wait([](Agent* a) { return a->getIsWakeEnd(); }, true))
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

// setFightAction merely stores the number; the changeFightAction after it starts that phase, so
// the two belong together. The first changeFightAction uses the action chosen in the set-up steps.
// The playing flag raised here is lowered by endFightActionNotify, not by this branch.
BehaviorTree::BehaviorTreeNode* CRVSpriteHeroSelvanoraWake::initPlayFightActionBTNode() {
    auto* node = new BehaviorTree::SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](Agent* a) { a->changeFightAction(); }))
        ->addChild(new Wait([](Agent* a) { return a->getIsWakeFlyEnd(); }, true))
        ->addChild(new Call([](Agent* a) { a->setFightAction(kWakeLoop); }))
        ->addChild(new Call([](Agent* a) { a->changeFightAction(); }))
        ->addChild(new Wait([](Agent* a) { return a->getIsWakeLooping(); }, false))
        ->addChild(new Call([](Agent* a) { a->setFightAction(kWakeEnd); }))
        ->addChild(new Call([](Agent* a) { a->changeFightAction(); }));
    return node;
}

// Closing waits for both the real fight and the animation to finish. The tree switches itself off
// as the last step, after the flags have been cleared for the next wake.
BehaviorTree::BehaviorTreeNode* CRVSpriteHeroSelvanoraWake::initWaitingFinishBTNode() {
    auto* node = new BehaviorTree::SequentialNode();
    node->addChild(new Wait([](Agent* a) { return a->isRealFighting(); }, false))
        ->addChild(new Wait([](Agent* a) { return a->isPlayingFightingAction(); }, false))
        ->addChild(new Call([](Agent* a) { a->closeWake(); }))
        ->addChild(new Call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(new Call([](Agent* a) { a->setTargetNull(); }))
        ->addChild(new Call([](Agent* a) { a->setFighting(false); }))
        ->addChild(new Call([](Agent* a) { a->resetVariable(); }))
        ->addChild(new Call([](Agent* a) { a->enableBehaviorTree(false); }));
    return node;
}

// --- the phases ---

void CRVSpriteHeroSelvanoraWake::changeFightAction() {
    CRVSpriteFightAI::changeFightAction();
    if (m_nFightAction == kWake) {
        moveToHalfScene();
    } else if (m_nFightAction == kWakeLoop) {
        // Both other waits hang on this flag: it lets the thunder series start, and its later fall
        // moves the animation on to kWakeEnd.
        setIsWakeLooping(true);
    } else if (m_nFightAction == kWakeEnd) {
        backToGround();
        disappearMoon(1.0f);
    }
}

// Turns animation ends into the flags the tree waits on. The end of kWakeLoop is not acted on,
// because the thunder series and not the animation decides how long that phase lasts.
void CRVSpriteHeroSelvanoraWake::endFightActionNotify(int action) {
    if (action == kWake) {
        setIsWakeFlyEnd(true);
    } else if (action == kWakeEnd) {
        setIsWakeEnd(true);
        m_bPlayingFightAction = false;
    }
}

// Scales a duration to the host's animation speed: 0.6 s at rate 2 becomes 0.3 s. A rate of 0 or
// less leaves the seconds as they are and avoids dividing by zero.
float CRVSpriteHeroSelvanoraWake::byAnimationRate(float seconds) const {
    lua_CRVSpriteAI* unit = host();
    const float rate = unit ? unit->getAnimationRate() : 1.0f;
    return rate > 0 ? seconds / rate : seconds;
}

void CRVSpriteHeroSelvanoraWake::moveToHalfScene() {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!unit) return;
    unit->startInAir();
    // Must be read while the host still stands on the map, before the action below moves it to the
    // other layer.
    m_fHostGroundY = getPosInMap(unit).y;
    m_bHostRaised = true;
    // The height is configured in tiles: a tile height of 40 and fJumpHigh of 5 give a rise of
    // 200. Without a map the host stays level.
    const float rise = map ? map->getTileSize().height * m_fJumpHigh : 0.0f;
    // The action belongs to the host and may outlast this module, so the callbacks hold a weak
    // reference and do nothing once the module is gone.
    engine::WeakRef<CRVSpriteHeroSelvanoraWake> self(this);
    engine::Action* up =
        engine::Sequence::create({engine::CallFunc::create([self] {
                                      if (auto* wake = self.get()) wake->moveHeroToUI(nullptr, true);
                                  }),
                                  engine::MoveBy::create(byAnimationRate(m_fJumpTime), Point(0, rise)),
                                  engine::DelayTime::create(0.1f), engine::CallFunc::create([self] {
                                      if (auto* wake = self.get()) wake->moveToHalfSceneEnd();
                                  })});
    up->setTag(kRiseTag);
    unit->runAction(up);
}

void CRVSpriteHeroSelvanoraWake::moveToHalfSceneEnd() {
    // The nodes have to exist before appearMoon can show them; they are made here only when the
    // current layer doesn't already hold them.
    initOthers();
    appearMoon(1.5f);
}

void CRVSpriteHeroSelvanoraWake::moveHeroToUI(engine::Node* node, bool toUI) {
    engine::Node* moved = node ? node : host();
    if (!moved) return;
    engine::Node* target =
        toUI ? lua_RVBattleField::getPuaseUILayer() : static_cast<engine::Node*>(CRVTMXTiledMap::share());
    // Leaving early for a host already in place also protects the stored z-order: a second move up
    // would otherwise overwrite the map's value with that of the UI layer.
    if (!target || moved->getParent() == target) return;
    // Leaving the parent could drop the last reference, so one is held until the new parent has
    // taken the node.
    engine::RefPtr<engine::Node> keep(moved);
    engine::Node* parent = moved->getParent();
    // The position passes through world space because the two parents have different origins and
    // possibly scales; copying the raw position would make the host jump on screen.
    const Point world = parent ? parent->convertToWorldSpace(moved->getPosition()) : moved->getPosition();
    int zOrder = kUILayerZOrder;
    if (toUI) {
        m_nHostZOrder = moved->getZOrder();
    } else {
        zOrder = m_nHostZOrder;
    }
    // No cleanup, since that would stop the host's actions, including the rise or fall sequence
    // that is calling this method.
    if (parent) moved->removeFromParentAndCleanup(false);
    target->addChild(moved, zOrder);
    moved->setPosition(target->convertToNodeSpace(world));
}

void CRVSpriteHeroSelvanoraWake::putHostDown() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // The stored ground height is in map coordinates, so the host returns to the map before y is
    // set. If it could not be moved there, its y is left alone; x is kept in either case.
    moveHeroToUI(unit, false);
    if (m_bHostRaised && unit->getParent() == CRVTMXTiledMap::share())
        unit->setPosition(Point(unit->getPosition().x, m_fHostGroundY));
    m_bHostRaised = false;
    unit->endInAir();
}

void CRVSpriteHeroSelvanoraWake::backToGround() {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!unit) return;
    // Same product as in moveToHalfScene, so the fall undoes the rise exactly, though it may take
    // a different time.
    const float fall = map ? map->getTileSize().height * m_fJumpHigh : 0.0f;
    engine::WeakRef<CRVSpriteHeroSelvanoraWake> self(this);
    engine::Action* down =
        engine::Sequence::create({engine::MoveBy::create(byAnimationRate(m_fDownTime), Point(0, -fall)),
                                  engine::CallFunc::create([self] {
                                      auto* wake = self.get();
                                      // The host leaves the air state at the bottom of the fall
                                      // and only then changes back to the map.
                                      if (lua_CRVSpriteAI* hero = wake ? wake->host() : nullptr)
                                          hero->endInAir();
                                  }),
                                  engine::CallFunc::create([self] {
                                      if (auto* wake = self.get()) {
                                          wake->moveHeroToUI(nullptr, false);
                                          // From here on a reset or interrupt no longer forces the
                                          // stored ground height on the host, which may since have
                                          // walked elsewhere.
                                          wake->m_bHostRaised = false;
                                      }
                                  })});
    down->setTag(kFallTag);
    unit->runAction(down);
}

// --- the moon ---

void CRVSpriteHeroSelvanoraWake::releaseMoonNodes() {
    // Only the halo and the clipping node hang directly in the layer. Moon and disc sit below the
    // clipping node and leave with it, so their references just need dropping.
    for (engine::Node* node :
         {static_cast<engine::Node*>(m_pEclipse.get()), static_cast<engine::Node*>(m_pMoonClip.get())})
        if (node) node->removeFromParentAndCleanup(true);
    m_pEclipse.reset(nullptr);
    m_pMoonClip.reset(nullptr);
    m_pMoon.reset(nullptr);
    m_pBlack.reset(nullptr);
    m_bMoonNodesCreated = false;
}

// Once per wake module, into the pause UI layer of the battle; a module
// that outlived its layer makes them again in the new one.
void CRVSpriteHeroSelvanoraWake::initOthers() {
    engine::Node* layer = lua_RVBattleField::getPuaseUILayer();
    // The parent is compared as well as the flag, because nodes made for an earlier battle's layer
    // are of no use in the present one.
    if (m_bMoonNodesCreated && m_pMoonClip && m_pMoonClip->getParent() == layer) return;
    releaseMoonNodes();
    if (!layer) return;
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    // A window of 1000 by 600 gives the point (500, 360), which is then turned into the layer's
    // coordinates.
    const Point at = layer->convertToNodeSpace(Point(0.5f * window.width, 0.6f * window.height));
    m_pEclipse.reset(engine::Sprite::create("map/moon_eclipse.png"));
    if (m_pEclipse) {
        m_pEclipse->setVisible(false);
        layer->addChild(m_pEclipse.get(), kMoonZOrder);
        m_pEclipse->setPosition(at);
    }
    // The black disc's image serves as stencil: moon and moving disc are drawn only where its
    // alpha exceeds the threshold, so the part of the disc outside that outline stays unseen.
    m_pMoonClip.reset(engine::ClippingNode::create(engine::Sprite::create("map/moon_black.png")));
    m_pMoonClip->setAlphaThreshold(0.05f);
    m_pMoonClip->setAnchorPoint(Point(0.5f, 0.5f));
    layer->addChild(m_pMoonClip.get(), kMoonZOrder);
    m_pMoon.reset(engine::Sprite::create("map/moon_normal.png"));
    if (m_pMoon) {
        m_pMoon->setVisible(false);
        m_pBlack.reset(engine::Sprite::create("map/moon_black.png"));
        if (m_pBlack) {
            const engine::Size moon = m_pMoon->getContentSize();
            m_pBlack->setPosition(Point(-0.25f * moon.width, 0.5f * moon.height));
            // As a child of the moon the disc moves, shows and hides with it, and its positions
            // are relative to the moon.
            m_pMoon->addChild(m_pBlack.get());
        }
        m_pMoonClip->addChild(m_pMoon.get());
    }
    m_pMoonClip->setVisible(false);
    m_pMoonClip->setPosition(at);
    m_bMoonNodesCreated = true;
}

void CRVSpriteHeroSelvanoraWake::appearMoon(float seconds) {
    if (m_pMoonClip) m_pMoonClip->setVisible(true);
    if (!m_pMoon) return;
    m_pMoon->stopAllActions();
    m_pMoon->runAction(engine::Sequence::create({engine::Show::create(), engine::FadeIn::create(seconds)}));
}

void CRVSpriteHeroSelvanoraWake::eclipse(float seconds) {
    if (!m_pBlack) return;
    engine::WeakRef<CRVSpriteHeroSelvanoraWake> self(this);
    // With moon and disc both 400 wide, the disc starts at x -100 and travels 400 / 1.334, about
    // 300, ending near 200, the moon's middle. The halo appears only after that.
    m_pBlack->runAction(engine::Sequence::create(
        {engine::MoveBy::create(seconds, Point(m_pBlack->getContentSize().width / 1.334f, 0)),
         engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->showEclipse();
         })}));
}

void CRVSpriteHeroSelvanoraWake::showEclipse() {
    if (!m_pEclipse) return;
    // A quarter turn each second, so a full turn takes 4 s. It repeats without end, and the tag
    // lets disappearMoon stop it apart from the sprite's other actions.
    engine::Action* turn = engine::RepeatForever::create(engine::RotateBy::create(1, 90));
    turn->setTag(kEclipseTurnTag);
    m_pEclipse->runAction(turn);
    m_pEclipse->runAction(engine::Sequence::create({engine::Show::create(), engine::FadeIn::create(1)}));
}

void CRVSpriteHeroSelvanoraWake::disappearMoon(float seconds) {
    // Also cancels a pending showEclipse at the end of the disc's move, which would otherwise
    // bring the halo up while the moon is vanishing.
    if (m_pBlack) m_pBlack->stopAllActions();
    if (!m_pEclipse) {
        if (m_pMoonClip) m_pMoonClip->setVisible(false);
        return;
    }
    engine::WeakRef<engine::ClippingNode> clip(m_pMoonClip.get());
    engine::WeakRef<engine::Sprite> halo(m_pEclipse.get());
    // The moon goes at once, then the halo swells to 1.5 and shrinks to nothing. For 1 second
    // passed in, that takes 0.1 s and 0.05 s, 0.15 s in all.
    m_pEclipse->runAction(engine::Sequence::create({engine::CallFunc::create([clip] {
                                                        if (engine::ClippingNode* node = clip.get())
                                                            node->setVisible(false);
                                                    }),
                                                    engine::ScaleTo::create(0.1f * seconds, 1.5f),
                                                    engine::ScaleTo::create(0.05f * seconds, 0.0f),
                                                    engine::Hide::create(), engine::CallFunc::create([halo] {
                                                        if (engine::Sprite* sprite = halo.get())
                                                            sprite->stopActionByTag(kEclipseTurnTag);
                                                    })}));
}

// --- the thunders ---

void CRVSpriteHeroSelvanoraWake::onRealFight() {
    // Schedules the series on the host. With 16 thunders in 3 s one falls every 0.1875 s, the
    // first after one interval and the last as the disc arrives; after 1 s more the loop flag
    // drops, about 4 s in. With no thunders the full eclipse time is waited instead, which also
    // avoids dividing by zero.
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    eclipse(m_fEclipseTime);
    engine::WeakRef<CRVSpriteHeroSelvanoraWake> self(this);
    std::vector<engine::FiniteTimeAction*> steps;
    if (m_nThunderCount > 0) {
        auto* thunder = engine::Sequence::create(
            {engine::DelayTime::create(m_fEclipseTime / static_cast<float>(m_nThunderCount)),
             engine::CallFunc::create([self] {
                 if (auto* wake = self.get()) wake->createThunder();
             })});
        steps.push_back(engine::Repeat::create(thunder, static_cast<unsigned>(m_nThunderCount)));
    } else {
        steps.push_back(engine::DelayTime::create(m_fEclipseTime));
    }
    steps.push_back(engine::DelayTime::create(1.0f));
    steps.push_back(engine::CallFunc::create([self] {
        if (auto* wake = self.get()) wake->setIsWakeLooping_callback(0);
    }));
    engine::Action* series = engine::Sequence::create(steps);
    series->setTag(kSeriesTag);
    // A series left over under the same tag is removed first, so two never run together and the
    // tag names just one action.
    unit->stopActionByTag(kSeriesTag);
    unit->runAction(series);
}

bool CRVSpriteHeroSelvanoraWake::ignoreTarget(lua_CRVSpriteAI*& unit, bool flag) {
    if (unit && m_nSameTargetNum > 0 && getSameTargetCount(unit) >= m_nSameTargetNum) return true;
    return CRVSpriteFightAI::ignoreTarget(unit, flag);
}

lua_CRVSpriteAI* CRVSpriteHeroSelvanoraWake::createWeapon(const Point& point, CRVSpriteFightParam& param,
                                                          const std::string& name) {
    lua_CRVSpriteAI* weapon = CRVSpriteFightAI::createWeapon(point, param, name);
    heroScaleWeapon(weapon, m_ptThunderScale);
    return weapon;
}

void CRVSpriteHeroSelvanoraWake::createThunder() {
    const HeroSite site = VEK2_HERO_SITE;
    lua_CRVSpriteAI* unit = host();
    if (!heroHasBattleMap(site) || !unit) return;
    QueryFactor filter;
    filter.typeMask = 3;
    filter.layerMask = 3;
    filter.side = unit->getOffensive();
    CRVSpriteTargetList* list = heroQueryFullScreen(unit, &filter, site);
    if (!list) return;
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    lua_CRVSpriteAI* chosen = nullptr;
    // Takes the first unit in list order that is neither the host nor ignored. Units at their
    // strike limit are skipped, so the thunders move on to others as counts fill up.
    for (unsigned i = 0; i < list->count() && !chosen; ++i) {
        lua_CRVSpriteAI* candidate = list->get(i);
        if (!candidate || candidate == unit || ignoreTarget(candidate, true)) continue;
        chosen = candidate;
    }
    if (!chosen) {
        // With nobody left to strike the remaining thunders would be idle, so the series ends
        // early.
        interruptAutonomous();
        return;
    }
    CRVSpriteFightParam param;
    fillFightParam(chosen, param);
    lua_CRVSpriteAI* weapon = createWeapon(getWeaponShootPosition(), param, "");
    if (!weapon) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const Point ground(getPosInMap(chosen).x, 0);
    weapon->setActive(true);
    if (engine::Node* layer = lua_RVBattleField::getPuaseUILayer()) {
        layer->addChild(weapon, kThunderZOrder);
        // The strike point is the target's x at map height 0, carried through world space so that
        // it lines up with the target although the thunder hangs in another layer.
        weapon->setPosition(layer->convertToNodeSpace(map->convertToWorldSpace(ground)));
    } else {
        map->addToMap(weapon);
        weapon->setPosition(ground);
    }
    if (unit->getRebel()) weapon->setRebel(true);
}

void CRVSpriteHeroSelvanoraWake::interruptAutonomous() {
    // Stops the remaining thunders and the closing 1 s delay together. That also removes the step
    // that would have lowered the loop flag, so it is lowered here; otherwise the tree would wait
    // in kWakeLoop.
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kSeriesTag);
    setIsWakeLooping(false);
}

int CRVSpriteHeroSelvanoraWake::getSameTargetCount(const lua_CRVSpriteAI* unit) const {
    if (!unit) return 0;
    auto it = m_mapSameTarget.find(unit->getUnitID());
    return it == m_mapSameTarget.end() ? 0 : it->second;
}

// Counts go by unit id, not by pointer. A unit first struck gets 1 and later hits add one each.
// Once 256 units are held a new one isn't entered, so its count stays 0 and the cap never applies
// to it, while units already held go on counting.
void CRVSpriteHeroSelvanoraWake::countThunderHit(const lua_CRVSpriteAI* unit) {
    if (!unit) return;
    const int64_t id = unit->getUnitID();
    if (unit->getHP() < 1) {
        m_mapSameTarget.erase(id);
        return;
    }
    auto it = m_mapSameTarget.find(id);
    if (it != m_mapSameTarget.end())
        ++it->second;
    else if (m_mapSameTarget.size() < kMaxCountedTargets)
        m_mapSameTarget.emplace(id, 1);
}
