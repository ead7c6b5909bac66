#pragma once

#include "src/core/config/CRVSpriteConfig.h"

#include <memory>
#include <vector>

// The configuration store: eight numbered sets.
// 0 unit kinds, weapons, modules, plugins and skills; 2 global battle rules;
// 3 roster pets; 5 the data of the current battle; 6 cooperative
// challenges; 7 gear and appearances; 1 and 4 unused.
class CRVSpriteConfigManager {
public:
    static constexpr int kSlotCount = 8;

    static CRVSpriteConfigManager* share();
    static void purge();

    // Loads a source into a slot (format 0 an XML file, 1 a JSON file,
    // 2 JSON text), creating the slot's set when it is empty. Answers 1 when
    // the document was read, 0 when it was not (or no source was given).
    int load(const char* source, int slot, int format);
    CRVSpriteConfig* getSpriteConfig(int slot);
    void remove(int slot);
    void clear();

    // The configuration files of start-up and reset, each into its set;
    // answers whether every file was read.
    bool loadStartupConfiguration();

private:
    CRVSpriteConfigManager();
    bool validSlot(int slot) const;

    std::vector<std::unique_ptr<CRVSpriteConfig>> m_slots;
};
