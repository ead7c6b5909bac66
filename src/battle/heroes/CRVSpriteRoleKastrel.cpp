/*
 * Replaces a hero with a stronger evil form for a limited time and brings it back, and runs the
 * attacks of both. The end of the wake action queues wakeChange on the battle field, which creates
 * the form, gives it the hero's team place and HP, and leaves the hero hidden and paused. The
 * form's timer then calls wakeEffectBack and, a second later, wakeChangBack; a form that dies or
 * leaves early goes through evilDied or evilLeft instead. Both units hold a link to each other,
 * and whichever path runs first releases the form, so the others find no match and do nothing.
 */
#include "src/battle/heroes/CRVSpriteRoleKastrel.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/core/behaviour/BehaviorTree.h"

#include "engine/actions/Actions.h"

#include <algorithm>

using engine::Point;

namespace {

// Action IDs compared below. Both 1 and 24 raise the hit counts of the normal attack, but only 1
// brings the thunder.
constexpr int kActionFight = 1;
constexpr int kActionDeath = 3;
constexpr int kActionWake = 8;
constexpr int kActionFight2 = 24;
constexpr int kChapterArena = 9999;
constexpr const char* kWakeEffect = "KastrelEvil_WakeEffect";

// Runs the function once after the delay. The clock belongs to the node that runs the action, so
// stopping that node's actions cancels the call.
engine::FiniteTimeAction* after(float seconds, std::function<void()> function) {
    return engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(function))});
}

// Calls the function on the Kastrel while it is the same unit.
std::function<void()> onKastrel(CRVSpriteRoleKastrel* kastrel, void (CRVSpriteRoleKastrel::*member)()) {
    // Two guards are needed: the weak reference covers a unit that was destroyed, the ID one that
    // was reused as another unit while the call waited.
    engine::WeakRef<CRVSpriteRoleKastrel> weak(kastrel);
    const int64_t id = kastrel->getUnitID();
    return [weak, id, member] {
        CRVSpriteRoleKastrel* k = weak.get();
        if (k && k->getUnitID() == id) (k->*member)();
    };
}

// The evil form's values: its attack 3.5 times Kastrel's base attack, its
// critical odds Kastrel's base odds + 30 and its critical damage its own
// + 0.2, in its base record and its current values alike.
void strengthen(CRVDataSprite& evil, const CRVDataSprite& base, float ownCritDamage) {
    // The results come from the base record and never from the form's own attack, so a second call
    // does not raise them further. A base of 200 attack and 10 critical gives 700 and 40.
    evil.setMinAp(lua_CRVSpriteRole::roundHalfAway(3.5f * static_cast<float>(base.getMinAp())));
    evil.setMaxAp(lua_CRVSpriteRole::roundHalfAway(3.5f * static_cast<float>(base.getMaxAp())));
    evil.setCriticalStrike(base.getCriticalStrike() + 30);
    evil.setCritDamageDouble(ownCritDamage + 0.2f);
}

} // namespace

// --- Kastrel ---

CRVSpriteRoleKastrel::~CRVSpriteRoleKastrel() {
    // The waiting hand-over runs on the battle field, so it would outlast this unit if it were not
    // taken off here.
    stopWakeChange();
}

engine::Object* CRVSpriteRoleKastrel::copyWithZone(engine::CopyZone* zone) {
    auto* copy = static_cast<CRVSpriteRoleKastrel*>(copyRoleAs<CRVSpriteRoleKastrel>(zone));
    // Bones that the copy does not have are skipped.
    for (const char* bone : {"Right", "eff003", "EYE", "BG", "YaoWake", "Left", "Eff002", "eff001"})
        if (copy->getBone(bone)) copy->changeTextureDisplay(bone, "Kastrel_res-44", 0);
    return copy;
}

bool CRVSpriteRoleKastrel::setWaking(bool waking) {
    // This does not reach a waiting hand-over, which runs on the battle field.
    if (waking) stopAllActions();
    return CRVSpriteHeroKnight::setWaking(waking);
}

void CRVSpriteRoleKastrel::changeAction(int actionId) {
    // The question is put before the base class changes the action, as the answer may differ
    // afterwards. A refused wake shows no effect.
    if (actionId == kActionWake && enableChangeAction(actionId))
        runAction(after(0.1f, onKastrel(this, &CRVSpriteRoleKastrel::wakeEffect)));
    CRVSpriteHeroKnight::changeAction(actionId);
}

// The hand-over runs on the battle field, which goes on while Kastrel is
// paused.
void CRVSpriteRoleKastrel::onActionFinish(engine::Node* node, int actionId) {
    if (actionId == kActionWake) {
        if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) {
            // At most one hand-over waits at a time; a second finish starts the delay of 0.1 s
            // again. Without a battle field there is no hand-over.
            stopWakeChange();
            engine::Action* change = after(0.1f, onKastrel(this, &CRVSpriteRoleKastrel::wakeChange));
            change->setTag(kWakeChangeTag);
            m_pWakeChange.reset(field->runAction(change));
        }
    }
    CRVSpriteHeroKnight::onActionFinish(node, actionId);
}

// Only this Kastrel's own hand-over: another hero's action of the same tag
// on the battle field runs on.
void CRVSpriteRoleKastrel::stopWakeChange() {
    engine::Action* change = m_pWakeChange.get();
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // The target check passes only while the action belongs to the present field, so one that has
    // ended or ran elsewhere is merely forgotten.
    if (change && field && change->getTarget() == field) field->stopAction(change);
    m_pWakeChange.reset(nullptr);
}

void CRVSpriteRoleKastrel::interrupt() {
    lua_CRVSpriteRole::interrupt();
    // An interrupt within the 0.1 s before the change cancels it, and Kastrel stays as it is.
    stopWakeChange();
}

void CRVSpriteRoleKastrel::wakeEffect() {
    heroAddPlugin(kWakeEffect, this, this, this);
}

CRVSpriteRoleKastrelEvil* CRVSpriteRoleKastrel::getEvil() const {
    // Null when no form is held or the held unit is of another class; the callers take either as
    // having no form.
    return dynamic_cast<CRVSpriteRoleKastrelEvil*>(m_evil.get());
}

void CRVSpriteRoleKastrel::releaseEvil() {
    // Only lets go of the form: it neither removes it from the team nor trashes it. From here on
    // evilDied and evilLeft ignore calls from that form.
    m_evil = HeldUnit();
}

void CRVSpriteRoleKastrel::wakeChange() {
    // The action that made this call is the one held, and it is finishing now, so the handle is
    // dropped without a stop.
    m_pWakeChange.reset(nullptr);
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // A form already held blocks a second one, which would otherwise replace it and leave the
    // first without a way back.
    if (!field || !field->getMap() || getEvil()) return;
    // The side decides how the form is made: Kastrel on the player's side uses createSprite, on
    // the other side createReverseSprite.
    const bool player = getOffensive() == field->getPlayerSide();
    engine::Node* made = player
                             ? field->createSprite(0, 0, "KastrelEvil", getServerItemName(), -1, true)
                             : field->createReverseSprite(0, 0, "KastrelEvil", getServerItemName(), -1, true);
    auto* evil = dynamic_cast<CRVSpriteRoleKastrelEvil*>(made);
    if (!evil) {
        // Not an evil form: it does not take part.
        if (auto* other = dynamic_cast<lua_CRVSpriteAI*>(made)) other->trashNow();
        return;
    }
    evil->setPosition(getPosition());
    evil->setGroundHeight(getGroundHeight());
    // The form joins before Kastrel leaves, so a team with Kastrel as its only unit is not empty
    // in between.
    if (CRVGangUp* team = getRootTeam(this)) {
        team->joinUnit(evil);
        team->expelUnit(this);
    }
    // The link has to stand before the timer starts, because the timer's calls find Kastrel
    // through it.
    evil->setKastrel(this);
    m_evil = HeldUnit::of(evil);
    // One value drives both the form's timer and the wake button, so the two clocks begin together
    // with the same length.
    m_fKeepingTime = getHenshinTime(this);
    evil->starTimer(m_fKeepingTime);
    clockWakeButton(m_fKeepingTime);
    // HP passes over unchanged and wakeEffectBack passes it back, so damage taken by the form
    // stays with Kastrel.
    evil->setHP(getHP());
    evil->setGethitAwakening(0);
    evil->setAttackAwakening(0);
    // The initial record is preferred, so changes made to the current values during the fight do
    // not enter the form's strength. The current values serve only when there is no record.
    const CRVDataSprite& base =
        getInitialRecord() ? *getInitialRecord() : static_cast<const CRVDataSprite&>(*this);
    CRVDataSprite* evilBase = evil->getInitialRecord();
    // Read before strengthen writes anything, so the 0.2 is added once: 1.5 becomes 1.7 in both
    // the current values and the record.
    const float ownCritDamage = evilBase ? evilBase->getCritDamageDouble() : evil->getCritDamageDouble();
    strengthen(*evil, base, ownCritDamage);
    if (evilBase) strengthen(*evilBase, base, ownCritDamage);
    if (auto* fight = dynamic_cast<CRVSpriteFightKastrelEvil*>(evil->getFightModule()))
        fight->setCooldownBonus(0);
    // Kastrel is kept, not trashed: it waits hidden, paused and undetectable for one of the ways
    // back to undo all three.
    setVisible(false);
    setPause(true);
    setDetectable(false);
}

// First half of the timed return, one second before wakeChangBack. Kastrel already takes over HP,
// place and team membership, but stays hidden while the effect plays over the form.
void CRVSpriteRoleKastrel::wakeEffectBack() {
    CRVSpriteRoleKastrelEvil* evil = getEvil();
    if (!evil) return;
    if (Lua_ArmSprite* effect = heroAddPlugin(kWakeEffect, this, this, this))
        heroPlaceInMap(effect, getPosInMap(evil));
    // HP is copied at this moment, and the form becomes undetectable a few lines below.
    setHP(evil->getHP());
    // Only the form's x is taken. The height is Kastrel's own ground height, so a form in the air
    // does not leave Kastrel hanging there.
    setPosition(Point(evil->getPositionX(), getGroundHeight()));
    if (CRVGangUp* team = getRootTeam(evil)) team->joinUnit(this);
    evil->setDetectable(false);
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // The flag records that the awakening was switched off here. It keeps a second return from
    // starting another pause and lets recoverAwakening undo only this switch.
    if (field && field->getChapterType() == kChapterArena && !m_bAwakeningOff) {
        setIsAttackAwakening(false);
        setIsGethitAwakening(false);
        m_bAwakeningOff = true;
        runAction(after(kArenaFuryPause, onKastrel(this, &CRVSpriteRoleKastrel::recoverAwakening)));
    }
}

void CRVSpriteRoleKastrel::recoverAwakening() {
    // Both the delayed call and reset come here; the flag makes the later of the two do nothing.
    if (!m_bAwakeningOff) return;
    setIsAttackAwakening(true);
    setIsGethitAwakening(true);
    m_bAwakeningOff = false;
}

// Second half of the timed return. Kastrel is shown and unpaused even when the form is already
// gone, as it would otherwise stay hidden for good.
void CRVSpriteRoleKastrel::wakeChangBack() {
    CRVSpriteRoleKastrelEvil* evil = getEvil();
    if (evil) evil->setVisible(false);
    setPause(false);
    setVisible(true);
    setDetectable(true);
    // Released before the form is trashed: if its reset calls evilLeft, that finds no match and
    // the return is not done twice.
    releaseEvil();
    if (!evil) return;
    // Keeps the form alive to the end of this method, since leaving the team and being trashed may
    // drop the other references to it.
    engine::RefPtr<CRVSpriteRoleKastrelEvil> keep(evil);
    if (CRVGangUp* team = getRootTeam(evil)) team->expelUnit(evil);
    evil->trashNow();
}

// Kastrel comes back where the form fell, in its team, and dies there.
void CRVSpriteRoleKastrel::evilDied(lua_CRVSpriteAI* evil) {
    // Only the form held now may bring Kastrel back; a late call from a released one is ignored.
    if (!evil || evil != getEvil()) return;
    // The whole position is taken, height included, unlike in the other two returns.
    setPosition(evil->getPosition());
    setPause(false);
    setVisible(true);
    setDetectable(true);
    if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(evil))
        if (CRVGangUp* team = getRootTeam(role)) team->joinUnit(this);
    // Let go before the kill, so that the form's later fade-out or reset cannot bring Kastrel back
    // a second time.
    releaseEvil();
    kill();
}

void CRVSpriteRoleKastrel::evilLeft(lua_CRVSpriteAI* evil) {
    if (!evil || evil != getEvil()) return;
    setPosition(Point(evil->getPositionX(), getGroundHeight()));
    setPause(false);
    setVisible(true);
    setDetectable(true);
    if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(evil)) {
        // The team is found through the form, so this must run while the form is still a member.
        // Kastrel joins before the form is expelled, which keeps the team from running empty.
        if (CRVGangUp* team = getRootTeam(role)) {
            team->joinUnit(this);
            team->expelUnit(role);
        }
    }
    releaseEvil();
}

// A pooled Kastrel holds no form, hand-over or fury pause.
void CRVSpriteRoleKastrel::reset() {
    stopWakeChange();
    // Runs before the base reset, so a fury pause cut short by pooling does not leave the
    // awakening switched off for the next use.
    recoverAwakening();
    releaseEvil();
    m_fKeepingTime = 0;
    CRVSpriteHeroKnight::reset();
}

// --- the evil form ---

engine::Object* CRVSpriteRoleKastrelEvil::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteRoleKastrelEvil>(zone);
}

// The ID is stored beside the pointer because a pooled Kastrel can return as another unit at the
// same address. Without a Kastrel it is -1.
void CRVSpriteRoleKastrelEvil::setKastrel(CRVSpriteRoleKastrel* kastrel) {
    m_kastrel.reset(kastrel);
    m_nKastrelID = kastrel ? kastrel->getUnitID() : -1;
}

CRVSpriteRoleKastrel* CRVSpriteRoleKastrelEvil::getKastrel() const {
    CRVSpriteRoleKastrel* kastrel = m_kastrel.get();
    // A Kastrel whose ID has changed counts as gone, so a reused unit is never handed this form's
    // return.
    return kastrel && kastrel->getUnitID() == m_nKastrelID ? kastrel : nullptr;
}

// A form whose Kastrel is gone hands back to nobody and leaves by itself.
void CRVSpriteRoleKastrelEvil::starTimer(float seconds) {
    // Until the time is up, any leaving counts as early and goes through evilDied or evilLeft.
    m_bTimeOut = false;
    // The timer holds the form, so the form exists until the timer ends or is stopped. The ID
    // check then makes the calls do nothing if the form has been reused meanwhile. With 10 s the
    // return effect comes at 10 s and the swap at 11 s.
    engine::RefPtr<CRVSpriteRoleKastrelEvil> self(this);
    const int64_t id = getUnitID();
    auto same = [self, id] { return self->getUnitID() == id; };
    engine::Action* timer = engine::Sequence::create({
        engine::DelayTime::create(seconds),
        engine::CallFunc::create([self, same] {
            if (!same()) return;
            if (CRVSpriteRoleKastrel* kastrel = self->getKastrel()) kastrel->wakeEffectBack();
        }),
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create([self, same] {
            if (!same()) return;
            self->wakeTimeOut();
            if (CRVSpriteRoleKastrel* kastrel = self->getKastrel()) {
                kastrel->wakeChangBack();
                return;
            }
            if (CRVGangUp* team = getRootTeam(self.get())) team->expelUnit(self.get());
            self->trashNow();
        }),
    });
    timer->setTag(kTimerTag);
    // The old timer is stopped before the new one runs; in the other order the shared tag could
    // take off the new one.
    stopActionByTag(kTimerTag);
    runAction(timer);
}

void CRVSpriteRoleKastrelEvil::changeAction(int actionId) {
    // Kastrel is told before the base class starts the death, while the form still has its place
    // and team. A refused death hands nothing over, and after the time-out the regular return is
    // in charge.
    if (actionId == kActionDeath && !m_bTimeOut && enableChangeAction(actionId))
        if (CRVSpriteRoleKastrel* kastrel = getKastrel()) kastrel->evilDied(this);
    CRVSpriteHero::changeAction(actionId);
}

// A form leaving before its time without dying lets its Kastrel back
// first, while it is still in its team (the hand-back and an early death
// let go of it before).
void CRVSpriteRoleKastrelEvil::letKastrelBack() {
    if (m_bTimeOut) return;
    if (CRVSpriteRoleKastrel* kastrel = getKastrel()) kastrel->evilLeft(this);
}

void CRVSpriteRoleKastrelEvil::onDeadFadeOutFinish() {
    if (getValid()) letKastrelBack();
    CRVSpriteHero::onDeadFadeOutFinish();
}

void CRVSpriteRoleKastrelEvil::reset() {
    // Comes first because it needs the link, the time-out flag and the team, which the lines below
    // or the base reset may clear.
    letKastrelBack();
    CRVSpriteHero::reset();
    setKastrel(nullptr);
    m_bTimeOut = false;
}

// --- Kastrel's normal attack ---

void CRVSpriteFightKastrel::recover() {
    CRVSpriteFightHeavy::recover();
    // The observer is added here and removed in reset or onExit, so the fight hears of deaths only
    // while it is in use.
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(CRVSpriteFightKastrel::someRoleDead), notification::RoleDead, nullptr);
}

void CRVSpriteFightKastrel::reset() {
    // Read before the base reset, which may change it. While stopping, the observer and the hit
    // counts are kept.
    const bool stopping = m_bStopping;
    CRVSpriteFightHeavy::reset();
    if (stopping) return;
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing())
        centre->removeObserver(this, notification::RoleDead);
    m_hitCounts.clear();
}

void CRVSpriteFightKastrel::onExit() {
    CRVSpriteFightHeavy::onExit();
    // While this flag is set, the exit does not end the observing.
    if (lua_CRVParallaxNode::m_bIsEnter) return;
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing())
        centre->removeObserver(this, notification::RoleDead);
}

void CRVSpriteFightKastrel::someRoleDead(engine::Object* unit) {
    // A dead unit's entry goes at once, so it neither takes up room nor carries over.
    if (auto* dead = dynamic_cast<lua_CRVSpriteAI*>(unit)) m_hitCounts.erase(dead->getUnitID());
}

int CRVSpriteFightKastrel::getHitCount(const lua_CRVSpriteAI* unit) const {
    if (!unit) return 0;
    // Uses find, as the index operator would add an entry for every unit merely asked about.
    auto it = m_hitCounts.find(unit->getUnitID());
    return it == m_hitCounts.end() ? 0 : it->second;
}

// The second, third and later hits of the fight actions on one target deal
// 10 %, 20 % and 30 % more.
void CRVSpriteFightKastrel::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    if (target && (m_nFightAction == kActionFight || m_nFightAction == kActionFight2)) {
        const int count = getHitCount(target);
        if (count > 0) {
            // The raise depends on the hits before this one. An attack of 105 stays 105 on the
            // first hit, and on the second 105 * 1.1 = 115.5 is cut to 115, since the cast drops
            // the fraction.
            const float raise = 1 + 0.1f * static_cast<float>(count);
            param.m_nMinAttack = static_cast<int>(static_cast<float>(param.m_nMinAttack) * raise);
            param.m_nMaxAttack = static_cast<int>(static_cast<float>(param.m_nMaxAttack) * raise);
        }
        // Stored after the raise is worked out, so the present hit counts only for the next. The
        // cap stops the raise from growing further.
        m_hitCounts[target->getUnitID()] = std::min(count + 1, kMaxCount);
        // Bounds the map's size. The entry dropped is the first in the map's own order, which need
        // not be the one hit longest ago.
        while (m_hitCounts.size() > kMaxTargets)
            m_hitCounts.erase(m_hitCounts.begin());
    }
    // Called last, so the base class works with the raised attack values.
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
}

BehaviorTree::BehaviorTreeNode* CRVSpriteFightKastrel::initPlayFightActionBTNode() {
    using Call = BehaviorTree::FunctionCall<CRVSpriteFightAI>;
    auto* node = new BehaviorTree::SequentialNode();
    // The thunder step comes after the change of action, so its delay starts with the new action.
    // Its cast requires the tree to run on a CRVSpriteFightKastrel.
    node->addChild(new Call([](CRVSpriteFightAI* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](CRVSpriteFightAI* a) { a->changeFightAction(); }))
        ->addChild(new Call(
            [](CRVSpriteFightAI* a) { static_cast<CRVSpriteFightKastrel*>(a)->waitForCreateThunder(); }));
    return node;
}

void CRVSpriteFightKastrel::waitForCreateThunder() {
    lua_CRVSpriteAI* unit = host();
    if (!unit || m_nFightAction != kActionFight) return;
    // The waiting call holds the fight object, so createThunder still has it when the delay ends.
    // The tag lets interrupt remove the call before then.
    engine::RefPtr<CRVSpriteFightKastrel> self(this);
    engine::Action* thunder = after(unit->getFrameToTimeWithRate(9), [self] { self->createThunder(); });
    thunder->setTag(kThunderTag);
    unit->runAction(thunder);
}

void CRVSpriteFightKastrel::createThunder() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // The place is read when the thunder appears, so it strikes where the unit stands then, not
    // where the attack began.
    if (Lua_ArmSprite* thunder = heroAddPlugin("Kastrel_EffectNorLei1", unit, unit, unit))
        heroPlaceInMap(thunder, getPosInMap(unit));
}

void CRVSpriteFightKastrel::interrupt() {
    CRVSpriteFightHeavy::interrupt();
    lua_CRVSpriteAI* unit = host();
    // Only action 1 queues the thunder, so for other actions there is nothing to stop.
    if (unit && m_nFightAction == kActionFight) unit->stopActionByTag(kThunderTag);
}

// --- the evil form's attack ---

void CRVSpriteFightKastrelEvil::fightAttackList(CRVSpriteTargetList* list) {
    CRVSpriteFightAI::fightAttackList(list);
    lua_CRVSpriteAI* unit = host();
    // The count is checked after the base call, so it is the value that call leaves. Only the
    // section at which it is 1 adds the plugins; earlier ones just hit.
    if (!list || !unit || m_nSectionsLeft != 1) return;
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* target = list->get(i);
        if (!target) continue;
        // Each target gets all four: three targets make twelve calls. Empty places in the list are
        // passed over.
        for (const char* name : {"Plugin_KastrelComa", "Plugin_KastrelPoisoning", "Plugin_KastrelSlow",
                                 "Plugin_KastrelDisorder"})
            heroAddPlugin(name, unit, nullptr, target);
    }
}
