#include "src/battle/skills/BattleSkillsSubsystem.h"

#include "src/battle/skills/CRVHitManager.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightCure.h"
#include "src/battle/skills/CRVSpriteFightDoubleBarrel.h"
#include "src/battle/skills/CRVSpriteFightEnergy.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"
#include "src/battle/skills/CRVSpriteFightMultiShot.h"
#include "src/battle/skills/CRVSpriteFightOnceCollision.h"
#include "src/battle/skills/CRVSpriteFightOnceFullScene.h"
#include "src/battle/skills/CRVSpriteFightScatter.h"
#include "src/battle/skills/CRVSpriteFightTreat.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVUnitHitServices.h"

namespace {

// The hit table loads with the configuration tables, after the animation
// banks and the action rates; it is never purged.
void loadHitTable(lua_State*) {
    CRVHitManager::share()->loadHitData("banks/hit_config.xml");
}

const StartupStep kSteps[] = {
    {StartupPlace::ConfigTables, &loadHitTable},
};

const SingletonPurge kPurges[] = {
    {Singleton::CRVPluginManager, nullptr},
};

// The attack classes configuration items name. The plain attack is also
// the units' default ("sFight" items without a class), which they can
// only make by name.
const DynamicClassEntry kClasses[] = {
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightAI),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightHeavy),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightOnceCollision),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightOnceFullScene),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightEnergy),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightTreat),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightCure),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightMultiShot),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightMultiBarrel),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightDoubleBarrel),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightScatter),
};

const CRVSpriteModuleClasses::Row kModuleClasses[] = {
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightAI),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightHeavy),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightOnceCollision),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightOnceFullScene),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightEnergy),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightTreat),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightCure),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightMultiShot),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightMultiBarrel),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightDoubleBarrel),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightScatter),
};

// The units take their armour material from the hit table.
class HitServices : public CRVUnitHitServices {
public:
    int getArmorMaterial(const std::string& armatureName) override {
        return CRVHitManager::share()->getArmorMaterial(armatureName);
    }
};

HitServices g_hitServices;

void installServices() {
    CRVSpriteModuleClasses::add(kModuleClasses);
    CRVUnitHitServices::install(&g_hitServices);
}

void removeServices() {
    if (CRVUnitHitServices::installed() == &g_hitServices) CRVUnitHitServices::install(nullptr);
    CRVSpriteModuleClasses::remove(kModuleClasses);
}

const SubsystemDescription kBattleSkills = {
    .number = 5,
    .name = "battle skills",
    .steps = kSteps,
    .purges = kPurges,
    .dynamicClasses = kClasses,
    .installServices = &installServices,
    .removeServices = &removeServices,
};

} // namespace

const SubsystemDescription& battleSkillsSubsystem() {
    return kBattleSkills;
}
