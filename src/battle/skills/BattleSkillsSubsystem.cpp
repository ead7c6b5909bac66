/*
 * Describes the battle skills subsystem to the startup code: what to load, what to purge, which
 * classes can be made by name and which services to install. The units depend only on abstract
 * service interfaces; the two adapters here forward those calls to the hit manager and the plugin
 * manager. A plugin request from a hero helper thus goes through CRVUnitPluginServices to
 * PluginServices and on to CRVPluginManager. Everything is static and internal to this source, and
 * only battleSkillsSubsystem() hands it out. installServices and removeServices must stay matched,
 * since each entry added by one is taken out by the other.
 */
#include "src/battle/skills/BattleSkillsSubsystem.h"

#include "src/battle/skills/BattleEffectServices.h"
#include "src/battle/skills/CRVHitManager.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/skills/CRVPluginBrain.h"
#include "src/battle/skills/CRVPluginCutIn.h"
#include "src/battle/skills/CRVPluginExecutor.h"
#include "src/battle/skills/CRVPluginHeavy.h"
#include "src/battle/skills/CRVPluginHeavyLinDongJiuTian.h"
#include "src/battle/skills/CRVPluginHeavyLongDan.h"
#include "src/battle/skills/CRVPluginHeavyMoQi.h"
#include "src/battle/skills/CRVPluginHeavyNiJing.h"
#include "src/battle/skills/CRVPluginHeavyNurse.h"
#include "src/battle/skills/CRVPluginHeavyShield.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/skills/CRVPluginSpray.h"
#include "src/battle/skills/CRVPluginTool.h"
#include "src/battle/skills/CRVSpriteBrainPriestWeapon.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightArcherWake.h"
#include "src/battle/skills/CRVSpriteFightArmorCavalry.h"
#include "src/battle/skills/CRVSpriteFightArtillery.h"
#include "src/battle/skills/CRVSpriteFightArtilleryWeapon.h"
#include "src/battle/skills/CRVSpriteFightAssasin.h"
#include "src/battle/skills/CRVSpriteFightAssasinWake.h"
#include "src/battle/skills/CRVSpriteFightBerserker.h"
#include "src/battle/skills/CRVSpriteFightBounce.h"
#include "src/battle/skills/CRVSpriteFightBounceLow.h"
#include "src/battle/skills/CRVSpriteFightBouncePhysics.h"
#include "src/battle/skills/CRVSpriteFightCatapult.h"
#include "src/battle/skills/CRVSpriteFightCatapultWake.h"
#include "src/battle/skills/CRVSpriteFightCatapultyWeapon.h"
#include "src/battle/skills/CRVSpriteFightCavalry.h"
#include "src/battle/skills/CRVSpriteFightCavalryWake.h"
#include "src/battle/skills/CRVSpriteFightCharge.h"
#include "src/battle/skills/CRVSpriteFightConvolute.h"
#include "src/battle/skills/CRVSpriteFightCure.h"
#include "src/battle/skills/CRVSpriteFightDoubleBarrel.h"
#include "src/battle/skills/CRVSpriteFightElephantSoldierWake.h"
#include "src/battle/skills/CRVSpriteFightEnergy.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/skills/CRVSpriteFightHopliteWake.h"
#include "src/battle/skills/CRVSpriteFightIceWitch.h"
#include "src/battle/skills/CRVSpriteFightIceWitchWeapon.h"
#include "src/battle/skills/CRVSpriteFightKnockedToAir.h"
#include "src/battle/skills/CRVSpriteFightMarvecWake.h"
#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"
#include "src/battle/skills/CRVSpriteFightMultiShot.h"
#include "src/battle/skills/CRVSpriteFightOnceCollision.h"
#include "src/battle/skills/CRVSpriteFightOnceFullScene.h"
#include "src/battle/skills/CRVSpriteFightPitchdown.h"
#include "src/battle/skills/CRVSpriteFightPoJunWake.h"
#include "src/battle/skills/CRVSpriteFightPriestWake.h"
#include "src/battle/skills/CRVSpriteFightPriestWeapon.h"
#include "src/battle/skills/CRVSpriteFightPriestWeaponNormal.h"
#include "src/battle/skills/CRVSpriteFightScatter.h"
#include "src/battle/skills/CRVSpriteFightSpearmen.h"
#include "src/battle/skills/CRVSpriteFightThrow.h"
#include "src/battle/skills/CRVSpriteFightThrowCleave.h"
#include "src/battle/skills/CRVSpriteFightTreat.h"
#include "src/battle/skills/CRVSpriteFightWeaponAI.h"
#include "src/battle/skills/CRVSpriteFightWeaponBounceHoriz.h"
#include "src/battle/skills/CRVSpriteFightWitchDoctor.h"
#include "src/battle/skills/CRVSpriteFightWitchWake.h"
#include "src/battle/units/CRVBattleStateResets.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVUnitHitServices.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

namespace {

// The hit table loads with the configuration tables, after the animation
// banks and the action rates; it is never purged.
void loadHitTable(lua_State*) {
    // The step signature supplies a Lua state, which this load has no use for. Armour material
    // lookups through HitServices read from the same manager.
    CRVHitManager::share()->loadHitData("banks/hit_config.xml");
}

// Startup steps, each tied to the place in the startup order where it runs. A further table that
// this subsystem must load gets its own row here.
const StartupStep kSteps[] = {
    {StartupPlace::ConfigTables, &loadHitTable},
};

// Ties the plugin manager's singleton identifier to its purge function.
// PluginServices::purgePlugins calls the same function, so the manager can be purged by either
// route. The hit manager has no row because its table stays loaded.
const SingletonPurge kPurges[] = {
    {Singleton::CRVPluginManager, &CRVPluginManager::purge},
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
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightThrow),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightThrowCleave),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPlugin),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginTool),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginBrain),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginHeavy),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightBounce),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightBounceLow),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightBouncePhysics),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightConvolute),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightCharge),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightPitchdown),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightKnockedToAir),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightWeaponBounceHoriz),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginExecutor),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginHeavyNiJing),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginHeavyLinDongJiuTian),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginHeavyLongDan),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginHeavyMoQi),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginHeavyShield),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginHeavyNurse),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginHeavyJingHua),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginHeavyQingXinZhou),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginCutIn),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVPluginSpray),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightArcherWake),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightCavalry),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightArmorCavalry),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightBerserker),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightElephantSoldierWake),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightSpearmen),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightCavalryWake),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightAssasin),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightAssasinWake),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightHopliteWake),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightPoJunWake),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightMarvecWake),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteBrainPriestWeapon),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightPriestWeapon),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightWeaponAI),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightPriestWeaponNormal),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightArtillery),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightArtilleryWeapon),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightCatapult),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightCatapultWake),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightCatapultyWeapon),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightWitchWake),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightIceWitch),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightIceWitchWeapon),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightWitchDoctor),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightPriestWake),
};

// Classes offered to the module factory: the attacks, the wakes and the two brains, CRVPluginBrain
// and CRVSpriteBrainPriestWeapon. Each class in kClasses appears either here or in kPoolClasses,
// never in both: plugins that are sprites belong to the pool table, while CRVPluginBrain belongs
// here although its name starts like theirs. A new class therefore needs two rows, one in kClasses
// and one in the table that fits how it is made.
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
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightThrow),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightThrowCleave),
    VEK2_MODULE_CLASS_ROW(CRVPluginBrain),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightBounce),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightBounceLow),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightBouncePhysics),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightConvolute),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightCharge),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightPitchdown),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightKnockedToAir),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightWeaponBounceHoriz),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightArcherWake),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightCavalry),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightArmorCavalry),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightBerserker),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightElephantSoldierWake),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightSpearmen),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightCavalryWake),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightAssasin),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightAssasinWake),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightHopliteWake),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightPoJunWake),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightMarvecWake),
    VEK2_MODULE_CLASS_ROW(CRVSpriteBrainPriestWeapon),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightPriestWeapon),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightWeaponAI),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightPriestWeaponNormal),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightArtillery),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightArtilleryWeapon),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightCatapult),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightCatapultWake),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightCatapultyWeapon),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightWitchWake),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightIceWitch),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightIceWitchWeapon),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightWitchDoctor),
    VEK2_MODULE_CLASS_ROW(CRVSpriteFightPriestWake),
};

// The plugin classes the unit pool may make.
const CRVSpriteCatchClasses::Row kPoolClasses[] = {
    VEK2_POOL_CLASS_ROW(CRVPlugin),
    VEK2_POOL_CLASS_ROW(CRVPluginTool),
    VEK2_POOL_CLASS_ROW(CRVPluginHeavy),
    VEK2_POOL_CLASS_ROW(CRVPluginExecutor),
    VEK2_POOL_CLASS_ROW(CRVPluginHeavyNiJing),
    VEK2_POOL_CLASS_ROW(CRVPluginHeavyLinDongJiuTian),
    VEK2_POOL_CLASS_ROW(CRVPluginHeavyLongDan),
    VEK2_POOL_CLASS_ROW(CRVPluginHeavyMoQi),
    VEK2_POOL_CLASS_ROW(CRVPluginHeavyShield),
    VEK2_POOL_CLASS_ROW(CRVPluginHeavyNurse),
    VEK2_POOL_CLASS_ROW(CRVPluginHeavyJingHua),
    VEK2_POOL_CLASS_ROW(CRVPluginHeavyQingXinZhou),
    VEK2_POOL_CLASS_ROW(CRVPluginCutIn),
    VEK2_POOL_CLASS_ROW(CRVPluginSpray),
};

// The units take their armour material from the hit table.
class HitServices : public CRVUnitHitServices {
public:
    // Answers come from the table that loadHitTable reads, so they depend on the ConfigTables step
    // having run.
    int getArmorMaterial(const std::string& armatureName) override {
        return CRVHitManager::share()->getArmorMaterial(armatureName);
    }
};

// Installed by address, so it has static lifetime and outlives every use through the service slot.
HitServices g_hitServices;

// The units reach the plugin manager through their plugin services.
class PluginServices : public CRVUnitPluginServices {
public:
    // A null result from the manager is passed straight back. heroAddPlugin relies on that: it
    // stops there and applies neither life time nor scale. The alternative unit is the one
    // heroAddPlugin calls second.
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI* alternative,
                             lua_CRVSpriteAI* target, int level) override {
        return CRVPluginManager::share()->addPlugin(name, host, alternative, target, level);
    }
    // Uses existing() rather than share(): when there is no manager there are no recorded plugins
    // to remove, and the call ends without doing anything.
    void removeAllPlugins(lua_CRVSpriteAI* unit) override {
        if (CRVPluginManager* manager = CRVPluginManager::existing()) manager->remove(unit);
    }
    // Same rule as removeAllPlugins: without a manager nothing happens.
    void removePluginsOfType(lua_CRVSpriteAI* unit, int pluginType) override {
        if (CRVPluginManager* manager = CRVPluginManager::existing())
            manager->removeByType(unit, pluginType, true);
    }
    // The interface speaks of Lua_ArmSprite, but the life time belongs to CRVPlugin, so any other
    // sprite is ignored.
    void setPluginLifeTime(Lua_ArmSprite* plugin, float seconds) override {
        if (auto* p = dynamic_cast<CRVPlugin*>(plugin)) p->setLifeTime(seconds);
    }
    void placePluginAround(Lua_ArmSprite* plugin, const engine::Point& position) override {
        auto* p = dynamic_cast<CRVPlugin*>(plugin);
        if (!p) return;
        // The position is set before the scatter, because randPosition is given only the zone and
        // not the centre.
        p->setPosition(position);
        CRVSpriteConfigItem* item = p->getConfigItem();
        // The zone is read for the plugin's own level. A plugin without a configuration item, or
        // an item without the key, gets a default Point as its zone.
        p->randPosition(item ? item->getPoint("ptPosZone", p->getLevel(), engine::Point()) : engine::Point());
    }
    // Calls a function of the class rather than a method of the plugin, so a sprite of another
    // class is handed on as null instead of being filtered out here.
    void executePluginOnce(Lua_ArmSprite* plugin, lua_CRVSpriteAI* unit) override {
        CRVPlugin::executePluginOnce(dynamic_cast<CRVPlugin*>(plugin), unit);
    }
    // A pure lookup: without a manager the answer is null, just as when no such plugin is found.
    Lua_ArmSprite* getPluginInTarget(const std::string& name, lua_CRVSpriteAI* target) override {
        CRVPluginManager* manager = CRVPluginManager::existing();
        return manager ? manager->getPluginInTarget(name, target, PluginSelector::any()) : nullptr;
    }
    // Only the executor has to be a CRVPlugin for anything to happen. The plugin argument is cast
    // as well, and arrives as null when it is of another class.
    void execute(Lua_ArmSprite* executor, lua_CRVSpriteAI* unit, Lua_ArmSprite* plugin, int call) override {
        if (auto* p = dynamic_cast<CRVPlugin*>(executor))
            p->execute(unit, dynamic_cast<CRVPlugin*>(plugin), call);
    }
    void purgePlugins() override { CRVPluginManager::purge(); }
    // Out of the record with its exit; one that is not recorded runs its
    // exit and goes back to the pool all the same.
    void removePlugin(Lua_ArmSprite* plugin) override {
        // HeroKeptPlugin::remove ends up here with a plugin that get() has just confirmed to be in
        // its kept life.
        auto* p = dynamic_cast<CRVPlugin*>(plugin);
        // A plugin that is no longer valid has already ended, and leaving here keeps its exit from
        // running again.
        if (!p || !p->getValid()) return;
        // Holds the plugin to the end of the function. Its removal or exit may drop other
        // references, and trashNow() is still called on it after onPluginExit().
        engine::RefPtr<CRVPlugin> keep(p);
        CRVPluginManager* manager = CRVPluginManager::existing();
        // Records are looked up by target id together with the plugin, so the plugin has to be
        // recorded under its own target to count.
        if (manager && manager->isRecorded(p->getTargetID(), p)) {
            // The manager takes over the whole removal here; the return keeps the exit and
            // trashNow() below from being run a second time.
            manager->remove(p->getTargetID(), p, true);
            return;
        }
        // The exit runs before the plugin goes back to the pool, while its state from this life is
        // still in place.
        p->onPluginExit();
        p->trashNow();
    }
};

// Its address is what removeServices compares against the installed services, so there must be
// just this one instance.
PluginServices g_pluginServices;

// The troop attacks' class-wide battle state.
void resetTroopAttacks() {
    // The archer wake count belongs to the class and not to a unit, so giving units back to the
    // pool does not clear it. Other troop attacks that gain class-wide counters should be reset
    // here too.
    CRVSpriteFightArcherWake::resetArcherWakeCount();
}

// The class tables go in before the services that lead to them: kPoolClasses is added before
// g_pluginServices, so a plugin asked for through the services finds its class already known to
// the pool.
void installServices() {
    CRVBattleStateResets::add(&resetTroopAttacks);
    CRVSpriteModuleClasses::add(kModuleClasses);
    CRVUnitHitServices::install(&g_hitServices);
    CRVSpriteCatchClasses::add(kPoolClasses);
    // From here on CRVUnitPluginServices::shared() leads to the plugin manager, which the hero
    // helpers need in order to add or remove plugins.
    CRVUnitPluginServices::install(&g_pluginServices);
    installBattleEffectServices();
}

// Undoes installServices in reverse order, apart from the battle state reset, which goes first in
// both. Services thus disappear before the classes they rely on.
void removeServices() {
    // The function pointer identifies the entry, so it must be the same one that was added.
    CRVBattleStateResets::remove(&resetTroopAttacks);
    removeBattleEffectServices();
    // The slot is cleared only when it still holds this subsystem's instance; a replacement
    // installed later, for example by a test, is left alone. The hit services below follow the
    // same rule.
    if (CRVUnitPluginServices::installed() == &g_pluginServices) CRVUnitPluginServices::install(nullptr);
    CRVSpriteCatchClasses::remove(kPoolClasses);
    if (CRVUnitHitServices::installed() == &g_hitServices) CRVUnitHitServices::install(nullptr);
    // Takes out the same table that was added, so the two calls must keep naming the same array.
    CRVSpriteModuleClasses::remove(kModuleClasses);
}

// Holds references to the tables and functions above rather than doing any work itself; nothing is
// loaded or installed until the startup code acts on it.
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

// The returned reference is to a constant of static lifetime, so callers may keep it for the whole
// run.
const SubsystemDescription& battleSkillsSubsystem() {
    return kBattleSkills;
}
