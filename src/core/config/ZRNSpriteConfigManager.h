#pragma once

#include "src/core/config/ZRNSpriteConfig.h"

#include <memory>
#include <string>
#include <vector>

// The framework's configuration store: eight numbered sets loaded from XML.
class ZRNSpriteConfigManager {
public:
    static constexpr int kSlotCount = 8;

    static ZRNSpriteConfigManager* share();
    static void purge();

    // Loads the file into the slot's set (created when empty); answers 1, or
    // 0 for a slot outside 0 to 7.
    int load(const std::string& path, int slot);
    // The slot's set; an empty slot is reported and gives null.
    ZRNSpriteConfig* getSpriteConfig(int slot);
    void clear();

private:
    ZRNSpriteConfigManager();
    bool validSlot(int slot) const;

    std::vector<std::unique_ptr<ZRNSpriteConfig>> m_slots;
};
