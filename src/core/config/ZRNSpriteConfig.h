#pragma once

#include "src/core/config/ZRNSpriteConfigItem.h"

#include <map>
#include <memory>
#include <string>

// One set of the framework's configuration store: items by their tag,
// read from "config" > sections > items.
class ZRNSpriteConfig {
public:
    // Loads the file (through the file utilities) into the set; a missing,
    // empty or malformed file, or one without "config", loads nothing.
    void load(const std::string& path);
    // The same from XML text in memory.
    void loadText(const std::string& text);

    ZRNSpriteConfigItem* find(const std::string& name);

private:
    void loadFromXml(rapidxml::xml_node<char>* config);
    void loadSection(rapidxml::xml_node<char>* section);
    void loadItem(rapidxml::xml_node<char>* element);
    void loadBuffer(std::vector<char>& buffer);

    std::map<std::string, std::unique_ptr<ZRNSpriteConfigItem>> m_items;
};
