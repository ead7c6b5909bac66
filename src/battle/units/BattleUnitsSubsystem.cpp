#include "src/battle/units/BattleUnitsSubsystem.h"

#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVActionRateConfig.h"
#include "src/battle/units/Lua_Armature.h"

namespace {

// The action rates load with the configuration tables, after the
// animation banks.
void loadActionRates(lua_State*) {
    CRVActionRateConfig::share()->load("map/action_rate.xml");
}

const StartupStep kSteps[] = {
    {StartupPlace::ConfigTables, &loadActionRates},
};

const SingletonPurge kPurges[] = {
    {Singleton::ArmatureResourceManager, &ArmatureResourceManager::purge},
    {Singleton::CRVSpriteCatch, nullptr},
    {Singleton::CRVSpriteTargetManager, nullptr},
    {Singleton::CRVSpriteBookManager, nullptr},
    {Singleton::CRVActionEvent, &CRVActionEvent::purge},
    {Singleton::CRVActionRateConfig, &CRVActionRateConfig::purge},
};

// The armature part of the battle field's unit services: a map load keeps
// every armature resource loaded until the cache closes, and the map is
// the armatures' environment node while it lives.
class ArmatureUnitServices : public CRVBattleUnitServices {
public:
    void prepareMapLoad() override { ArmatureResourceManager::share()->openCache(-1); }
    void setEnvironmentNode(engine::Node* node) override { Lua_Armature::setEnvironmentNode(node); }
};

ArmatureUnitServices g_services;

void installServices() {
    CRVBattleUnitServices::install(&g_services);
}

void removeServices() {
    if (CRVBattleUnitServices::installed() == &g_services) CRVBattleUnitServices::install(nullptr);
}

const SubsystemDescription kBattleUnits = {
    .number = 4,
    .name = "battle units",
    .steps = kSteps,
    .purges = kPurges,
    .installServices = &installServices,
    .removeServices = &removeServices,
};

} // namespace

const SubsystemDescription& battleUnitsSubsystem() {
    return kBattleUnits;
}
