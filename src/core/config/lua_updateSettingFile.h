#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>

struct lua_State;

// The script global "updateSettingFile" (defaults file, settings file):
// when the versions of the two documents differ, the settings receive
// every element and text of the defaults' "user" that they lack, take the
// defaults' version, and are written back as a compressed container.
class lua_updateSettingFile {
public:
    using Node = rapidxml::xml_node<char>;
    using Document = rapidxml::xml_document<char>;

    static int updateSettingFile(lua_State* L);
    // The merge itself; answers whether the settings file was written.
    static bool update(const std::string& defaultsName, const std::string& settingsName);
    // Adds what the target lacks of the source, recursively; values that
    // the target holds are kept.
    static void checkAndUpdate(Node* sourceParent, Node* source, Node* targetParent, Node* target);
    static bool saveSettingFile(const std::string& path, Document& document);
};

// Registers the global "updateSettingFile" in a Lua state.
void registerUpdateSettingFile(lua_State* L);
