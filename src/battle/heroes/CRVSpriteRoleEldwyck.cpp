/*
 * Gives a hero a timed state that returns damage to whoever deals it, and plays the motion of its
 * normal attack and wake. The end of action 8 starts the timer, update advances it, and the same
 * timer tells calculateDamage whether to strike back. The two fight classes do their work by
 * queueing tagged action sequences on the host, so hits, moves and effects run side by side on
 * their own clocks. Each sequence that moves the unit starts with startInAir and must be closed by
 * endInAir, from its last step or from interrupt.
 */
#include "src/battle/heroes/CRVSpriteRoleEldwyck.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/core/behaviour/BehaviorTree.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"

#include <vector>

using engine::Point;

namespace {

using Agent = CRVSpriteFightAI;
using Call = BehaviorTree::FunctionCall<Agent>;

// The battle map's tile size ((0, 0) without a map).
engine::Size tileSize() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize() : engine::Size();
}

// A point of the window in the battle map's space.
Point windowToMap(const Point& point) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->convertToNodeSpace(point) : point;
}

engine::FiniteTimeAction* call(std::function<void()> function) {
    return engine::CallFunc::create(std::move(function));
}

// Sets the tag and hands the same action back, so that it can be tagged inside the runAction call;
// the action must not be null.
engine::Action* tagged(engine::Action* action, int tag) {
    action->setTag(tag);
    return action;
}

} // namespace

// --- the unit ---

engine::Object* CRVSpriteRoleEldwyck::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteRoleEldwyck>(zone);
}

// Stopping all actions can cut a leap or sweep halfway, so the height is put back to the ground by
// hand. The stop comes first, as a move still running would shift the unit again.
bool CRVSpriteRoleEldwyck::setWaking(bool waking) {
    if (waking) {
        stopAllActions();
        setPositionY(getGroundHeight());
    }
    return CRVSpriteHero::setWaking(waking);
}

void CRVSpriteRoleEldwyck::onActionFinish(engine::Node* node, int actionId) {
    // The thorns start before the base class handles the finish, so isThornsOn is already true for
    // whatever that call sets off.
    if (actionId == 8) enterWakeState();
    CRVSpriteHero::onActionFinish(node, actionId);
}

void CRVSpriteRoleEldwyck::update(float dt) {
    // The timer is also the switch: below zero is off, zero or more is the time worn so far. With
    // steps of 0.5 s the eighth update reaches 4.0 and ends the state.
    if (m_fThornsTimer >= 0) {
        m_fThornsTimer += dt;
        if (m_fThornsTimer >= kThornsTime) exitWakeState();
    }
    CRVSpriteHero::update(dt);
}

void CRVSpriteRoleEldwyck::reset() {
    CRVSpriteHero::reset();
    m_fThornsTimer = -1;
}

void CRVSpriteRoleEldwyck::enterWakeState() {
    // A second call while the thorns are on starts the count again from 0; it does not add the
    // remaining time.
    m_fThornsTimer = 0;
    heroAddPlugin("Eldwyck_ThornsAura", this, this, this);
}

void CRVSpriteRoleEldwyck::exitWakeState() {
    m_fThornsTimer = -1;
}

// While the thorns last a role that hurts her is hurt as much. Only damage
// comes back: a cure on her returns nothing.
void CRVSpriteRoleEldwyck::calculateDamage(CRVSpriteFightParam* param) {
    // The base class goes first because the damage read below has to be the value it leaves in the
    // parameter.
    lua_CRVSpriteRole::calculateDamage(param);
    if (!param || !isThornsOn() || param->m_nDamage <= 0) return;
    auto* attacker = dynamic_cast<lua_CRVSpriteRole*>(param->m_pAttacker);
    // A hit by the unit on itself must not come back, and a dead attacker is left alone. The cast
    // gives null for an attacker that is not a role, which also ends here.
    if (!attacker || attacker == this || attacker->isDead()) return;
    // The returned hit is a ready amount with a factor of 1: a hit of 120 calls addHP with -120,
    // while the record carries +120. The record lives on the stack, so it is valid only during
    // that call.
    CRVSpriteFightParam back;
    back.m_pTarget = attacker;
    back.m_pAttacker = this;
    back.m_bAttackDamage = 1;
    back.m_fBonusFactor = 1.0f;
    back.m_nDamage = param->m_nDamage;
    attacker->addHP(-param->m_nDamage, &back);
}

// --- the normal attack ---

BehaviorTree::BehaviorTreeNode* CRVSpriteFightEldwyck::initPlayFightActionBTNode() {
    auto* node = new BehaviorTree::SequentialNode();
    // The move is queued before the action changes, so both begin in the same pass. The cast in
    // the second step means that this tree may only run on a CRVSpriteFightEldwyck.
    node->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](Agent* a) { static_cast<CRVSpriteFightEldwyck*>(a)->moveFight(); }))
        ->addChild(new Call([](Agent* a) { a->changeFightAction(); }));
    return node;
}

void CRVSpriteFightEldwyck::moveFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit || m_nFightAction != 1) return;
    // The phasor turns every distance towards the facing side. With a phasor of 1 and tiles 100
    // wide the unit goes back 400, forward 450 and leaps 50, ending one tile ahead after 1.6 s.
    // Without a map the tile size is zero: the unit stays in place, but the in-air flag is still
    // raised and lowered.
    const float f = getDirectionPhasor();
    const engine::Size tile = tileSize();
    const float w = tile.width, h = tile.height;
    unit->startInAir();
    // The sequence's last step holds this reference, so the unit exists when endInAir is called.
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    unit->runAction(
        tagged(engine::Sequence::create({
                   engine::EaseOut::create(engine::MoveBy::create(0.30769232f, Point(-4 * f * w, 0)), 2),
                   engine::EaseIn::create(engine::MoveBy::create(0.4615385f, Point(4.5f * f * w, 0)), 2),
                   engine::DelayTime::create(0.06153846f),
                   engine::JumpBy::create(0.7692308f, Point(0.5f * f * w, 0), 2 * h, 1),
                   call([keep] { keep->endInAir(); }),
               }),
               kMoveTag));
}

// An interrupted dash also lands: the in-air flag would otherwise stay set.
void CRVSpriteFightEldwyck::interrupt() {
    CRVSpriteFightHeavy::interrupt();
    lua_CRVSpriteAI* unit = host();
    // No action under the tag means the dash never ran or has already landed through its last
    // step, so the in-air state is not touched again.
    if (!unit || !unit->getActionByTag(kMoveTag)) return;
    unit->stopActionByTag(kMoveTag);
    unit->endInAir();
}

// --- the wake ---

void CRVSpriteFightEldwyckWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // A seventh for each of the seven hits: a factor of 7 gives 1 per hit. attack() works it out
    // again every time.
    m_fDamageBonus = unit->getAttackFactor() / 7;
    unit->startInAir();
    runSweep(unit);
    runAttacks(unit);
    runEffect(unit);
    runShakes(unit);
    runLight();
}

void CRVSpriteFightEldwyckWake::runSweep(lua_CRVSpriteAI* unit) {
    const float f = getDirectionPhasor();
    const float w = tileSize().width;
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    // The turning points lie an eighth of the window from each side, converted once at the start,
    // so later scrolling does not move them. With a window 800 wide and an unscaled map at x -200
    // they are 300 and 900. Facing -1 swaps them, so the first rush still goes forward.
    Point nearPoint(windowToMap(Point(window.width / 8, window.height)).x, 0);
    Point farPoint(windowToMap(Point(7 * window.width / 8, window.height)).x, 0);
    if (f == -1) std::swap(nearPoint, farPoint);
    // Taken before any step runs: the last MoveTo uses it to undo both the step back and the
    // height of 0 used by the turning points.
    const Point start = unit->getPosition();
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    std::vector<engine::FiniteTimeAction*> steps = {
        engine::EaseOut::create(engine::MoveBy::create(0.1923077f, Point(-2.5f * f * w, 0)), 2),
        engine::DelayTime::create(0.07692308f),
        engine::MoveTo::create(0.24615385f, farPoint),
    };
    // The unit already stands at the far point, so the list begins with the near one. The far
    // point is reached at 0.515 s and the fourth crossing ends at 1.5 s.
    for (const Point& to : {nearPoint, farPoint, nearPoint, farPoint}) {
        steps.push_back(engine::DelayTime::create(0.06153846f));
        steps.push_back(engine::MoveTo::create(0.18461539f, to));
    }
    steps.push_back(engine::DelayTime::create(0.30769232f));
    steps.push_back(engine::MoveTo::create(0.07692308f, nearPoint));
    steps.push_back(engine::DelayTime::create(1.4615386f));
    steps.push_back(engine::MoveTo::create(0.44846156f, start));
    steps.push_back(call([keep] { keep->endInAir(); }));
    unit->runAction(tagged(engine::Sequence::create(steps), kSweepTag));
}

// At 0.392, 0.669, 0.946, 1.223, 1.500, 1.931 and 2.669 s.
void CRVSpriteFightEldwyckWake::runAttacks(lua_CRVSpriteAI* unit) {
    // The queued calls keep this fight object alive, though the sequence runs on the unit. Gaps
    // count from the previous hit, so changing one shifts all the later hits.
    engine::RefPtr<CRVSpriteFightEldwyckWake> self(this);
    const float gaps[] = {0.3923077f, 0.2769231f,  0.2769231f, 0.2769231f,
                          0.2769231f, 0.43076923f, 0.73846155f};
    std::vector<engine::FiniteTimeAction*> steps;
    for (float gap : gaps) {
        steps.push_back(engine::DelayTime::create(gap));
        steps.push_back(call([self] { self->attack(); }));
    }
    unit->runAction(tagged(engine::Sequence::create(steps), kAttackTag));
}

void CRVSpriteFightEldwyckWake::runEffect(lua_CRVSpriteAI* unit) {
    // 2.723 s is just after the seventh hit at 2.669 s; changing the gaps in runAttacks means
    // changing this delay too.
    engine::RefPtr<CRVSpriteFightEldwyckWake> self(this);
    unit->runAction(tagged(engine::Sequence::create({engine::DelayTime::create(2.723077f),
                                                     call([self] { self->createPlugin(); })}),
                           kEffectTag));
}

void CRVSpriteFightEldwyckWake::runShakes(lua_CRVSpriteAI* unit) {
    // The map is looked up when a shake fires, so one that has gone by then is skipped. The shakes
    // fall at 0.515, 0.9 and 1.285 s, the first as the sweep reaches the far side.
    auto shake = [] {
        if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShakyByLevel(2, -1);
    };
    unit->runAction(tagged(engine::Sequence::create({
                               engine::DelayTime::create(0.5153847f),
                               call(shake),
                               engine::DelayTime::create(0.3846154f),
                               call(shake),
                               engine::DelayTime::create(0.3846154f),
                               call(shake),
                           }),
                           kShakeTag));
}

void CRVSpriteFightEldwyckWake::attack() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Read again for each hit, so a change of the attack factor during the wake counts from the
    // next hit on. It is set before the list is fought.
    m_fDamageBonus = unit->getAttackFactor() / 7;
    if (CRVSpriteTargetList* list = heroQueryFullScreen(unit, getQueryFactor(), VEK2_HERO_SITE))
        fightAttackList(list);
}

void CRVSpriteFightEldwyckWake::createPlugin() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    if (Lua_ArmSprite* plugin = heroAddPlugin("Eldwyck_WakeEffect", unit, unit, unit))
        heroPlaceInMap(plugin, Point(windowToMap(Point(window.width / 2, window.height)).x, 0));
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShakyByLevel(3, -1);
}

engine::LayerColor* CRVSpriteFightEldwyckWake::lightLayer() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map) return nullptr;
    engine::LayerColor* layer = m_light.get();
    // A layer is reused only if it still exists, was made for this very map and is still attached
    // to it; otherwise a new one is added.
    if (!layer || m_lightMap.get() != map || layer->getParent() != map) {
        layer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
        map->addChild(layer, kLightZOrder);
        m_light.reset(layer);
        m_lightMap.reset(map);
    }
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    // The layer reaches half a window past each edge, so it still covers the screen if the map
    // shifts during the flashes. A width of 800 gives -400 to 1200 in window space. It is measured
    // again on every call, as the map may have moved.
    const Point lower = windowToMap(Point(-window.width / 2, -window.height / 2));
    const Point upper = windowToMap(Point(1.5f * window.width, 1.5f * window.height));
    layer->setPosition(lower);
    layer->setContentSize(engine::Size(upper.x - lower.x, upper.y - lower.y));
    layer->setVisible(false);
    return layer;
}

// Twice: shown after 1.769 s, then every 0.0615 s opacity 17, 70, 17, 7
// and hidden; half a second between the flashes.
void CRVSpriteFightEldwyckWake::runLight() {
    engine::LayerColor* layer = lightLayer();
    if (!layer) return;
    auto opacity = [](uint8_t value) {
        return engine::CallFuncN::create(
            [value](engine::Node* node) { static_cast<engine::LayerColor*>(node)->setOpacity(value); });
    };
    // Opacity goes to 0 right after Show, as the layer may still hold full white from its creation
    // or 7 from the flash before. A flash lasts 0.308 s, so they run from 1.769 to 2.077 s and
    // from 2.577 to 2.885 s. Each call creates new actions because one action object cannot serve
    // twice in a sequence.
    auto flash = [&](std::vector<engine::FiniteTimeAction*>& steps) {
        steps.push_back(engine::Show::create());
        steps.push_back(opacity(0));
        for (uint8_t value : {17, 70, 17, 7}) {
            steps.push_back(engine::DelayTime::create(0.06153846f));
            steps.push_back(opacity(value));
        }
        steps.push_back(engine::DelayTime::create(0.06153846f));
        steps.push_back(engine::Hide::create());
    };
    std::vector<engine::FiniteTimeAction*> steps = {engine::DelayTime::create(1.7692308f)};
    flash(steps);
    steps.push_back(engine::DelayTime::create(0.5f));
    flash(steps);
    steps.push_back(engine::Hide::create());
    // An earlier run is stopped first, or two sequences would set the opacity of one layer by
    // turns.
    layer->stopActionByTag(kLightTag);
    layer->runAction(tagged(engine::Sequence::create(steps), kLightTag));
}

void CRVSpriteFightEldwyckWake::interrupt() {
    CRVSpriteFightHeavy::interrupt();
    if (lua_CRVSpriteAI* unit = host()) {
        // Must be read before the tags are stopped; afterwards the sweep could no longer be found
        // and the unit would stay in the air.
        const bool sweeping = unit->getActionByTag(kSweepTag) != nullptr;
        for (int tag : {kSweepTag, kAttackTag, kEffectTag, kShakeTag})
            unit->stopActionByTag(tag);
        if (sweeping) unit->endInAir();
    }
    // The flashes run on the map's layer, not on the host, so they are ended even without a host.
    // Stopping them drops their Hide step, hence the explicit hiding.
    if (engine::LayerColor* layer = m_light.get()) {
        layer->stopActionByTag(kLightTag);
        layer->setVisible(false);
    }
}
