#pragma once

#include <map>
#include <string>

// What gear and appearance items change on a unit: displays on named bones
// of its armature, props on named points, and its throw-weapon callbacks.
// The battle units implement it.
class CRVGearUnit {
public:
    virtual ~CRVGearUnit() = default;

    virtual void dressTexture(const std::string& bone, const std::string& texture) = 0;
    virtual void dressArmature(const std::string& bone, const std::string& armature) = 0;
    virtual void dressParticle(const std::string& bone, const std::string& plist) = 0;
    // The prop of the gear type goes, then the named prop takes its place.
    virtual void dressProperty(const std::string& gearType, const std::string& prop) = 0;
    virtual void dressThrowWeapons(const std::map<std::string, std::string>& callbacks) = 0;
    // The name of the unit's armature (its level appearances are named after it).
    virtual const std::string& getGearArmatureName() const = 0;
};
