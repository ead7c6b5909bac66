#include "src/battle/units/BattleUnitsSubsystem.h"

#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVActionRateConfig.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteControlledVariants.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteMoveSine.h"
#include "src/battle/units/CRVSpriteMoveTraceSprite.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/Lua_Armature.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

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
    {Singleton::CRVSpriteTargetManager, &CRVSpriteTargetManager::purge},
    {Singleton::CRVSpriteBookManager, nullptr},
    {Singleton::CRVActionEvent, &CRVActionEvent::purge},
    {Singleton::CRVActionRateConfig, &CRVActionRateConfig::purge},
};

// The classes configuration items name.
const DynamicClassEntry kClasses[] = {
    VEK2_DYNAMIC_CLASS_ENTRY(lua_CRVSpriteAI),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteEye),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveVector),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveSine),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveTrace),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveTraceSprite),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteControlled),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteControlledHero),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteControlledRepelCounter),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteControlledBuild),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveTroop),
};

// Those of them that are unit modules.
const CRVSpriteModuleClasses::Row kModuleClasses[] = {
    VEK2_MODULE_CLASS_ROW(CRVSpriteEye),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveVector),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveSine),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveTrace),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveTraceSprite),
    VEK2_MODULE_CLASS_ROW(CRVSpriteControlled),
    VEK2_MODULE_CLASS_ROW(CRVSpriteControlledHero),
    VEK2_MODULE_CLASS_ROW(CRVSpriteControlledRepelCounter),
    VEK2_MODULE_CLASS_ROW(CRVSpriteControlledBuild),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveTroop),
};

// The battle field's unit services: a map load keeps every armature
// resource loaded until the cache closes, the map is the armatures'
// environment node while it lives, each map gets its query service, and
// the target lists go back to nothing with the unit pools.
class BattleUnitServices : public CRVBattleUnitServices {
public:
    void prepareMapLoad() override { ArmatureResourceManager::share()->openCache(-1); }
    void setEnvironmentNode(engine::Node* node) override { Lua_Armature::setEnvironmentNode(node); }
    std::unique_ptr<CRVMapQueryService> createQueryService(CRVTMXTiledMap* map) override {
        return std::make_unique<CRVQueryMap>(map);
    }
    void cleanSpritePools() override { CRVSpriteTargetManager::share()->cleanPool(); }
};

BattleUnitServices g_services;

void installServices() {
    CRVBattleUnitServices::install(&g_services);
    CRVSpriteModuleClasses::add(kModuleClasses);
}

void removeServices() {
    CRVSpriteModuleClasses::remove(kModuleClasses);
    if (CRVBattleUnitServices::installed() == &g_services) CRVBattleUnitServices::install(nullptr);
}

const SubsystemDescription kBattleUnits = {
    .number = 4,
    .name = "battle units",
    .steps = kSteps,
    .purges = kPurges,
    .dynamicClasses = kClasses,
    .installServices = &installServices,
    .removeServices = &removeServices,
};

} // namespace

const SubsystemDescription& battleUnitsSubsystem() {
    return kBattleUnits;
}
