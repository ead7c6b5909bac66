/*
 * Turns XML configuration into items that are looked up by tag. A file and a text in memory both
 * become a character buffer and share one parse. The walk then goes from the root through its
 * sections to their elements, and each item copies what it needs before the document and buffer
 * are gone.
 */
#include "src/core/config/ZRNSpriteConfig.h"

#include "src/core/config/ConfigFileData.h"
#include "src/core/config/ConfigXmlFile.h"
#include "src/core/system/lua_system.h"

#include <vector>

void ZRNSpriteConfig::load(const std::string& path) {
    // A file that is not there loads nothing, quietly.
    const std::string full = ConfigFileData::fullPath(path);
    if (!lua_system::pathFileExist(full.c_str())) return;
    std::vector<char> buffer;
    if (!ConfigXmlFile::load(full, buffer) || buffer.size() <= 1) return;
    loadBuffer(buffer);
}

void ZRNSpriteConfig::loadText(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    // The parser reads up to a zero byte, which the copied text does not bring along.
    buffer.push_back('\0');
    loadBuffer(buffer);
}

void ZRNSpriteConfig::loadBuffer(std::vector<char>& buffer) {
    rapidxml::xml_document<char> document;
    if (!ConfigXmlFile::parseInPlace(document, buffer, "configuration xml")) return;
    if (rapidxml::xml_node<char>* config = document.first_node("config", 6, true)) loadFromXml(config);
}

void ZRNSpriteConfig::loadFromXml(rapidxml::xml_node<char>* config) {
    for (auto* section = config->first_node(); section; section = section->next_sibling()) {
        if (section->type() == rapidxml::node_element) loadSection(section);
    }
}

void ZRNSpriteConfig::loadSection(rapidxml::xml_node<char>* section) {
    for (auto* element = section->first_node(); element; element = element->next_sibling()) {
        if (element->type() == rapidxml::node_element) loadItem(element);
    }
}

void ZRNSpriteConfig::loadItem(rapidxml::xml_node<char>* element) {
    // The section is not part of the key, so an equal tag in a later section or load replaces the
    // earlier item, and pointers that find gave out for it dangle.
    m_items[std::string(element->name(), element->name_size())] =
        std::make_unique<ZRNSpriteConfigItem>(element);
}

ZRNSpriteConfigItem* ZRNSpriteConfig::find(const std::string& name) {
    auto it = m_items.find(name);
    return it == m_items.end() ? nullptr : it->second.get();
}
