/*
 * Keeps one shared store with a fixed row of slots, each holding a configuration set that is made
 * when something is first loaded into it. The set stays owned by its slot, so pointers handed out
 * by getSpriteConfig end with purge or clear.
 */
#include "src/core/config/ZRNSpriteConfigManager.h"

#include "engine/base/Assert.h"

namespace {
ZRNSpriteConfigManager* g_frameworkConfig = nullptr;
}

ZRNSpriteConfigManager::ZRNSpriteConfigManager() : m_slots(kSlotCount) {}

ZRNSpriteConfigManager* ZRNSpriteConfigManager::share() {
    if (!g_frameworkConfig) g_frameworkConfig = new ZRNSpriteConfigManager();
    return g_frameworkConfig;
}

void ZRNSpriteConfigManager::purge() {
    if (!g_frameworkConfig) return;
    g_frameworkConfig->clear();
    delete g_frameworkConfig;
    g_frameworkConfig = nullptr;
}

bool ZRNSpriteConfigManager::validSlot(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_slots.size());
}

int ZRNSpriteConfigManager::load(const std::string& path, int slot) {
    ENGINE_ASSERT(validSlot(slot), "");
    if (!validSlot(slot)) return 0;
    // A set already in the slot is kept and loaded into, so several files can add up in one slot;
    // items with equal tags are replaced.
    if (!m_slots[slot]) m_slots[slot] = std::make_unique<ZRNSpriteConfig>();
    m_slots[slot]->load(path);
    return 1;
}

ZRNSpriteConfig* ZRNSpriteConfigManager::getSpriteConfig(int slot) {
    ENGINE_ASSERT(validSlot(slot), "");
    if (!validSlot(slot)) return nullptr;
    ENGINE_ASSERT(m_slots[slot], "");
    return m_slots[slot].get();
}

void ZRNSpriteConfigManager::clear() {
    m_slots.clear();
}
