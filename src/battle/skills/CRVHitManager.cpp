/*
 * Loads the XML hit table into string-keyed maps and turns each hit into a sound and an effect.
 * Loading clears the old content first, then read fills one map per section of the file. For a
 * hit, dealHit lets chooseKit settle the kits, and the two play methods build text keys from them
 * to look up the sound event and the effect plugin. Attacks hold pointers to the armature entries,
 * so reloading empties those entries but never erases them.
 */
#include "src/battle/skills/CRVHitManager.h"

#include "engine/base/Log.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/audio/CRVAudioEngine.h"
#include "src/core/audio/CRVAudioXmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Made by the first share() and deleted by purge(), which also ends every entry pointer handed out
// by getArmKitMaterial.
CRVHitManager* g_pHitManager = nullptr;

using XmlNode = CRVAudioXmlDocument::Node;

// Returns the node itself when it is already an element, so a caller that walks a list must step
// to the next sibling first.
XmlNode* nextElement(XmlNode* node) {
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

XmlNode* firstElement(XmlNode* parent) {
    return parent ? nextElement(parent->first_node()) : nullptr;
}

// The first match wins. A null parent gives null, which lets read pass on a section the file does
// not have.
XmlNode* childNamed(XmlNode* parent, const char* name) {
    for (XmlNode* child = firstElement(parent); child; child = nextElement(child->next_sibling()))
        if (std::strcmp(child->name(), name) == 0) return child;
    return nullptr;
}

// The text belongs to the parsed document and dies with it, so whatever outlives the load has to
// be copied into a std::string.
const char* attribute(XmlNode* node, const char* name) {
    rapidxml::xml_attribute<char>* found = node->first_attribute(name);
    return found ? found->value() : nullptr;
}

// A whole decimal int; false for a missing, empty, partial or too large
// value.
bool readInt(XmlNode* node, const char* name, int& out) {
    const char* text = attribute(node, name);
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and does not reset it on success, so an old error
    // would make a good value look bad.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // The end check refuses text such as "12a", where parsing stops at the letter; the range check
    // matters where long is wider than 32 bits.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// The optional kits: missing (or unreadable) is -1.
int readOptionalInt(XmlNode* node, const char* name) {
    // A written "-1" reads the same as a missing attribute, and chooseKit takes both as no
    // override.
    int value = -1;
    return readInt(node, name, value) ? value : -1;
}

// The children of a list element that carry both attributes, in order.
template <class Visit> void eachPair(XmlNode* list, const char* first, const char* second, Visit visit) {
    // A null list is an empty walk, and the children's element names are not looked at.
    for (XmlNode* child = firstElement(list); child; child = nextElement(child->next_sibling())) {
        const char* a = attribute(child, first);
        const char* b = attribute(child, second);
        if (a && b) visit(a, b, child);
    }
}

} // namespace

CRVHitManager* CRVHitManager::share() {
    if (!g_pHitManager) g_pHitManager = new CRVHitManager();
    return g_pHitManager;
}

void CRVHitManager::purge() {
    delete g_pHitManager;
    g_pHitManager = nullptr;
}

bool CRVHitManager::loadHitData(const std::string& path) {
    CRVAudioXmlDocument xml;
    // Clearing comes before the load, so a failed load leaves an empty table rather than the
    // previous one.
    clear();
    if (!xml.load(path)) return false;
    XmlNode* root = xml.topElement("root");
    if (!root) return false;
    read(root);
    return true;
}

bool CRVHitManager::loadHitText(const std::string& text, const std::string& nameForLog) {
    CRVAudioXmlDocument xml;
    clear();
    if (!xml.parse(text, nameForLog)) return false;
    XmlNode* root = xml.topElement("root");
    if (!root) return false;
    read(root);
    return true;
}

// The entries stay (attacks point at them); only their kits go.
void CRVHitManager::clear() {
    // A std::map does not move its elements, so emptying the actions in place keeps the pointers
    // that attacks hold valid.
    for (auto& [name, entry] : m_armatures)
        entry.actions.clear();
    m_reuse.clear();
    m_armours.clear();
    m_events.clear();
    m_plugins.clear();
}

// A missing section adds nothing. When a key is repeated in a section of pairs, the later readable
// value replaces the earlier one.
template <class Node> void CRVHitManager::read(Node* root) {
    readArmatures(childNamed(root, "armatures"));
    eachPair(childNamed(root, "reuseArmatures"), "key", "value",
             [this](const char* key, const char* value, XmlNode*) { m_reuse[key] = value; });
    eachPair(childNamed(root, "armors"), "name", "armorMaterial",
             [this](const char* name, const char*, XmlNode* node) {
                 int armour = 0;
                 if (readInt(node, "armorMaterial", armour))
                     m_armours[name] = armour;
                 else
                     engine::log("hit table: the armour of %s is not a number", name);
             });
    eachPair(childNamed(root, "events"), "key", "value",
             [this](const char* key, const char* value, XmlNode*) { m_events[key] = value; });
    eachPair(childNamed(root, "plugins"), "key", "value",
             [this](const char* key, const char* value, XmlNode*) { m_plugins[key] = value; });
}

// Units without a readable "index" and "kitMaterial" are refused; each
// action's units are ordered by index (stable, so equal indexes keep the
// file's order) whatever order the file gives them in.
template <class Node> void CRVHitManager::readArmatures(Node* list) {
    for (XmlNode* armature = firstElement(list); armature; armature = nextElement(armature->next_sibling())) {
        const char* name = attribute(armature, "name");
        if (!name) continue;
        // Finds the entry that clear() kept, or makes it. An armature listed twice is merged into
        // one entry, and a repeated action adds its units to the same list.
        structArmKitMaterial& entry = m_armatures[name];
        entry.name = name;
        for (XmlNode* action = firstElement(armature); action; action = nextElement(action->next_sibling())) {
            const char* actionName = attribute(action, "name");
            if (!actionName) continue;
            std::vector<stuctKitMaterialUnit>& units = entry.actions[actionName];
            for (XmlNode* node = firstElement(action); node; node = nextElement(node->next_sibling())) {
                stuctKitMaterialUnit unit;
                if (!readInt(node, "index", unit.index) || !readInt(node, "kitMaterial", unit.kitMaterial)) {
                    engine::log("hit table: a unit of %s %s without index or kitMaterial is left out", name,
                                actionName);
                    continue;
                }
                unit.specifyEvent = readOptionalInt(node, "specifyEvent");
                unit.specifyPlugin = readOptionalInt(node, "specifyPlugin");
                units.push_back(unit);
            }
            // chooseKit stops at the first index above the hit's section, so it relies on this
            // ascending order.
            std::stable_sort(units.begin(), units.end(),
                             [](const stuctKitMaterialUnit& a, const stuctKitMaterialUnit& b) {
                                 return a.index < b.index;
                             });
        }
    }
}

// Reuse is followed for one step only: the target name is looked up among the armatures, not in
// the reuse map again. A missing reuse target is not created, while an armature's own entry is, so
// a later load fills the very entry an attack already points at.
const structArmKitMaterial* CRVHitManager::getArmKitMaterial(const std::string& armatureName) {
    auto reuse = m_reuse.find(armatureName);
    if (reuse != m_reuse.end()) {
        auto used = m_armatures.find(reuse->second);
        return used == m_armatures.end() ? nullptr : &used->second;
    }
    structArmKitMaterial& entry = m_armatures[armatureName];
    entry.name = armatureName;
    return &entry;
}

int CRVHitManager::getArmorMaterial(const std::string& armatureName) const {
    auto it = m_armours.find(armatureName);
    return it == m_armours.end() ? 0 : it->second;
}

const std::string* CRVHitManager::findEvent(const std::string& key) const {
    auto it = m_events.find(key);
    return it == m_events.end() ? nullptr : &it->second;
}

const std::string* CRVHitManager::findPlugin(const std::string& key) const {
    auto it = m_plugins.find(key);
    return it == m_plugins.end() ? nullptr : &it->second;
}

// Takes the last unit whose index is not above the hit's section. With units at index 1 and 3,
// section 2 uses the first, section 3 the second, and section 0 none, which leaves the kit at
// KitMaterialNone.
int CRVHitManager::chooseKit(const structHitParameter& hit, int* eventKit, int* pluginKit) {
    int kit = KitMaterialNone;
    int specifiedEvent = -1;
    int specifiedPlugin = -1;
    if (hit.entry) {
        auto action = hit.entry->actions.find(hit.action);
        if (action != hit.entry->actions.end()) {
            for (const stuctKitMaterialUnit& unit : action->second) {
                if (unit.index > hit.section) break;
                kit = unit.kitMaterial;
                specifiedEvent = unit.specifyEvent;
                specifiedPlugin = unit.specifyPlugin;
            }
        }
    }
    // The table's kit stands only against a target with armour. Otherwise a non-zero elemental
    // attack replaces it, and with no elemental attack the table's kit is kept after all.
    const bool tableKit = kit != KitMaterialNone && hit.targetArmour != 0;
    if (!tableKit && (hit.fireAttack != 0 || hit.iceAttack != 0 || hit.thunderAttack != 0)) {
        // Ties go to fire, then ice: fire 3, ice 3, thunder 1 gives fire, while fire 1, ice 3,
        // thunder 3 gives ice.
        if (hit.fireAttack >= hit.iceAttack && hit.fireAttack >= hit.thunderAttack)
            kit = KitMaterialFire;
        else if (hit.iceAttack >= hit.thunderAttack)
            kit = KitMaterialIce;
        else
            kit = KitMaterialThunder;
    }
    // The overrides come from the chosen unit and still apply when an element replaced its kit.
    // The returned kit does not include them.
    if (eventKit) *eventKit = specifiedEvent != -1 ? specifiedEvent : kit;
    if (pluginKit) *pluginKit = specifiedPlugin != -1 ? specifiedPlugin : kit;
    return kit;
}

// Sound and effect are looked up separately, so either may be missing from the table without
// stopping the other.
void CRVHitManager::dealHit(const structHitParameter& hit) {
    const int degree = hit.critical ? HitDegreeCritical : HitDegreeNormal;
    int eventKit = 0;
    int pluginKit = 0;
    chooseKit(hit, &eventKit, &pluginKit);
    playHitEvent(eventKit, hit.targetArmour, degree);
    playHitPlugin(hit.attacker, hit.target, pluginKit);
}

std::string CRVHitManager::soundKey(int kit, int armour, int degree) {
    // Armour is dropped for this range, so one table line serves all armours: kit 5, armour 3,
    // degree 1 gives "5_0_1". The table's keys must be written in the same form.
    if (kit >= KitMaterialArmourFree && kit <= KitMaterialThunder) armour = 0;
    // Three 32-bit ints take at most 11 characters each, so with two separators and the terminator
    // 36 bytes are enough.
    char key[48];
    std::snprintf(key, sizeof key, "%d_%d_%d", kit, armour, degree);
    return key;
}

void CRVHitManager::playHitEvent(int kit, int armour, int degree) {
    if (kit == KitMaterialNone) return;
    // A key the table lacks plays nothing and logs nothing.
    if (const std::string* event = findEvent(soundKey(kit, armour, degree)))
        CRVAudioEngine::sharedEngine()->playEffect(event->c_str(), false);
}

// Averages the width in units of 0.75 tile and the height in units of 1.5 tiles, and never goes
// below 0.5. On 64 by 32 tiles a 96 by 48 target gives 2 and 1, average 1.5, scale 0.75. An empty
// tile size, as without a map, gives 0.5.
float CRVHitManager::effectScale(const engine::Size& target, const engine::Size& tile) {
    if (tile.width <= 0 || tile.height <= 0) return 0.5f;
    const float size = (target.width / (tile.width * 0.75f) + target.height / (tile.height * 1.5f)) / 2;
    return 0.5f * std::max(1.0f, size);
}

std::string CRVHitManager::pluginKey(int kit) {
    char key[32];
    std::snprintf(key, sizeof key, "%d_0_0", kit);
    return key;
}

// The effect is the table's plugin on the target, cast by the attacker at
// its level, sized to the target.
Lua_ArmSprite* CRVHitManager::playHitPlugin(lua_CRVSpriteAI* attacker, lua_CRVSpriteAI* target, int kit) {
    if (kit == KitMaterialNone || !target) return nullptr;
    const std::string* plugin = findPlugin(pluginKey(kit));
    if (!plugin) return nullptr;
    const int level = attacker ? attacker->getLevel() : 1;
    Lua_ArmSprite* effect =
        CRVUnitPluginServices::shared()->addPlugin(*plugin, attacker, nullptr, target, level);
    if (!effect) return nullptr;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const engine::Rect box = target->getCollisionRect(target, 0);
    const float scale = effectScale(box.size, map ? map->getTileSize() : engine::Size());
    // Multiplied rather than assigned, so the scale the effect already has, mirroring included, is
    // kept.
    effect->setScaleX(effect->getScaleX() * scale);
    effect->setScaleY(effect->getScaleY() * scale);
    return effect;
}
