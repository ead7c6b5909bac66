/*
 * Brings a settings document up to the version of a defaults document without losing the values it
 * already holds. Both files are read and parsed in place, and their versions are compared; only
 * when they differ is the new version recorded, the "user" tree merged recursively and the result
 * printed and compressed to disk. The script function is a thin entry to this. Nodes point into
 * the byte buffers they were parsed from, so both buffers have to live until the settings are
 * saved.
 */
#include "src/core/config/lua_updateSettingFile.h"

#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/ConfigFileData.h"
#include "src/core/config/ConfigXmlFile.h"
#include "src/core/resource/LzmaContainer.h"

#include "engine/base/Assert.h"

#include <lua.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Node = lua_updateSettingFile::Node;
using Document = lua_updateSettingFile::Document;

bool readDocument(const std::string& name, std::vector<char>& bytes, Document& document) {
    const bool read = ConfigFileData::read(ConfigFileData::fullPath(name), bytes);
    ENGINE_ASSERT(read, ("updateSettingFile can not read " + name).c_str());
    return read && ConfigXmlFile::parseInPlace(document, bytes, name.c_str());
}

Node* child(Node* parent, const char* name) {
    return parent ? parent->first_node(name, 0, true) : nullptr;
}

// A missing element or attribute counts as version 0, so settings that never had a version are
// updated by defaults with any other number.
int versionOf(Node* element) {
    rapidxml::xml_attribute<char>* version = element ? element->first_attribute("version", 0, true) : nullptr;
    return version ? CRVConfigParser::readInt(std::string(version->value(), version->value_size()).c_str())
                   : 0;
}

// Records the version on the settings' "common" element, adding the
// attribute (and the element) when the settings lack them.
void setVersion(Document& document, Node* set, int version) {
    // The document stores pointers, not copies, so the digits are placed in its own memory pool;
    // the temporary string is gone after this line.
    char* text = document.allocate_string(std::to_string(version).c_str());
    Node* common = child(set, "common");
    if (!common) {
        common = document.allocate_node(rapidxml::node_element, "common");
        set->prepend_node(common);
    }
    if (rapidxml::xml_attribute<char>* attribute = common->first_attribute("version", 0, true)) {
        attribute->value(text);
        return;
    }
    common->append_attribute(document.allocate_attribute("version", text));
}

} // namespace

bool lua_updateSettingFile::update(const std::string& defaultsName, const std::string& settingsName) {
    std::vector<char> defaultsBytes, settingsBytes;
    Document defaults, settings;
    if (!readDocument(defaultsName, defaultsBytes, defaults) ||
        !readDocument(settingsName, settingsBytes, settings))
        return false;
    Node* defaultRoot = defaults.first_node("default", 0, true);
    Node* set = settings.first_node("set", 0, true);
    if (!defaultRoot || !set) return false;
    rapidxml::xml_attribute<char>* versionAttribute = defaultRoot->first_attribute("version", 0, true);
    Node* defaultUser = child(defaultRoot, "user");
    // The checks come before the first change, so defaults without a version or a "user" element
    // leave the settings file as it was.
    if (!versionAttribute || !defaultUser) return false;
    const int version = versionOf(defaultRoot);
    // Any difference starts a merge, also a lower number: settings at 5 with defaults at 3 are
    // merged and then carry 3.
    if (version == versionOf(child(set, "common"))) return false;
    setVersion(settings, set, version);
    checkAndUpdate(defaultRoot, defaultUser, set, child(set, "user"));
    return saveSettingFile(settingsName, settings);
}

void lua_updateSettingFile::checkAndUpdate(Node* sourceParent, Node* source, Node* targetParent,
                                           Node* target) {
    ENGINE_ASSERT(sourceParent, "");
    ENGINE_ASSERT(targetParent, "");
    if (!source) return;
    if (!target) {
        // The copy is allocated by the target's document, but its names and values still point
        // into the defaults' buffer. That is why the defaults must outlive the saving.
        if (targetParent) targetParent->append_node(targetParent->document()->clone_node(source));
        return;
    }
    // The target's first child of each name, kept up to date as copies are
    // appended, so that a merge takes time in proportion to its size.
    std::unordered_map<std::string_view, Node*> firstByName;
    // emplace keeps the entry already there, so of several children with one name the first is the
    // one merged into.
    for (Node* child = target->first_node(); child; child = child->next_sibling())
        firstByName.emplace(std::string_view(child->name(), child->name_size()), child);
    for (Node* part = source->first_node(); part; part = part->next_sibling()) {
        const std::string_view name(part->name(), part->name_size());
        auto match = firstByName.find(name);
        if (match != firstByName.end()) {
            // Defaults a=1, b=2 merged into settings a=9: "a" matches and is descended into, where
            // its text node, having an empty name, matches the existing text and 9 stays; "b" has
            // no match and is copied whole. Attributes of a matched element are not compared.
            checkAndUpdate(source, part, target, match->second);
            continue;
        }
        checkAndUpdate(source, part, target, nullptr);
        // The copy was just appended, so it is the last node. Recording it makes a second default
        // of the same name merge into this copy instead of being appended as well.
        firstByName.emplace(name, target->last_node());
    }
}

bool lua_updateSettingFile::saveSettingFile(const std::string& path, Document& document) {
    std::string text;
    rapidxml::print(std::back_inserter(text), document);
    const bool saved = lzma_compress_buffer_to_file(reinterpret_cast<const unsigned char*>(text.data()),
                                                    text.size(), path.c_str());
    ENGINE_ASSERT(saved, ("updateSettingFile can not write " + path).c_str());
    return saved;
}

int lua_updateSettingFile::updateSettingFile(lua_State* L) {
    const char* defaultsName = lua_gettop(L) >= 1 ? lua_tostring(L, 1) : nullptr;
    const char* settingsName = lua_gettop(L) >= 2 ? lua_tostring(L, 2) : nullptr;
    ENGINE_ASSERT(defaultsName && settingsName, "updateSettingFile needs two file names");
    if (defaultsName && settingsName) update(defaultsName, settingsName);
    // The script gets no value back, so it cannot tell from the call whether the file was written.
    return 0;
}

void registerUpdateSettingFile(lua_State* L) {
    lua_register(L, "updateSettingFile", &lua_updateSettingFile::updateSettingFile);
}
