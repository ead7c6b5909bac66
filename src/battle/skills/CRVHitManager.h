#pragma once

#include "engine/base/Geometry.h"
#include "src/battle/skills/HitTableRecords.h"

#include <map>
#include <string>

class Lua_ArmSprite;

// The hit table of "banks/hit_config.xml": which kit each armature's attack
// uses in each section of each action, the armour of each armature, and the
// sound events and effect plugins by kit, armour and hit degree. Every
// attack hit ends in dealHit, which plays one sound and adds one effect.
class CRVHitManager {
public:
    static CRVHitManager* share();
    static void purge();

    // Reads the table; a file read again replaces what the last one gave
    // (an armature's entry stays where it is, so the attacks that point at
    // it keep a live entry). False when the file has no "root" element.
    bool loadHitData(const std::string& path);
    bool loadHitText(const std::string& text, const std::string& nameForLog);

    // The entry the armature uses: its reuse target's (null when that one
    // has no data), else its own, made empty when the table has none.
    const structArmKitMaterial* getArmKitMaterial(const std::string& armatureName);
    // 0 when the armature is not listed.
    int getArmorMaterial(const std::string& armatureName) const;

    void dealHit(const structHitParameter& hit);
    void playHitEvent(int kit, int armour, int degree);
    // The effect plugin the table names for the kit, added to the target
    // through the units' plugin services and scaled to the target; null
    // when none was added.
    Lua_ArmSprite* playHitPlugin(lua_CRVSpriteAI* attacker, lua_CRVSpriteAI* target, int kit);

    // The kit of a hit before the sound and effect overrides; the overrides
    // come back through the two pointers.
    static int chooseKit(const structHitParameter& hit, int* eventKit, int* pluginKit);
    // "%d_%d_%d" of kit, armour (0 for kits 4 to 10) and degree.
    static std::string soundKey(int kit, int armour, int degree);
    // "%d_0_0" of the kit.
    static std::string pluginKey(int kit);
    // The effect's scale for a target's collision size in a map's tiles.
    static float effectScale(const engine::Size& target, const engine::Size& tile);

    const std::string* findEvent(const std::string& key) const;
    const std::string* findPlugin(const std::string& key) const;

private:
    CRVHitManager() = default;
    template <class Node> void read(Node* root);
    template <class Node> void readArmatures(Node* list);
    void clear();

    std::map<std::string, structArmKitMaterial> m_armatures;
    std::map<std::string, std::string> m_reuse;
    std::map<std::string, int> m_armours;
    std::map<std::string, std::string> m_events;
    std::map<std::string, std::string> m_plugins;
};
