// The effect library's keys: which effect each key of "lsxFunctions" runs,
// in which phase, with which type of value. Every new plugin manager
// registers them in this order; the first registration of a key holds.
#include "src/battle/skills/CRVPluginEffectRegistry.h"

#include "src/battle/skills/BehaviorBuilder.h"
#include "src/battle/skills/CRVPluginEffects.h"
#include "src/battle/skills/CRVPluginHeavy.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/skills/CRVPluginTool.h"

namespace {

using E = CRVPluginEffects;
using Ctx = CRVPluginEffectContext;
using BehaviorTree::ParamOf;
using Make = PluginEffectRegistration::Make;

// Turns the choice of plugin class, value type and member into a plain function whose address fits
// the table's maker column. The member is a template argument, so nothing has to be captured, and
// rows with the same three choices share one function while key and phase arrive as arguments. For
// "fAddMoveSpeed_Enter" the class is CRVPluginTool, the type float and the member runEffect<float,
// &E::addMoveSpeed>. An effect whose parameter does not fit the row's type fails to compile
// instead of misreading a value in battle.
template <class T, class A, typename BehaviorBuilderTemplate<T, void, A>::Member M>
std::unique_ptr<BehaviorBuilder> make(const char* key, int phase) {
    // Each call makes a new builder and hands its ownership to the caller. The key is passed as a
    // bare pointer; the table's keys are string literals, which live as long as the program, so a
    // caller with a key of its own must keep it alive just as carefully.
    return std::make_unique<BehaviorBuilderTemplate<T, void, A>>(key, M, phase);
}

// The effect with the key's value.
template <class A, void (*Effect)(const Ctx&, ParamOf<A>)>
constexpr Make effect = &make<CRVPluginTool, A, &CRVPluginTool::runEffect<A, Effect>>;
// The effect with the amount the caller set, else the key's value.
template <class A, void (*Effect)(const Ctx&, A)>
constexpr Make amount = &make<CRVPluginTool, A, &CRVPluginTool::runEffectByAmount<A, Effect>>;
// The value type is fixed to int here, so a row names only its check. A precondition reports
// through the plugin's break flag, and the list stops after the leaf that set it; with both checks
// configured, the second does not run once the first has broken the run.
template <bool (*Check)(const Ctx&, int)>
constexpr Make precondition = &make<CRVPluginTool, int, &CRVPluginTool::checkPrecondition<Check>>;
// A talent switch of the talent plugin.
template <void (CRVPluginHeavy::*Switch)(bool)> constexpr Make talent = &make<CRVPluginHeavy, bool, Switch>;

// The phase column decides when a leaf runs, not the ending of the key. "nSubAwakenPercent" and
// "sRemoveParticle" run at the exit without an "_Exit" in their names, and "fPoisoningByPercent"
// runs per unit time without a "_UnitTime". When adding a row, set the phase on purpose and do not
// rely on the spelling.
constexpr int kEnter = kPhaseEnter;
// Many exit rows name the same effect as their enter row, and the effect is handed the exit key's
// own value. "fAddMoveSpeed_Exit" calls addMoveSpeed again, so the configuration has to supply the
// value that takes the change back. Others, such as addParticle and removeParticle, pair two
// different effects. These leaves run through onPluginExit, which the brain calls before remove; a
// path that goes straight to remove does not run them.
constexpr int kExit = kPhaseExit;
// These leaves repeat for as long as the plugin's life lasts and it is active, so their value
// counts per tick and not for the whole life. The changeWakeFury effect shows the difference:
// under "fChangeWakeFury_Enter" it is applied once on entering, under "fChangeWakeFury_UnitTime"
// again at each tick.
constexpr int kUnitTime = kPhaseUnitTime;
constexpr int kPrecondition = kPhasePrecondition;

// Keys must match the configuration letter for letter, odd spellings such as
// "fSubHpByApPervent_UnitTime" included; correcting one here alone would cut it off from its data.
// The type argument must suit the value written under the key. Rows using amount come in enter and
// exit pairs, so an amount set on the plugin replaces the configured value on both sides: after
// setAmount(12), addAwakenPercent and subAwakenPercent both work with 12. Talent rows call one
// switch for both phases, and only the configured bool tells on from off. To change
// "bEnchantFire", edit its earlier pair, which is the one that holds.
const PluginEffectRegistration kRegistrations[] = {
    // --- preconditions ---
    {"nIfNPCSize", kPrecondition, precondition<&E::npcSizeDiffers>},
    {"nIfClosePressing", kPrecondition, precondition<&E::closePressingDiffers>},
    // --- plugins, wake and resistances ---
    {"lsCleanPlugins_Enter", kEnter, effect<std::vector<std::string>, &E::cleanPlugins>},
    {"bEnableWake", kEnter, effect<bool, &E::enableWake>},
    {"nResistenceFire", kEnter, effect<int, &E::setFireResistence>},
    {"nResistenceIce", kEnter, effect<int, &E::setIceResistence>},
    {"nResistenceThunder", kEnter, effect<int, &E::setThunderResistence>},
    {"po2AddResistenceStatus", kEnter, effect<uint32_t, &E::addResistenceBits>},
    {"nSetResistenceStatus_Enter", kEnter, effect<int, &E::setResistenceStatus>},
    {"nSetResistenceStatus_Exit", kExit, effect<int, &E::setResistenceStatus>},
    {"bResistenceRepelAndJacked_Enter", kEnter, effect<bool, &E::resistenceRepelAndJacked>},
    {"bResistenceRepelAndJacked_Exit", kExit, effect<bool, &E::resistenceRepelAndJacked>},
    // --- attack and defence numbers ---
    {"nAddCriticalOdds", kEnter, effect<int, &E::addCriticalOdds>},
    {"nRockfall", kEnter, effect<int, &E::noEffect>},
    {"nHaze", kEnter, effect<int, &E::noEffect>},
    {"fAddOperateTime", kEnter, effect<float, &E::noEffect>},
    {"fAddAttackInterval", kEnter, effect<float, &E::addAttackInterval>},
    {"nIgnoreDEF", kEnter, effect<int, &E::setIgnoreDefence>},
    {"nAdditionStatus", kEnter, effect<int, &E::additionStatus>},
    {"nAdditionStatus_Exit", kExit, effect<int, &E::additionStatus>},
    {"fAddTreatBonus", kEnter, effect<float, &E::addTreatBonus>},
    {"nAddCritRateWhenWaking", kEnter, effect<int, &E::noEffect>},
    {"nAddHpPerWhenCritical", kEnter, effect<int, &E::noEffect>},
    {"nAddHpPerWhenMonsterDead", kEnter, effect<int, &E::noEffect>},
    {"nAddApPerByMonsterType", kEnter, effect<int, &E::storeAddHarmPercent>},
    {"nAddApPerByMonsterSize", kEnter, effect<int, &E::storeAddHarmPercent>},
    {"nSetActionCondition", kEnter, effect<int, &E::storeActionCondition>},
    {"po2DriveWake", kEnter, effect<uint32_t, &E::addDriveWakeBits>},
    {"nBlockOdds", kEnter, effect<int, &E::setBlockOdds>},
    {"fBlockRates", kEnter, effect<float, &E::setBlockRates>},
    {"fAddActionSpeed_Enter", kEnter, effect<float, &E::addActionSpeed>},
    {"fAddActionSpeed_Exit", kExit, effect<float, &E::addActionSpeed>},
    {"bSetTargetParticle_Enter", kEnter, effect<bool, &E::setTargetParticle>},
    {"bSetTargetParticle_Exit", kExit, effect<bool, &E::setTargetParticle>},
    {"fSetAcceptBonus_Enter", kEnter, effect<float, &E::setAcceptBonus>},
    {"fSetAcceptBonus_Exit", kExit, effect<float, &E::setAcceptBonus>},
    {"nAddAwakenPercent", kEnter, amount<int, &E::addAwakenPercent>},
    {"nSubAwakenPercent", kExit, amount<int, &E::subAwakenPercent>},
    // --- particles, pause, colour and movement of the plugin ---
    {"sAddParticle", kEnter, effect<std::string, &E::addParticle>},
    {"sRemoveParticle", kExit, effect<std::string, &E::removeParticle>},
    {"sAddSurroundParticle", kEnter, effect<std::string, &E::addSurroundParticle>},
    {"sRemoveSurroundParticle", kExit, effect<std::string, &E::removeSurroundParticle>},
    {"ptMoveToArmyWhenDisappear", kExit, effect<engine::Point, &E::moveToArmyWhenDisappear>},
    {"bSetPause_Enter", kEnter, effect<bool, &E::setPause>},
    {"bSetPause_Exit", kExit, effect<bool, &E::setPause>},
    {"c3bColor_Enter", kEnter, effect<engine::Color3B, &E::setColor>},
    {"c3bColor_Exit", kExit, effect<engine::Color3B, &E::setColor>},
    // --- damage over time, speeds, attributes ---
    {"fPoisoningByPercent", kUnitTime, effect<float, &E::poisoningByPercent>},
    {"fAddMoveSpeed_Enter", kEnter, effect<float, &E::addMoveSpeed>},
    {"fAddMoveSpeed_Exit", kExit, effect<float, &E::addMoveSpeed>},
    {"fAddAttackInterval_Exit", kExit, effect<float, &E::addAttackInterval>},
    {"fAddDEFPercent_Enter", kEnter, amount<float, &E::addDefPercent>},
    {"fAddDEFPercent_Exit", kExit, amount<float, &E::addDefPercent>},
    {"fAddApPercent_Enter", kEnter, amount<float, &E::addApPercent>},
    {"fAddApPercent_Exit", kExit, amount<float, &E::addApPercent>},
    {"fAddOrgHpPercent_Enter", kEnter, effect<float, &E::addOrgHpPercent>},
    {"fAddOrgHpPercent_Exit", kExit, effect<float, &E::addOrgHpPercent>},
    {"fSubDEFPercent_Enter", kEnter, amount<float, &E::subDefPercent>},
    {"fSubDEFPercent_Exit", kExit, amount<float, &E::subDefPercent>},
    {"fSubApPercent_Enter", kEnter, amount<float, &E::subApPercent>},
    {"fSubApPercent_Exit", kExit, amount<float, &E::subApPercent>},
    {"nAddIgnitingPointAround", kUnitTime, effect<int, &E::addIgnitingPointAround>},
    {"lsCleanBoneAllChildren_Exit", kExit, effect<std::vector<std::string>, &E::cleanBoneAllChildren>},
    {"fChangeWakeFury_Enter", kEnter, effect<float, &E::changeWakeFury>},
    {"fChangeWakeFury_UnitTime", kUnitTime, effect<float, &E::changeWakeFury>},
    {"fSubHpByApPervent_UnitTime", kUnitTime, effect<float, &E::subHpByApPercent>},
    {"bSetCanGetWakeFury_Enter", kEnter, effect<bool, &E::setCanGetWakeFury>},
    {"bSetCanGetWakeFury_Exit", kExit, effect<bool, &E::setCanGetWakeFury>},
    // --- talents: on with the plain key, off with its exit key ---
    {"bAddDefForStatusAround", kEnter, talent<&CRVPluginHeavy::addDefForStatusAround>},
    {"bAddDefForStatusAround_Exit", kExit, talent<&CRVPluginHeavy::addDefForStatusAround>},
    {"bBombWhenTargetDead", kEnter, talent<&CRVPluginHeavy::bombWhenTargetDead>},
    {"bBombWhenTargetDead_Exit", kExit, talent<&CRVPluginHeavy::bombWhenTargetDead>},
    {"bGetHurtConvertToCure", kEnter, talent<&CRVPluginHeavy::getHurtConvertToCure>},
    {"bGetHurtConvertToCure_Exit", kExit, talent<&CRVPluginHeavy::getHurtConvertToCure>},
    {"bAddRemoteApPercent", kEnter, talent<&CRVPluginHeavy::addRemoteApPercent>},
    {"bAddRemoteApPercent_Exit", kExit, talent<&CRVPluginHeavy::addRemoteApPercent>},
    {"bAddApByDefPercent", kEnter, talent<&CRVPluginHeavy::addApByDefPercent>},
    {"bAddApByDefPercent_Exit", kExit, talent<&CRVPluginHeavy::addApByDefPercent>},
    {"bEnchantFire", kEnter, talent<&CRVPluginHeavy::enchantFire>},
    {"bEnchantFire_Exit", kExit, talent<&CRVPluginHeavy::enchantFire>},
    {"bHarmByHpAsAttributes", kEnter, talent<&CRVPluginHeavy::harmByHpAsAttributes>},
    {"bHarmByHpAsAttributes_Exit", kExit, talent<&CRVPluginHeavy::harmByHpAsAttributes>},
    {"bRiseIconForWake", kEnter, talent<&CRVPluginHeavy::riseIconForWake>},
    {"bRiseIconForWake_Exit", kExit, talent<&CRVPluginHeavy::riseIconForWake>},
    {"bRiseIconForStatus", kEnter, talent<&CRVPluginHeavy::riseIconForStatus>},
    {"bRiseIconForStatus_Exit", kExit, talent<&CRVPluginHeavy::riseIconForStatus>},
    {"bAttributesConvertToCure", kEnter, talent<&CRVPluginHeavy::attributesConvertToCure>},
    {"bAttributesConvertToCure_Exit", kExit, talent<&CRVPluginHeavy::attributesConvertToCure>},
    {"bAttackHarmConvertToCure", kEnter, talent<&CRVPluginHeavy::attackHarmConvertToCure>},
    {"bAttackHarmConvertToCure_Exit", kExit, talent<&CRVPluginHeavy::attackHarmConvertToCure>},
    {"bAddApPercentAtAttack", kEnter, talent<&CRVPluginHeavy::addApPercentAtAttack>},
    {"bAddApPercentAtAttack_Exit", kExit, talent<&CRVPluginHeavy::addApPercentAtAttack>},
    {"bAddCriticalAfterWake", kEnter, talent<&CRVPluginHeavy::addCriticalAfterWake>},
    {"bAddCriticalAfterWake_Exit", kExit, talent<&CRVPluginHeavy::addCriticalAfterWake>},
    {"bAddWakeFuryAtAttack", kEnter, talent<&CRVPluginHeavy::addWakeFuryAtAttack>},
    {"bAddWakeFuryAtAttack_Exit", kExit, talent<&CRVPluginHeavy::addWakeFuryAtAttack>},
    {"bStealFuryAtBeAttacked", kEnter, talent<&CRVPluginHeavy::stealFuryAtBeAttacked>},
    {"bStealFuryAtBeAttacked_Exit", kExit, talent<&CRVPluginHeavy::stealFuryAtBeAttacked>},
    {"bAddStatusAtAttack", kEnter, talent<&CRVPluginHeavy::addStatusAtAttack>},
    {"bAddStatusAtAttack_Exit", kExit, talent<&CRVPluginHeavy::addStatusAtAttack>},
    {"bDrainWhenTargetDead", kEnter, talent<&CRVPluginHeavy::drainWhenTargetDead>},
    {"bDrainWhenTargetDead_Exit", kExit, talent<&CRVPluginHeavy::drainWhenTargetDead>},
    {"bAddHarmPercentForStatus", kEnter, talent<&CRVPluginHeavy::addHarmPercentForStatus>},
    {"bAddHarmPercentForStatus_Exit", kExit, talent<&CRVPluginHeavy::addHarmPercentForStatus>},
    {"bBonusForCure", kEnter, talent<&CRVPluginHeavy::bonusForCure>},
    {"bBonusForCure_Exit", kExit, talent<&CRVPluginHeavy::bonusForCure>},
    {"bAddStatusTimeBonus", kEnter, talent<&CRVPluginHeavy::addStatusTimeBonus>},
    {"bAddStatusTimeBonus_Exit", kExit, talent<&CRVPluginHeavy::addStatusTimeBonus>},
    {"bAddStatusAsTargetWake", kEnter, talent<&CRVPluginHeavy::addStatusAsTargetWake>},
    {"bAddStatusAsTargetWake_Exit", kExit, talent<&CRVPluginHeavy::addStatusAsTargetWake>},
    {"bAddWakeFuryAfterEncounter", kEnter, talent<&CRVPluginHeavy::addWakeFuryAfterEncounter>},
    {"bAddWakeFuryAfterEncounter_Exit", kExit, talent<&CRVPluginHeavy::addWakeFuryAfterEncounter>},
    {"bEnchantFire", kEnter, talent<&CRVPluginHeavy::enchantFire>},
    {"bEnchantFire_Exit", kExit, talent<&CRVPluginHeavy::enchantFire>},
    {"bAddAcceptBonusByGetHurt", kEnter, talent<&CRVPluginHeavy::addAcceptBonusByGetHurt>},
    {"bAddAcceptBonusByGetHurt_Exit", kExit, talent<&CRVPluginHeavy::addAcceptBonusByGetHurt>},
    {"bEffectAfterAttackCount", kEnter, talent<&CRVPluginHeavy::effectAfterAttackCount>},
    {"bEffectAfterAttackCount_Exit", kExit, talent<&CRVPluginHeavy::effectAfterAttackCount>},
    {"bEffectNearDeath", kEnter, talent<&CRVPluginHeavy::effectNearDeath>},
    {"bEffectNearDeath_Exit", kExit, talent<&CRVPluginHeavy::effectNearDeath>},
    {"bEffectForAllMates", kEnter, talent<&CRVPluginHeavy::effectForAllMates>},
    {"bEffectForAllMates_Exit", kExit, talent<&CRVPluginHeavy::effectForAllMates>},
    {"bEffectAtAttack", kEnter, talent<&CRVPluginHeavy::effectAtAttack>},
    {"bEffectAtAttack_Exit", kExit, talent<&CRVPluginHeavy::effectAtAttack>},
};

} // namespace

// Gives a view of the table without needing a manager. The span owns nothing, but the array has
// static storage, so the view stays valid for the whole run. Its length comes from the array's
// type, so a new row needs no count changed elsewhere.
std::span<const PluginEffectRegistration> pluginEffectRegistrations() {
    return kRegistrations;
}

// Expects a manager that is just being set up. The reset is a static call that knows nothing of
// the manager passed in, so registering a second manager while a battle is running would clear the
// stored settings for that battle as well.
void registerPluginEffects(CRVPluginManager& manager) {
    // The two stored settings start each battle's manager afresh.
    CRVPluginEffects::resetStoredValues();
    // The row's key and phase go into its maker, so the builder carries exactly what the table
    // says: the first row yields an int builder for "nIfNPCSize" in the precondition phase. Each
    // manager gets builders of its own, moved in as temporaries, and shares only the constant
    // table with other managers.
    for (const PluginEffectRegistration& row : kRegistrations)
        manager.registerBuilder(row.make(row.key, row.phase));
}
