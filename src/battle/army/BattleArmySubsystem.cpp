#include "src/battle/army/BattleArmySubsystem.h"

#include "src/battle/army/ArmyUnitDecorations.h"
#include "src/battle/army/BattleArmyServices.h"
#include "src/battle/army/BattleHudServices.h"
#include "src/battle/army/BattlePlotServices.h"
#include "src/battle/army/CRVGroupsCreater.h"
#include "src/battle/army/CRVProperty.h"
#include "src/battle/army/CRVRiseLabelControl.h"
#include "src/battle/army/lua_RVDramaScriptSystem.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"

namespace {

const SingletonPurge kPurges[] = {
    {Singleton::CRVRiseLabelControl, &CRVRiseLabelControl::purge},
    {Singleton::CRVGroupsCreater, &CRVGroupsCreater::purge},
    {Singleton::lua_RVDramaScriptSystem, &lua_RVDramaScriptSystem::purge},
};

const DynamicClassEntry kClasses[] = {
    VEK2_DYNAMIC_CLASS_ENTRY(CRVProperty),
};

// Those the unit pool may make.
const CRVSpriteCatchClasses::Row kPoolClasses[] = {
    VEK2_POOL_CLASS_ROW(CRVProperty),
};

void installServices() {
    CRVBattleArmyServices::install(BattleArmyServices::shared());
    CRVUnitDecorations::install(ArmyUnitDecorations::shared());
    CRVBattleHudServices::install(BattleHudServices::shared());
    CRVBattlePlotServices::install(BattlePlotServices::shared());
    CRVSpriteCatchClasses::add(kPoolClasses);
}

void removeServices() {
    CRVSpriteCatchClasses::remove(kPoolClasses);
    if (CRVBattleArmyServices::installed() == BattleArmyServices::shared())
        CRVBattleArmyServices::install(nullptr);
    if (CRVUnitDecorations::installed() == ArmyUnitDecorations::shared())
        CRVUnitDecorations::install(nullptr);
    if (CRVBattleHudServices::installed() == BattleHudServices::shared())
        CRVBattleHudServices::install(nullptr);
    if (CRVBattlePlotServices::installed() == BattlePlotServices::shared())
        CRVBattlePlotServices::install(nullptr);
}

const SubsystemDescription kBattleArmy = {
    .number = 6,
    .name = "armies and battle flow",
    .purges = kPurges,
    .dynamicClasses = kClasses,
    .installServices = &installServices,
    .removeServices = &removeServices,
};

} // namespace

const SubsystemDescription& battleArmySubsystem() {
    return kBattleArmy;
}
