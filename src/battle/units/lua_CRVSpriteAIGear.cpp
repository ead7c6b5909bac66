// What gear and appearance items change on a unit.
#include "src/battle/field/lua_CRVGearManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

void lua_CRVSpriteAI::dressTexture(const std::string& bone, const std::string& texture) {
    // Display slot 0 of the bone is the one changed, as in the armature and particle forms below.
    changeTextureDisplay(bone, texture, 0);
}

void lua_CRVSpriteAI::dressArmature(const std::string& bone, const std::string& armature) {
    changeArmtureDisplay(bone, armature, 0);
}

void lua_CRVSpriteAI::dressParticle(const std::string& bone, const std::string& plist) {
    changeParticleDisplay(bone, plist, 0);
}

void lua_CRVSpriteAI::dressProperty(const std::string& gearType, const std::string& prop) {
    // The old property of this gear type goes first, so new gear replaces its effect and does not
    // add to it.
    deleteProperty(gearType);
    addProperty(gearType, prop);
}

void lua_CRVSpriteAI::dressThrowWeapons(const std::map<std::string, std::string>& callbacks) {
    setThrowWeaponCallback(callbacks);
}

const std::string& lua_CRVSpriteAI::getGearArmatureName() const {
    // The qualified call reads the armature's own name, whatever getName returns for the unit.
    return engine::Armature::getName();
}

void lua_CRVSpriteAI::dressGear(const std::string& gear) {
    lua_CRVGearManager::share()->setGear(this, gear);
}
