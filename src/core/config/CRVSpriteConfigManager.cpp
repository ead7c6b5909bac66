/*
 * Owns the numbered configuration sets behind one shared manager, which is created on first use
 * and deleted by purge. Loading fills a slot's set and getSpriteConfig lends it out, so a borrowed
 * pointer ends with remove, clear or purge.
 */
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"

namespace {
CRVSpriteConfigManager* g_configManager = nullptr;

struct StartupFile {
    const char* path;
    int slot;
};

// Files with the same slot number load into the same set, in the order given here.
constexpr StartupFile kStartupFiles[] = {
    {"map/global_config.xml", 2},     {"map/sprite_config.xml", 0}, {"map/evil_config.xml", 0},
    {"map/hero_config.xml", 0},       {"map/boss_config.xml", 0},   {"map/plugin_config.xml", 0},
    {"map/skill_config.xml", 0},      {"map/coop_config.xml", 6},   {"map/gear_config.xml", 7},
    {"map/appearance_config.xml", 7},
};
} // namespace

CRVSpriteConfigManager::CRVSpriteConfigManager() : m_slots(kSlotCount) {}

CRVSpriteConfigManager* CRVSpriteConfigManager::share() {
    if (!g_configManager) g_configManager = new CRVSpriteConfigManager();
    return g_configManager;
}

void CRVSpriteConfigManager::purge() {
    if (!g_configManager) return;
    g_configManager->clear();
    delete g_configManager;
    g_configManager = nullptr;
}

bool CRVSpriteConfigManager::validSlot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_slots.size());
}

int CRVSpriteConfigManager::load(const char* source, int slot, int format) {
    if (!source) return 0;
    ENGINE_ASSERT(validSlot(slot), "");
    if (!validSlot(slot)) return 0;
    // An existing set is kept and loaded into again; call remove first to start from a new one. A
    // set created here stays in its slot even if the load fails.
    if (!m_slots[slot]) m_slots[slot] = std::make_unique<CRVSpriteConfig>();
    return m_slots[slot]->load(source, format) ? 1 : 0;
}

CRVSpriteConfig* CRVSpriteConfigManager::getSpriteConfig(int slot) {
    ENGINE_ASSERT(validSlot(slot), "");
    // A slot that holds no set gives null, so callers must check.
    return validSlot(slot) ? m_slots[slot].get() : nullptr;
}

void CRVSpriteConfigManager::remove(int slot) {
    ENGINE_ASSERT(validSlot(slot), "");
    if (validSlot(slot)) m_slots[slot].reset();
}

void CRVSpriteConfigManager::clear() {
    m_slots.clear();
}

bool CRVSpriteConfigManager::loadStartupConfiguration() {
    bool all = true;
    // The call to load stands before "&& all" so that the remaining files are still read after one
    // has failed.
    for (const StartupFile& file : kStartupFiles)
        all = load(file.path, file.slot, 0) == 1 && all;
    return all;
}
