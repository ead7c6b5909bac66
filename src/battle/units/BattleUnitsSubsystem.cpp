#include "src/battle/units/BattleUnitsSubsystem.h"

#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/Lua_Armature.h"

namespace {

const SingletonPurge kPurges[] = {
    {Singleton::ArmatureResourceManager, &ArmatureResourceManager::purge},
    {Singleton::CRVSpriteCatch, nullptr},
    {Singleton::CRVSpriteTargetManager, nullptr},
    {Singleton::CRVSpriteBookManager, nullptr},
    {Singleton::CRVActionEvent, nullptr},
    {Singleton::CRVActionRateConfig, nullptr},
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
    .purges = kPurges,
    .installServices = &installServices,
    .removeServices = &removeServices,
};

} // namespace

const SubsystemDescription& battleUnitsSubsystem() {
    return kBattleUnits;
}
