/*
 * Runs a timed weapon swap through a phase timer and strengthens the normal attack while the swap
 * is kept. changeAction sets the phase ends and starts the timer, update steps it, and its phase
 * changes call enterWakeState, pauseWake and exitWakeState. The rate and interval changes made on
 * entry are remembered, so that the exit takes off the same amounts. The fight class asks its host
 * for the timer's state at each hit.
 */
#include "src/battle/heroes/CRVSpriteRoleSavrenne.h"

#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"

#include "engine/actions/CallFunc.h"
#include "engine/armature/Bone.h"

namespace {

constexpr int kActionFight = 1;
constexpr int kActionWake = 8;
constexpr int kActionFight2 = 24;
constexpr const char* kEffectBone = "AttackEffect";
constexpr const char* kWeaponBone = "Weapon";
constexpr const char* kPlainEffect = "Savrenne_res-44";

} // namespace

CRVSpriteRoleSavrenne::CRVSpriteRoleSavrenne() : m_pHenshin(std::make_unique<CRVTimeLimitHenshin>()) {
    m_pHenshin->init();
    m_pHenshin->setPrepareToKeepingCallback(engine::CallFunc::create([this] { enterWakeState(); }));
    m_pHenshin->setKeepingToCancelCallback(engine::CallFunc::create([this] { pauseWake(); }));
    m_pHenshin->setCancelToNoneCallback(engine::CallFunc::create([this] { exitWakeState(); }));
}

CRVSpriteRoleSavrenne::~CRVSpriteRoleSavrenne() = default;

engine::Object* CRVSpriteRoleSavrenne::copyWithZone(engine::CopyZone* zone) {
    auto* copy = static_cast<CRVSpriteRoleSavrenne*>(copyRoleAs<CRVSpriteRoleSavrenne>(zone));
    copy->changeTextureDisplay(kEffectBone, kPlainEffect, 0);
    copy->changeTextureDisplay(kEffectBone, kPlainEffect, 1);
    return copy;
}

void CRVSpriteRoleSavrenne::changeAction(int actionId) {
    // A refused action must neither restart the timer nor change the button time.
    if (!enableChangeAction(actionId)) return;
    const float keeping = getHenshinTime(this);
    m_fWakeButtonTime = keeping + kExtraTime;
    if (actionId == kActionWake) {
        m_pHenshin->setPrepareEnd(kPrepareTime);
        // With a henshin time of 10 s the button time is 12, so prepare ends at 1.7 and both
        // keeping and cancel at 13.7. The equal ends give the cancel phase no length of its own;
        // the pause holds it open.
        m_pHenshin->setKeepingEnd(kPrepareTime + m_fWakeButtonTime);
        m_pHenshin->setCancelEnd(kPrepareTime + m_fWakeButtonTime);
        m_pHenshin->run();
        setTransformed(true);
    }
    CRVSpriteHeroKnight::changeAction(actionId);
}

void CRVSpriteRoleSavrenne::enterWakeState() {
    engine::Bone* weapon = getBone(kWeaponBone);
    const engine::DisplayData* shown =
        weapon ? weapon->getDisplayManager()->getCurrentDisplayData() : nullptr;
    // Read before the new weapon display goes in. An empty name tells exitWakeState that there is
    // no weapon to put back.
    m_sSavedWeapon = shown ? shown->name : std::string();
    m_bSavedWeaponIsSprite = shown && shown->type == engine::DisplayType::Sprite;
    changeArmtureDisplay(kEffectBone, "Savrenne_SpiFight1", 0);
    changeArmtureDisplay(kEffectBone, "Savrenne_SpiFight2", 1);
    changeArmtureDisplay(kWeaponBone, "Savrenne_WakeWeapon", 0);
    setInjuryRates(1.0f);
    const CRVDataSprite* base = getInitialRecord();
    // Both amounts come from the initial record where there is one, so current buffs do not
    // enlarge them: a base rate of 1 adds 0.5, a base interval of 2 s loses 1 s.
    m_fRateRaise = 0.5f * (base ? base->getActionRateFactor() : 1.0f);
    m_fIntervalCut = 0.5f * (base ? base->getAttackInterval() : getAttackInterval());
    setActionRateFactor(getActionRateFactor() + m_fRateRaise);
    setAttackInterval(getAttackInterval() - m_fIntervalCut);
    m_bSwapped = true;
    clockWakeButton(m_fWakeButtonTime);
}

void CRVSpriteRoleSavrenne::pauseWake() {
    m_pHenshin->pause();
}

void CRVSpriteRoleSavrenne::exitWakeState() {
    changeTextureDisplay(kEffectBone, kPlainEffect, 0);
    changeTextureDisplay(kEffectBone, kPlainEffect, 1);
    if (!m_sSavedWeapon.empty()) {
        if (m_bSavedWeaponIsSprite)
            changeTextureDisplay(kWeaponBone, m_sSavedWeapon, 0);
        else
            changeArmtureDisplay(kWeaponBone, m_sSavedWeapon, 0);
    }
    if (const CRVDataSprite* base = getInitialRecord()) setInjuryRates(base->getInjuryRates());
    // A reset during prepare gets here transformed but not yet swapped, and then has nothing to
    // take off.
    if (m_bSwapped) {
        setActionRateFactor(getActionRateFactor() - m_fRateRaise);
        setAttackInterval(getAttackInterval() + m_fIntervalCut);
    }
    m_bSwapped = false;
    m_fRateRaise = m_fIntervalCut = 0;
    setTransformed(false);
}

// The wake state ends between attacks: the cancel phase waits, paused,
// until no fight action plays.
void CRVSpriteRoleSavrenne::update(float dt) {
    // The wake's clock stands still during a cut-in.
    if (!isInCutIn()) m_pHenshin->stepHenshin(dt);
    CRVSpriteHeroKnight::update(dt);
    const int action = getCurrentAction();
    if (m_pHenshin->getStatus() == CRVHenshin::kCancel && m_pHenshin->isPaused() && action != kActionFight &&
        action != kActionFight2)
        m_pHenshin->pause();
}

void CRVSpriteRoleSavrenne::interrupt() {
    lua_CRVSpriteRole::interrupt();
}

// A unit back in the pool keeps no swap: a running wake state ends (its
// displays and values back) before the hero's reset.
void CRVSpriteRoleSavrenne::reset() {
    heroFinishHenshin(m_pHenshin.get());
    if (m_bSwapped || getTransformed()) exitWakeState();
    CRVSpriteHeroKnight::reset();
}

// --- the normal attack ---

bool CRVSpriteFightSavrenne::hostKeepsWake() const {
    auto* savrenne = dynamic_cast<CRVSpriteRoleSavrenne*>(host());
    // False in the cancel phase too, so an attack that holds the swap open there hits without the
    // extras.
    return savrenne && savrenne->isWakeState();
}

void CRVSpriteFightSavrenne::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit || !hostKeepsWake()) {
        CRVSpriteFightHeavy::onRealFight();
        return;
    }
    // Limit and fire are put back after the base hit, so the extras do not add up over attacks;
    // the attack type returns to a fixed 1.
    const int limit = m_nTargetLimit;
    const int fire = unit->getFireAp();
    m_nTargetLimit = 5;
    m_nAttackType = 3;
    unit->setFireAp(fire + 20);
    CRVSpriteFightHeavy::onRealFight();
    m_nTargetLimit = limit;
    unit->setFireAp(fire);
    m_nAttackType = 1;
}

void CRVSpriteFightSavrenne::fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    CRVSpriteFightHeavy::fillFightParam(target, param);
    if (hostKeepsWake()) param.m_bSkillHit = 1;
}
