/*
 * Builds the roster maps from a saved XML document and answers lookups from them. reload fetches
 * the bytes and reloadFrom decodes and parses them, then hands each unit and pet element to its
 * reader. Pet skills are named by the pet set of the configuration manager, so that set must be
 * loaded before the roster is. Names without an entry read as level 0 or as an empty list.
 */
#include "src/core/config/CRVUserInfo.h"

#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/config/ConfigFileData.h"
#include "src/core/config/ConfigXmlFile.h"
#include "src/core/resource/ZRNEncodeXML.h"

#include <memory>

namespace {

constexpr int kPetSet = 3;
constexpr int kGearSlots = 3;
constexpr int kPetSkills = 3;

// rapidxml keeps names and values as pointer and length into the parsed buffer. Copying them here
// lets the maps outlive that buffer.
std::string nameOf(const rapidxml::xml_node<char>* node) {
    return std::string(node->name(), node->name_size());
}
std::string textOf(const rapidxml::xml_node<char>* node) {
    return std::string(node->value(), node->value_size());
}

// A missing child and an empty one both give an empty string.
std::string childText(rapidxml::xml_node<char>* parent, const std::string& name) {
    rapidxml::xml_node<char>* child = parent->first_node(name.c_str(), name.size(), true);
    return child ? textOf(child) : std::string();
}

// Text between tags also forms nodes, which are skipped here. A null parent gives null, so a loop
// over an absent section simply does not run.
rapidxml::xml_node<char>* firstElement(rapidxml::xml_node<char>* parent) {
    rapidxml::xml_node<char>* node = parent ? parent->first_node() : nullptr;
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

rapidxml::xml_node<char>* nextElement(rapidxml::xml_node<char>* node) {
    node = node->next_sibling();
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

} // namespace

CRVUserInfo* CRVUserInfo::share() {
    static CRVUserInfo roster;
    return &roster;
}

void CRVUserInfo::clear() {
    m_levels.clear();
    m_skillLevels.clear();
    m_weapons.clear();
    m_armors.clear();
    m_enchants.clear();
}

void CRVUserInfo::reload() {
    std::vector<char> bytes;
    if (!ConfigFileData::read(ConfigFileData::writablePath() + "set.dwq", bytes)) {
        // An unreadable file empties the roster rather than leaving the former one in place.
        clear();
        return;
    }
    reloadFrom(std::move(bytes));
}

void CRVUserInfo::reloadFrom(std::vector<char> bytes) {
    // Clearing comes first, so a document that fails to parse or lacks its sections also leaves an
    // empty roster.
    clear();
    // Decoding works on the buffer itself and must precede parsing, which also adds the
    // terminating zero. The nodes point into these bytes, so the buffer has to stay alive and
    // unchanged until the readers are done.
    ZRNEncodeXML::Decode(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    rapidxml::xml_document<char> document;
    if (!ConfigXmlFile::parseInPlace(document, bytes, "the roster set.dwq")) return;
    Node* set = document.first_node("set", 3, true);
    Node* user = set ? set->first_node("user", 4, true) : nullptr;
    Node* human = user ? user->first_node("human", 5, true) : nullptr;
    if (!human) return;
    for (Node* unit = firstElement(human); unit; unit = nextElement(unit))
        readUnit(unit);
    // A human section was found above, so user cannot be null here. Pets come after units and
    // share their level map: for equal names the pet's level replaces the unit's.
    Node* pets = user->first_node("pet", 3, true);
    for (Node* pet = firstElement(pets); pet; pet = nextElement(pet))
        readPet(pet);
}

void CRVUserInfo::readUnit(Node* unit) {
    const std::string name = nameOf(unit);
    std::vector<std::string> weapons, armors, enchants;
    for (Node* child = firstElement(unit); child; child = nextElement(child)) {
        const std::string key = nameOf(child);
        if (key == "nLevel") {
            m_levels[name] = CRVConfigParser::readInt(textOf(child).c_str());
            continue;
        }
        // The type element leads and its name is looked up from the unit, so their order in the
        // file does not matter: "szGear2_Type" with the text "armor" adds the text of
        // "szGear2_Name" to the armours. Gear without a name or with another type is dropped.
        for (int slot = 1; slot <= kGearSlots; ++slot) {
            const std::string prefix = "szGear" + std::to_string(slot);
            if (key != prefix + "_Type") continue;
            const std::string gear = childText(unit, prefix + "_Name");
            const std::string type = textOf(child);
            if (gear.empty()) break;
            if (type == "weapon")
                weapons.push_back(gear);
            else if (type == "armor")
                armors.push_back(gear);
            else if (type == "enchant")
                enchants.push_back(gear);
            break;
        }
    }
    // Only filled lists are stored, since listOf gives an empty list for a missing name anyway.
    if (!weapons.empty()) m_weapons[name] = weapons;
    if (!armors.empty()) m_armors[name] = armors;
    if (!enchants.empty()) m_enchants[name] = enchants;
}

void CRVUserInfo::readPet(Node* pet) {
    const std::string name = nameOf(pet);
    if (Node* level = pet->first_node("nLevel", 6, true))
        m_levels[name] = CRVConfigParser::readInt(textOf(level).c_str());
    CRVSpriteConfig* pets = CRVSpriteConfigManager::share()->getSpriteConfig(kPetSet);
    CRVSpriteConfigItem* item = pets ? pets->find(name) : nullptr;
    for (int i = 1; i <= kPetSkills; ++i) {
        const std::string index = std::to_string(i);
        // The length passed is the 6 characters of "nSkill" plus those of the index, so 7 for
        // "nSkill1".
        Node* skill = pet->first_node(("nSkill" + index).c_str(), 6 + index.size(), true);
        if (!skill || !item) continue;
        // The roster gives only the level by position; the item gives the skill's name for that
        // position, possibly through its base item. With "szSkill1" set to "bite", pet "cat" gets
        // the key "cat_bite".
        const std::string skillName = item->getString("szSkill" + index, 1, "");
        if (skillName.empty()) continue;
        // emplace keeps the first level when two positions name the same skill.
        m_skillLevels.emplace(name + "_" + skillName, CRVConfigParser::readInt(textOf(skill).c_str()));
    }
}

int CRVUserInfo::getLevel(const std::string& name) const {
    auto it = m_levels.find(name);
    return it == m_levels.end() ? 0 : it->second;
}

int CRVUserInfo::getSkillLevel(const std::string& key) const {
    auto it = m_skillLevels.find(key);
    return it == m_skillLevels.end() ? 0 : it->second;
}

// Returns a copy, so a result stays valid after the roster is reloaded.
std::vector<std::string> CRVUserInfo::listOf(const Lists& lists, const std::string& name) {
    auto it = lists.find(name);
    return it == lists.end() ? std::vector<std::string>() : it->second;
}

std::vector<std::string> CRVUserInfo::getWeaponEquipped(const std::string& name) const {
    return listOf(m_weapons, name);
}
std::vector<std::string> CRVUserInfo::getArmorEquipped(const std::string& name) const {
    return listOf(m_armors, name);
}
std::vector<std::string> CRVUserInfo::getEnchantEquipped(const std::string& name) const {
    return listOf(m_enchants, name);
}
