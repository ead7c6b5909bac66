/*
 * Describes the core as subsystem 1 by listing the purges of its singletons; it adds no start-up
 * steps, dynamic classes or services.
 */
#include "src/core/wiring/CoreSubsystem.h"

#include "src/core/audio/lua_CRVSoundCatch.h"
#include "src/core/config/CRVConfigJson.h"
#include "src/core/config/CRVConfigXml.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/config/ZRNSpriteConfigManager.h"

namespace {

// The rows can stand in any order, because the list handed to Subsystems::purge() decides when
// each purge runs.
const SingletonPurge kPurges[] = {
    {Singleton::CRVSpriteConfigManager, &CRVSpriteConfigManager::purge},
    {Singleton::CRVConfigXml, &CRVConfigXml::purge},
    {Singleton::CRVConfigJson, &CRVConfigJson::purge},
    {Singleton::ZRNSpriteConfigManager, &ZRNSpriteConfigManager::purge},
    {Singleton::lua_CRVSoundCatch, &lua_CRVSoundCatch::purge},
};

const SubsystemDescription kCore = {
    .number = 1,
    .name = "application core",
    .purges = kPurges,
};

} // namespace

const SubsystemDescription& coreSubsystem() {
    return kCore;
}
