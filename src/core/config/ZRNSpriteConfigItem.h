#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <string>
#include <vector>

// One item of the framework's configuration store, read straight from its
// XML element. Keys are type-prefixed ("n", "s", "b", "f", "ls", "pt",
// "c3b"); a level other than 1 first looks for "K_lv<N>".
class ZRNSpriteConfigItem {
public:
    explicit ZRNSpriteConfigItem(rapidxml::xml_node<char>* element);

    int getInt(const std::string& key, int def) const;
    int getInt(const std::string& key, int level, int def) const;
    float getFloat(const std::string& key, float def) const;
    float getFloat(const std::string& key, int level, float def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    std::string getString(const std::string& key, int level, const std::string& def) const;
    std::vector<std::string> getListString(const std::string& key, const std::vector<std::string>& def) const;
    std::vector<std::string> getListString(const std::string& key, int level,
                                           const std::vector<std::string>& def) const;
    engine::Point getPoint(const std::string& key, const engine::Point& def) const;
    engine::Point getPoint(const std::string& key, int level, const engine::Point& def) const;
    bool getBool(const std::string& key, bool def) const;
    bool getBool(const std::string& key, int level, bool def) const;
    // Writes the colour and answers true when found; leaves it untouched otherwise.
    bool getColor3B(const std::string& key, engine::Color3B& colour) const;
    bool getColor3B(const std::string& key, int level, engine::Color3B& colour) const;

private:
    void initFromXml(rapidxml::xml_node<char>* element);
    void addKey(const std::string& name, rapidxml::xml_node<char>* key);

    template <class T>
    static T lookup(const std::map<std::string, T>& map, const std::string& key, int level, const T& def);

    std::map<std::string, std::string> m_strings;
    std::map<std::string, engine::Point> m_points;
    std::map<std::string, int> m_ints;
    std::map<std::string, float> m_floats;
    std::map<std::string, std::vector<std::string>> m_lists;
    std::map<std::string, engine::Color3B> m_colors;
    std::map<std::string, bool> m_bools;
};
