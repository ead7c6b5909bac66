#pragma once

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <string>
#include <vector>

// The player roster from "set.dwq" in the writable folder: unit and pet
// levels, equipped gear, and pet skill levels.
class CRVUserInfo {
public:
    static CRVUserInfo* share();

    // Clears the roster and reads the roster file again.
    void reload();
    // The same from the bytes of a roster file (plain or scrambled XML).
    void reloadFrom(std::vector<char> bytes);

    int getLevel(const std::string& name) const;
    // Key "<pet>_<skill>".
    int getSkillLevel(const std::string& key) const;
    std::vector<std::string> getWeaponEquipped(const std::string& name) const;
    std::vector<std::string> getArmorEquipped(const std::string& name) const;
    std::vector<std::string> getEnchantEquipped(const std::string& name) const;

private:
    using Node = rapidxml::xml_node<char>;
    using Lists = std::map<std::string, std::vector<std::string>>;

    void clear();
    void readUnit(Node* unit);
    void readPet(Node* pet);
    static std::vector<std::string> listOf(const Lists& lists, const std::string& name);

    std::map<std::string, int> m_levels;
    std::map<std::string, int> m_skillLevels;
    Lists m_weapons;
    Lists m_armors;
    Lists m_enchants;
};
