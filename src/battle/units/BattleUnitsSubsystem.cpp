/*
 * Describes the battle units to the code that starts and ends subsystems, and implements the unit
 * services a battle field calls. The module and pool tables divide the dynamic class table between
 * them, so a class added there belongs in one of the other two as well. BattleUnitServices keeps
 * no data of its own: its methods forward to singletons and static state, which carry over between
 * battles until a reset here clears them.
 */
#include "src/battle/units/BattleUnitsSubsystem.h"

#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVActionRateConfig.h"
#include "src/battle/units/CRVBattleStateResets.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteBookManager.h"
#include "src/battle/units/CRVSpriteBrainSimply.h"
#include "src/battle/units/CRVSpriteBrainSimplyVariants.h"
#include "src/battle/units/CRVSpriteBrainWeaponVariants.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVSpriteControlledVariants.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteHero.h"
#include "src/battle/units/CRVSpriteHeroKnight.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteMoveFlagman.h"
#include "src/battle/units/CRVSpriteMoveSine.h"
#include "src/battle/units/CRVSpriteMoveTraceSprite.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/CRVSpriteMoveTroopFlash.h"
#include "src/battle/units/CRVSpriteMoveTroopRush.h"
#include "src/battle/units/CRVSpriteMoveTroopTank.h"
#include "src/battle/units/CRVSpriteRoleCitadel.h"
#include "src/battle/units/CRVSpriteRolePriest.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVSpriteWatchTower.h"
#include "src/battle/units/CRVSpriteWeaponEnergy.h"
#include "src/battle/units/CRVSpriteWeaponTrail.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/Lua_Armature.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

namespace {

// The action rates load with the configuration tables, after the
// animation banks.
void loadActionRates(lua_State*) {
    CRVActionRateConfig::share()->load("map/action_rate.xml");
}

const StartupStep kSteps[] = {
    {StartupPlace::ConfigTables, &loadActionRates},
};

// Each row pairs a singleton's key with its static purge function; a new singleton needs its own
// row to be purged with the others.
const SingletonPurge kPurges[] = {
    {Singleton::ArmatureResourceManager, &ArmatureResourceManager::purge},
    {Singleton::CRVSpriteCatch, &CRVSpriteCatch::purge},
    {Singleton::CRVSpriteTargetManager, &CRVSpriteTargetManager::purge},
    {Singleton::CRVSpriteBookManager, &CRVSpriteBookManager::purge},
    {Singleton::CRVActionEvent, &CRVActionEvent::purge},
    {Singleton::CRVActionRateConfig, &CRVActionRateConfig::purge},
};

// The classes configuration items name.
const DynamicClassEntry kClasses[] = {
    VEK2_DYNAMIC_CLASS_ENTRY(lua_CRVSpriteAI),
    VEK2_DYNAMIC_CLASS_ENTRY(lua_CRVSpriteRole),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteWatchTower),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteRoleCitadel),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteRolePriest),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteHero),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteHeroKnight),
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
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveTroopRemote),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveTroopRush),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveTroopTank),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveTroopFlash),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveEvil),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteMoveFlagman),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainSimply),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainWeapon),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainFightThenDeath),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainThrowWeapon),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainHero),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainNoMove),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainFlagman),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainThunder),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainDropThing),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainConvoluteWeapon),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainWeaponBounceHoriz),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainPowerAcross),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteWeapon),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteWeaponTrail),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteWeaponEnergy),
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
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveTroopRemote),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveTroopRush),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveTroopTank),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveTroopFlash),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveEvil),
    VEK2_MODULE_CLASS_ROW(CRVSpriteMoveFlagman),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainSimply),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainWeapon),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainFightThenDeath),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainThrowWeapon),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainHero),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainNoMove),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainFlagman),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainThunder),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainDropThing),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainConvoluteWeapon),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainWeaponBounceHoriz),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainPowerAcross),
};

// Those the unit pool may make.
const CRVSpriteCatchClasses::Row kPoolClasses[] = {
    // clang-format off
    VEK2_POOL_CLASS_ROW(lua_CRVSpriteAI),
    VEK2_POOL_CLASS_ROW(lua_CRVSpriteRole),
    VEK2_POOL_CLASS_ROW(CRVSpriteWeapon),
    VEK2_POOL_CLASS_ROW(CRVSpriteWeaponTrail),
    VEK2_POOL_CLASS_ROW(CRVSpriteWeaponEnergy),
    VEK2_POOL_CLASS_ROW(CRVSpriteWatchTower),
    VEK2_POOL_CLASS_ROW(CRVSpriteRoleCitadel),
    VEK2_POOL_CLASS_ROW(CRVSpriteRolePriest),
    VEK2_POOL_CLASS_ROW(CRVSpriteHero),
    VEK2_POOL_CLASS_ROW(CRVSpriteHeroKnight),
    // clang-format on
};

// The battle field's unit services: a map load keeps every armature
// resource loaded until the cache closes and lets every name keep its
// template in the unit pool, the map is the armatures' environment node
// while it lives, each map gets its query service, units come from the
// pool and go back to it, and the pools and target lists go back to
// nothing as the battle ends; the weapons' same-target counts and the
// priests' hit counts start empty in every battle.
class BattleUnitServices : public CRVBattleUnitServices {
public:
    void prepareMapLoad() override {
        // openCache first closes the previous cache, so resources of an earlier load that nobody
        // uses are freed here. It must run before loadArmatureResource, because only files read
        // while the cache is open enter it.
        ArmatureResourceManager::share()->openCache(-1);
        CRVSpriteCatch::share()->setTemplateMaxCapacity(-1);
    }
    void setEnvironmentNode(engine::Node* node) override { Lua_Armature::setEnvironmentNode(node); }
    void loadArmatureResource(const std::string& name) override {
        // The result is dropped: a resource with missing or unreadable files adds no user, and the
        // field is not told. Each successful call adds one user, so loading knight twice takes two
        // removals before its entry is gone.
        ArmatureResourceManager::share()->loadArmatureResource(name);
    }
    std::unique_ptr<CRVMapQueryService> createQueryService(CRVTMXTiledMap* map) override {
        // The caller owns the service, which is built around the map pointer given, so each call
        // yields a separate one for its map.
        return std::make_unique<CRVQueryMap>(map);
    }
    // The pool's unit, recovered whatever the field asks: the field
    // switches it on or off itself.
    CRVMapUnit* getSprite(const std::string& name, const std::string& dataName, int level, bool) override {
        return CRVSpriteCatch::share()->getSprite(name, dataName, level, true);
    }
    void giveBackSprite(CRVMapUnit* unit) override {
        // Both a null unit and a node that is not a Lua_ArmSprite end as a null object, so nothing
        // is given back. The cast starts from getUnitNode because the pool takes the sprite, not
        // the CRVMapUnit interface.
        if (auto* object = dynamic_cast<Lua_ArmSprite*>(unit ? unit->getUnitNode() : nullptr))
            CRVSpriteCatch::share()->giveBack(object);
    }
    void initUnitServices(lua_RVBattleField*) override {
        // These counts live in static state, not in the units, so a new battle would otherwise
        // begin with entries of the last one. cleanSpritePools clears them as well; doing it again
        // here covers a battle that starts without that cleanup before it.
        CRVSpriteWeapon::clearSameTarget();
        CRVBattleStateResets::runAll();
        CRVSpriteRolePriest::clearTargetHitMap();
    }
    void bookSprites() override { CRVSpriteBookManager::share()->book(); }
    // This method itself resets no hit count or target list; cleanSpritePools does that along with
    // its pools.
    void clearSpriteCatch() override { CRVSpriteCatch::share()->clear(); }
    void purgePluginManager() override { CRVUnitPluginServices::shared()->purgePlugins(); }
    void cleanSpritePools() override {
        CRVSpriteCatch* pool = CRVSpriteCatch::share();
        pool->cleanResourcePool();
        pool->cleanUsedPool();
        pool->cleanTemplatePool();
        pool->cleanDeletePool();
        CRVSpriteTargetManager::share()->cleanPool();
        CRVSpriteWeapon::clearSameTarget();
        CRVSpriteRolePriest::clearTargetHitMap();
        // Of these services only this one resets the wake pauses; initUnitServices leaves them
        // alone.
        CRVSpriteHero::resetWakePauses();
        CRVBattleStateResets::runAll();
    }
};

// Static storage keeps the address valid while it is installed; without fields, one object can
// serve battle after battle.
BattleUnitServices g_services;

void installServices() {
    // The field services receive the address of g_services and the two registries the row tables.
    // removeServices must name the same object and tables to undo this.
    CRVBattleUnitServices::install(&g_services);
    CRVSpriteModuleClasses::add(kModuleClasses);
    CRVSpriteCatchClasses::add(kPoolClasses);
}

void removeServices() {
    // Takes the registrations back in the reverse order of installServices, pool classes first and
    // the field services last.
    CRVSpriteCatchClasses::remove(kPoolClasses);
    CRVSpriteModuleClasses::remove(kModuleClasses);
    // Another object may have been installed since; the comparison leaves that one in place
    // instead of setting null over it.
    if (CRVBattleUnitServices::installed() == &g_services) CRVBattleUnitServices::install(nullptr);
}

// Only the dynamic classes are listed here; the module and pool tables reach their registries
// through installServices, so a further table of that kind has to be added there and taken back in
// removeServices.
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
    // The description has static storage, so the reference and the tables it names stay valid for
    // callers that keep it.
    return kBattleUnits;
}
