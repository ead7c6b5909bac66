/*
 * Shows the particle configured for the weapon's level on the "Effect" bone once the base modules
 * are set up; an empty name or missing item shows none.
 */
#include "src/battle/units/CRVSpriteWeaponEnergy.h"

#include "src/core/config/CRVSpriteConfigItem.h"

engine::Object* CRVSpriteWeaponEnergy::copyWithZone(engine::CopyZone* zone) {
    return copyAs<CRVSpriteWeaponEnergy>(zone);
}

void CRVSpriteWeaponEnergy::onInitModule() {
    CRVSpriteWeapon::onInitModule();
    CRVSpriteConfigItem* item = getConfigItem();
    const std::string particle = item ? item->getString("sParticle", getLevel(), "") : std::string();
    if (!particle.empty()) changeParticleDisplay("Effect", particle, 0);
}
