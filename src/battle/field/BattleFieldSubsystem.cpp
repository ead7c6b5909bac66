/*
 * Gathers the battle field's wiring into one constant description: a table pairing singleton
 * identifiers with their static purge functions, and a table of map classes. Nothing here runs a
 * purge or creates a map; that is left to whoever reads the description through
 * battleFieldSubsystem().
 */
#include "src/battle/field/BattleFieldSubsystem.h"

#include "src/battle/field/CRVMapGround.h"
#include "src/battle/field/CRVMapLava.h"
#include "src/battle/field/CRVMapWater.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVRecord.h"
#include "src/battle/field/CRVWeatherTerrainMgr.h"
#include "src/battle/field/lua_CRVAppearanceManager.h"
#include "src/battle/field/lua_CRVGearManager.h"

namespace {

// The weather and terrain manager and the gear and appearance managers
// join with the battle field's extras.
const SingletonPurge kPurges[] = {
    {Singleton::CRVRecord, &CRVRecord::purge},
    {Singleton::CRVNotificationCenter, &CRVNotificationCenter::purgeNotificationCenter},
    {Singleton::CRVWeatherTerrainMgr, &CRVWeatherTerrainMgr::purge},
    {Singleton::lua_CRVAppearanceManager, &lua_CRVAppearanceManager::purge},
    {Singleton::lua_CRVGearManager, &lua_CRVGearManager::purge},
};

const DynamicClassEntry kClasses[] = {
    VEK2_DYNAMIC_CLASS_ENTRY(CRVMapGround),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVMapWater),
    VEK2_DYNAMIC_CLASS_ENTRY(CRVMapLava),
};

// Designated initializers must follow the order in which SubsystemDescription declares its
// members, so keep this order when adding one.
const SubsystemDescription kBattleField = {
    .number = 3,
    .name = "battle field",
    .purges = kPurges,
    .dynamicClasses = kClasses,
};

} // namespace

// Returns a reference to a namespace-scope constant, not a temporary, so it stays valid after the
// call.
const SubsystemDescription& battleFieldSubsystem() {
    return kBattleField;
}
