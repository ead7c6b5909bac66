#pragma once

#include "src/scene/SceneSettings.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

struct lua_State;
class ZRNLevelLoader;

namespace engine {
class Node;
}

// The parser of one class name of scene elements: creates the widget of
// that class, applies the class's own settings and the settings every
// node shares, adds it to the parent and binds it to scripts.
class ZRNLevelLoaderXmlNodeParser {
public:
    using XmlNode = rapidxml::xml_node<>;

    explicit ZRNLevelLoaderXmlNodeParser(std::string name) : m_strName(std::move(name)) {}
    virtual ~ZRNLevelLoaderXmlNodeParser() = default;
    ZRNLevelLoaderXmlNodeParser(const ZRNLevelLoaderXmlNodeParser&) = delete;
    ZRNLevelLoaderXmlNodeParser& operator=(const ZRNLevelLoaderXmlNodeParser&) = delete;

    virtual const std::string& getName() const { return m_strName; }
    // Runs the action script of the node's properties ("create", and
    // "ActionRepeatForever"); the loader does not call it.
    virtual void initMiniAction(engine::Node* node, ZRNLevelLoader* loader, const SceneSettings& properties);
    // Creates the node and returns it, the parent (grouping classes) or
    // null.
    virtual engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                   const SceneSettings& settings) = 0;

    // The loader's entry: the settings, the language filter, the class's
    // own build, then the node's sound list.
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader);

    // The texts of the element's child elements.
    static void xmlToMap(XmlNode* element, SceneSettings& settings);
    // Whether the element is kept for the loader's current language.
    static bool fixLangBind(ZRNLevelLoader* loader, const SceneSettings& settings);
    // The settings every node shares, in their order.
    static void initNormalNodeSetting(engine::Node* node, XmlNode* element, engine::Node* parent,
                                      ZRNLevelLoader* loader, const SceneSettings& settings);
    static void initCustomProperties(engine::Node* node, XmlNode* element);
    static void calculateAlign(engine::Node* node, engine::Node* parent, const SceneSettings& settings);
    // Into the bind table when the loader has one, else as a script global.
    static void setLuaGlobalVariable(ZRNLevelLoader* loader, engine::Node* node, const std::string& name);
    // Whether a global of that name belongs to the system ("KDebug" and the
    // registered script classes), which no scene file may overwrite.
    static bool isSystemGlobal(lua_State* L, const std::string& name);
    // A value of a hash sign and a key: the localised text of the key;
    // anything else (a doubled hash sign included) unchanged.
    static std::string checkResourceString(const std::string& value);
    // A setting read as a text key.
    static std::string textKey(const SceneSettings& settings, const std::string& key) {
        return checkResourceString(settings.text(key));
    }
    // A file the element names: after the resource folder, collapsed and
    // resolved to a full path; empty for a refused name.
    static std::string resourceFile(ZRNLevelLoader* loader, const std::string& name);

private:
    static void addToParent(engine::Node* node, engine::Node* parent, const SceneSettings& settings,
                            int zOrder);
    static void setNodeToLuaTable(lua_State* L, int table, engine::Node* node, const std::string& name);

    std::string m_strName;
};
