#include "src/battle/units/CRVSpriteBookManager.h"

#include "src/battle/units/CRVSpriteCatch.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"

namespace {

CRVSpriteBookManager* g_pShared = nullptr;

// Booking only spares the first spawn its set-up: a package without one of
// the listed units simply has nothing of that name to book.
bool configured(const std::string& name) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    return set && set->find(name);
}

} // namespace

CRVSpriteBookManager::CRVSpriteBookManager()
    : m_sprites{"Archer",  "Defender",  "Priest",          "Spearmen", "Witch",
                "Hoplite", "Artillery", "ElephantSoldier", "Cavalry",  "Catapult"} {}

CRVSpriteBookManager* CRVSpriteBookManager::share() {
    if (!g_pShared) g_pShared = new CRVSpriteBookManager();
    return g_pShared;
}

void CRVSpriteBookManager::purge() {
    delete g_pShared;
    g_pShared = nullptr;
}

void CRVSpriteBookManager::book() {
    CRVSpriteCatch* pool = CRVSpriteCatch::share();
    for (const std::string& name : m_sprites)
        if (configured(name)) pool->bookSprite(name, 1);
    for (const std::string& name : m_weapons)
        if (configured(name)) pool->bookWeapon(name, 1);
    for (const std::string& name : m_plugs)
        if (configured(name)) pool->bookPlug(name, 1);
}
