/*
 * Runs two attacks: one puts the weapon on a randomly drawn target, the other plays out as two
 * timed sequences on the host. onRealFight() picks between them by m_nFightAction. For kFight2 the
 * strike sequence and the teleport sequence run side by side and meet only through the host's
 * position and m_effectPoint, so their wait tables have to be read together. The steps hold the
 * module weakly, while the sequences belong to the host, so interrupt() has to stop them by tag
 * and undo a teleport that is half done.
 */
#include "src/battle/heroes/CRVSpriteFightRuskelmoor.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <functional>
#include <vector>

namespace {

// The strike sequence's waits in 78ths of a second: the effect after the
// first, a strike after each of the seven others.
constexpr int kStrikeWaits[] = {35, 30, 10, 5, 20, 15, 5, 15};
// Away after the first wait, back after the second.
constexpr int kTeleportWaits[] = {10, 115};

// The division is done in float: 35 gives about 0.45 s, where an integer division would give 0.
float seventyEighths(int n) {
    return static_cast<float>(n) / 78.0f;
}

// The first entry drawn from the list (draw mod count); null for an entry
// that went back to the pool.
lua_CRVSpriteAI* drawTarget(CRVSpriteTargetList* list) {
    // The list must not be empty, which both callers check before they draw. A pooled entry is not
    // drawn again, so a null here means no target for this attack.
    return list->get(static_cast<unsigned>(heroRandBelow(static_cast<int>(list->count()))));
}

} // namespace

CRVSpriteFightRuskelmoor::~CRVSpriteFightRuskelmoor() {
    releaseMembers();
}

// --- "Fight": the weapon on a random target ---

lua_CRVSpriteAI* CRVSpriteFightRuskelmoor::createWeapon(const engine::Point&, CRVSpriteFightParam& param,
                                                        const std::string& name) {
    // The point passed in is ignored: the weapon is created at the host's shoot position and then
    // moved to the target's x and ground height.
    CRVSpriteTargetList* targets = getTargetList();
    if (!targets || targets->empty()) return nullptr;
    // Keeps the list alive through the draw and the base call, whatever happens to the module's
    // own reference meanwhile.
    engine::RefPtr<CRVSpriteTargetList> keep(targets);
    lua_CRVSpriteAI* target = drawTarget(targets);
    if (!target) return nullptr;
    lua_CRVSpriteAI* weapon = CRVSpriteFightAI::createWeapon(getWeaponShootPosition(), param, name);
    if (!weapon) return nullptr;
    // Held so that interrupt() can still remove the weapon. A second weapon would take this one's
    // place in m_weapon.
    m_weapon = HeldUnit::of(weapon);
    weapon->setPosition(engine::Point(target->getPositionX(), target->getGroundHeight()));
    return weapon;
}

void CRVSpriteFightRuskelmoor::onRealFight() {
    if (m_nFightAction == kFight) {
        CRVSpriteFightAI::onRealFight();
    } else if (m_nFightAction == kFight2) {
        // Both sequences start in the same call, so their waits count from the same moment. An
        // action other than the two handled here does nothing.
        runStrikes();
        runTeleport();
    }
}

// --- "Fight2": the strikes and the teleport ---

void CRVSpriteFightRuskelmoor::runStrikes() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // The host owns the module: a step of a module that went does nothing.
    engine::WeakRef<CRVSpriteFightRuskelmoor> self(this);
    // The waits add up: the effect comes at 35/78 s and the strikes at 65, 75, 80, 100, 115, 120
    // and 135. The host is away from 10 to 125, so the strike at 135 is made from the position it
    // came back to.
    std::vector<engine::FiniteTimeAction*> steps;
    for (size_t i = 0; i < std::size(kStrikeWaits); ++i) {
        steps.push_back(engine::DelayTime::create(seventyEighths(kStrikeWaits[i])));
        const bool effect = i == 0;
        steps.push_back(engine::CallFunc::create([self, effect] {
            auto* fight = self.get();
            if (!fight) return;
            if (effect)
                fight->createWea2Eff();
            else
                fight->fight2attack();
        }));
    }
    engine::Action* strikes = engine::Sequence::create(steps);
    // interrupt() finds the sequence by this tag; without it the remaining strikes would go on
    // after the attack was broken off.
    strikes->setTag(kStrikeTag);
    unit->runAction(strikes);
}

void CRVSpriteFightRuskelmoor::runTeleport() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    engine::WeakRef<CRVSpriteFightRuskelmoor> self(this);
    // The way back comes at 10 + 115 = 125, about 1.6 s after the start. The move at 10 has to
    // stay ahead of the effect at 35, because it sets the point where createWea2Eff() places the
    // effect.
    engine::Action* teleport = engine::Sequence::create(
        {engine::DelayTime::create(seventyEighths(kTeleportWaits[0])), engine::CallFunc::create([self] {
             if (auto* fight = self.get()) fight->fight2Move();
         }),
         engine::DelayTime::create(seventyEighths(kTeleportWaits[1])), engine::CallFunc::create([self] {
             if (auto* fight = self.get()) fight->fight2Moveback();
         })});
    teleport->setTag(kTeleportTag);
    unit->runAction(teleport);
}

void CRVSpriteFightRuskelmoor::fight2Move() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Saved before the host is moved, as fight2Moveback() has nothing else to return to.
    m_savedPosition = unit->getPosition();
    // The host's own position is the fallback: with no targets, or with a pooled entry drawn, the
    // effect appears where the host stands and the strikes are made from there.
    m_effectPoint = m_savedPosition;
    CRVSpriteTargetList* targets = getTargetList();
    if (targets && !targets->empty()) {
        engine::RefPtr<CRVSpriteTargetList> keep(targets);
        if (lua_CRVSpriteAI* target = drawTarget(targets)) {
            m_effectPoint = engine::Point(target->getPositionX(), target->getGroundHeight());
            unit->setPosition(m_effectPoint);
        }
    }
    // Done even when no target was found, so that the endInAir() of the way back or of interrupt()
    // always has its counterpart.
    unit->startInAir();
    m_bAway = true;
}

void CRVSpriteFightRuskelmoor::fight2Moveback() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    unit->setPosition(m_savedPosition);
    unit->endInAir();
    m_bAway = false;
}

// A strike hits the area around wherever the host stands.
void CRVSpriteFightRuskelmoor::fight2attack() {
    // The attack type is switched to 2 just for this hit and then put back. The base onRealFight()
    // is named explicitly because this class's own override would, under kFight2, start both
    // sequences again with every strike.
    const int type = m_nAttackType;
    m_nAttackType = 2;
    CRVSpriteFightAI::onRealFight();
    m_nAttackType = type;
}

void CRVSpriteFightRuskelmoor::createWea2Eff() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    HeroPluginOptions options;
    options.level = unit->getLevel();
    Lua_ArmSprite* effect = heroAddPlugin("Ruskelmoor_Weapon2Eff", unit, nullptr, unit, options);
    if (!effect) return;
    heroPlaceInMap(effect, m_effectPoint);
    // Mirrors the effect for a host attacking towards -1. The sign is flipped on the present
    // scale, so a scale of 0.8 becomes -0.8 and keeps its size.
    if (unit->getAttackDirection() == -1) effect->setScaleX(-effect->getScaleX());
    m_effect.keep(effect);
}

// --- the ends ---

void CRVSpriteFightRuskelmoor::endFightActionNotify(int action) {
    CRVSpriteFightAI::endFightActionNotify(action);
    if (m_nFightAction == kFight)
        m_weapon = HeldUnit();
    else if (m_nFightAction == kFight2)
        m_effect.release();
}

void CRVSpriteFightRuskelmoor::interrupt() {
    CRVSpriteFightAI::interrupt();
    lua_CRVSpriteAI* unit = host();
    if (m_nFightAction == kFight) {
        // A broken-off attack removes its weapon at once, whereas the normal end in
        // endFightActionNotify() just lets go of it.
        if (lua_CRVSpriteAI* weapon = m_weapon.get()) weapon->trashNow();
        m_weapon = HeldUnit();
    } else if (m_nFightAction == kFight2) {
        if (unit) {
            // The sequences are stopped before the effect is removed; otherwise a pending step
            // could still create a new effect or move the host.
            unit->stopActionByTag(kStrikeTag);
            unit->stopActionByTag(kTeleportTag);
        }
        m_effect.trashNow();
        // The host stays where the teleport put it, standing on the ground.
        if (m_bAway && unit) unit->endInAir();
        // The way back was stopped above, so the flag has to be cleared here; a second interrupt()
        // then does not end the air state twice.
        m_bAway = false;
    }
}

void CRVSpriteFightRuskelmoor::reset() {
    CRVSpriteFightAI::reset();
    releaseMembers();
}

void CRVSpriteFightRuskelmoor::onExit() {
    // While m_bIsEnter is set the weapon and the effect stay held through the exit.
    if (!lua_CRVParallaxNode::m_bIsEnter) releaseMembers();
    CRVSpriteFightAI::onExit();
}

void CRVSpriteFightRuskelmoor::releaseMembers() {
    m_weapon = HeldUnit();
    m_effect.release();
}
