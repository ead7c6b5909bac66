/*
 * Pairs a retained plugin pointer with the life serial read when it was kept; both ending calls go
 * through get(), so a plugin recycled since then is let go without being ended.
 */
#include "src/battle/heroes/HeroKeptPlugin.h"

#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVUnitPluginServices.h"

void HeroKeptPlugin::keep(Lua_ArmSprite* plugin) {
    m_plugin.reset(plugin);
    auto* pooled = dynamic_cast<CRVPlugin*>(plugin);
    m_uLife = pooled ? pooled->getLifeSerial() : 0;
}

Lua_ArmSprite* HeroKeptPlugin::get() const {
    Lua_ArmSprite* plugin = m_plugin.get();
    auto* pooled = dynamic_cast<CRVPlugin*>(plugin);
    // A plugin kept in life 7 and handed out again in life 8 fails the serial test, although the
    // pointer itself has not changed.
    if (pooled && (!pooled->getValid() || pooled->getLifeSerial() != m_uLife)) return nullptr;
    return plugin;
}

void HeroKeptPlugin::release() {
    m_plugin.reset(nullptr);
    m_uLife = 0;
}

void HeroKeptPlugin::trashNow() {
    if (Lua_ArmSprite* plugin = get()) {
        if (auto* pooled = dynamic_cast<CRVPlugin*>(plugin))
            pooled->trashNow();
        else
            plugin->removeFromParentAndCleanup(true);
    }
    release();
}

void HeroKeptPlugin::remove() {
    if (Lua_ArmSprite* plugin = get()) CRVUnitPluginServices::shared()->removePlugin(plugin);
    release();
}
