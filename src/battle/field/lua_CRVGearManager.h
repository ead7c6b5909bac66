#pragma once

#include <map>
#include <string>
#include <vector>

class CRVGearUnit;

// Dresses units with the gear items of configuration set 7: textures,
// armatures or particles on named bones, a prop, or throw-weapon callbacks.
class lua_CRVGearManager {
public:
    // Made on first use, which loads the five equipment armatures.
    static lua_CRVGearManager* share();
    static void purge();

    void setGear(CRVGearUnit* unit, const std::string& gear);
    void setGears(CRVGearUnit* unit, const std::vector<std::string>& gears);
    void setGearParts(CRVGearUnit* unit, const std::string& part, const std::string& gearType);
    void setGearTexture(CRVGearUnit* unit, const std::string& texture, const std::string& bone);
    void setGearArmture(CRVGearUnit* unit, const std::string& armature, const std::string& bone);
    void setGearParticle(CRVGearUnit* unit, const std::string& plist, const std::string& bone);
    void setGearProperty(CRVGearUnit* unit, const std::string& prop, const std::string& gearType);
    void setGearThrow(CRVGearUnit* unit, const std::map<std::string, std::string>& callbacks);

private:
    lua_CRVGearManager();
};
