/*
 * Heals the host's allies three times and then gives them a timed buff that cuts hits on them to 1
 * damage. onRealFight runs this as one tagged sequence on the module and ends it by showing the
 * host transformed for a while. recover registers the observer through which executeBuffEffect
 * sees the hits, and update ends the buff. The module's stop leaves buff and observer running,
 * while another reset clears both.
 */
#include "src/battle/heroes/CRVSpriteFightWesterhalWake.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

CRVSpriteFightWesterhalWake::~CRVSpriteFightWesterhalWake() {
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::AcceptingFightDefensePotion);
}

void CRVSpriteFightWesterhalWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // Without an item the time is 0, and update then ends a buff at its next step.
    m_fBuffTime = item ? item->getFloat("fBuffContinue", 1, 0.0f) : 0.0f;
}

void CRVSpriteFightWesterhalWake::recover() {
    CRVSpriteFightAI::recover();
    // A new life starts with no buffed units and a fresh timer before hits are observed again.
    m_buffed.clear();
    m_fBuffTimer = 0;
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(CRVSpriteFightWesterhalWake::executeBuffEffect),
        notification::AcceptingFightDefensePotion, nullptr);
}

// The wake's own end stops the module and keeps the buff running; a reset
// between lives also ends the sequence and forgets the buffed units.
void CRVSpriteFightWesterhalWake::reset() {
    // The flag is read before the base reset, which may change it.
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    if (stopping) return;
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::AcceptingFightDefensePotion);
    // The sequence runs on the module, so it would otherwise go on curing and buffing into the
    // next life.
    stopActionByTag(kWakeTag);
    m_buffed.clear();
    m_fBuffTimer = 0;
}

void CRVSpriteFightWesterhalWake::update(float dt) {
    CRVSpriteFightAI::update(dt);
    // One timer serves the whole group and stands still while nobody is buffed, so the units lose
    // the buff together.
    if (m_buffed.empty()) return;
    m_fBuffTimer += dt;
    if (m_fBuffTimer >= m_fBuffTime) {
        m_buffed.clear();
        m_fBuffTimer = 0;
    }
}

void CRVSpriteFightWesterhalWake::setHostHenshin(bool on) {
    if (lua_CRVSpriteAI* unit = host()) unit->setTransformed(on);
}

engine::FiniteTimeAction* CRVSpriteFightWesterhalWake::henshinKeep() {
    // The sequences run on the module itself, which outlives its actions.
    return engine::Sequence::create({engine::CallFunc::create([this] { setHostHenshin(true); }),
                                     engine::DelayTime::create(kHenshinKeep),
                                     engine::CallFunc::create([this] { setHostHenshin(false); })});
}

void CRVSpriteFightWesterhalWake::onRealFight() {
    std::vector<engine::FiniteTimeAction*> steps;
    // The cures come at 0, 1 and 2 seconds and the buff at 3, since each cure is followed by a
    // wait of one second.
    for (int i = 0; i < 3; ++i) {
        steps.push_back(engine::CallFunc::create([this] { cureAllSprite(); }));
        steps.push_back(engine::DelayTime::create(1.0f));
    }
    steps.push_back(engine::CallFunc::create([this] { addBuff(); }));
    steps.push_back(henshinKeep());
    engine::Action* wake = engine::Sequence::create(steps);
    wake->setTag(kWakeTag);
    runAction(wake);
}

void CRVSpriteFightWesterhalWake::interrupt() {
    lua_CRVSpriteAI* unit = host();
    // A host already transformed is left to the running sequence, whose last step turns him back.
    // Before that point the remaining cures and the buff are dropped, and the transformation is
    // shown at once for its usual time.
    if (!unit || unit->getTransformed()) return;
    stopActionByTag(kWakeTag);
    engine::Action* keep = henshinKeep();
    keep->setTag(kWakeTag);
    runAction(keep);
}

void CRVSpriteFightWesterhalWake::cureAllSprite() {
    lua_CRVSpriteAI* unit = host();
    const QueryFactor filter = heroAllyFilter(unit);
    CRVSpriteTargetList* allies = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE);
    if (!allies) return;
    for (unsigned i = 0; i < allies->count(); ++i) {
        lua_CRVSpriteAI* ally = allies->get(i);
        if (!ally) continue;
        CRVSpriteFightParam cure;
        heroFillCure(*this, ally, cure);
        // The cure travels the same way as a hit, through targetAcceptFight with a filled record.
        targetAcceptFight(ally, cure);
        heroAddPlugin("Potion_TreatBuff", nullptr, nullptr, ally, {2.0f, ally});
    }
}

void CRVSpriteFightWesterhalWake::addBuff() {
    const QueryFactor filter = heroAllyFilter(host());
    CRVSpriteTargetList* allies = heroQueryFullScreen(host(), &filter, VEK2_HERO_SITE);
    if (!allies) return;
    for (unsigned i = 0; i < allies->count(); ++i) {
        lua_CRVSpriteAI* ally = allies->get(i);
        if (!ally) continue;
        // The map is keyed by unit id, so an ally buffed again replaces its entry instead of
        // adding a second.
        m_buffed[ally->getUnitID()] = ArmyUnitRef(ally);
        // The effect is given the same time that update uses to end the buff.
        heroAddPlugin("Westerhal_WakeBuff", nullptr, nullptr, ally, {m_fBuffTime, ally});
    }
}

bool CRVSpriteFightWesterhalWake::isBuffed(const lua_CRVSpriteAI* unit) const {
    if (!unit) return false;
    auto found = m_buffed.find(unit->getUnitID());
    // Both the id and the object have to match, so an entry whose reference no longer yields this
    // unit does not count.
    return found != m_buffed.end() && found->second.get() == unit;
}

void CRVSpriteFightWesterhalWake::executeBuffEffect(engine::Object* record) {
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(record);
    lua_CRVSpriteAI* unit = host();
    if (!hit || !unit || !hit->m_pTarget) return;
    lua_CRVSpriteAI* target = hit->m_pTarget;
    if (target->getType() != unit->getType() || target->getOffensive() != unit->getOffensive()) return;
    // The record is changed in place: a hit of 500 on a buffed unit becomes 1.
    if (isBuffed(target)) hit->m_nDamage = 1;
}
