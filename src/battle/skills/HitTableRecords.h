#pragma once

#include <map>
#include <string>
#include <vector>

class lua_CRVSpriteAI;

// Weapon kit materials: 0 none; 4 to 10 sound the same on every armour;
// 8, 9 and 10 are the ice, fire and thunder kits of elemental attacks.
enum enumKitMaterial {
    KitMaterialNone = 0,
    KitMaterialArmourFree = 4,
    KitMaterialIce = 8,
    KitMaterialFire = 9,
    KitMaterialThunder = 10,
};

// 1 a normal hit, 2 a critical one.
enum enumHitDegree { HitDegreeNormal = 1, HitDegreeCritical = 2 };

// From which section (0-based) of an action a kit applies, with optional
// kits whose sound, respectively effect, plays instead.
struct stuctKitMaterialUnit {
    int index = 0;
    int kitMaterial = 0;
    int specifyEvent = -1;
    int specifyPlugin = -1;
};

// An armature's kits by action name, each list ordered by index.
struct structArmKitMaterial {
    std::string name;
    std::map<std::string, std::vector<stuctKitMaterialUnit>> actions;
};

// One hit as the hit table sees it.
struct structHitParameter {
    const structArmKitMaterial* entry = nullptr;
    std::string action;
    int section = 0;
    int fireAttack = 0;
    int iceAttack = 0;
    int thunderAttack = 0;
    bool critical = false;
    int targetArmour = 0;
    lua_CRVSpriteAI* attacker = nullptr;
    lua_CRVSpriteAI* target = nullptr;
};
