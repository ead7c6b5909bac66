/*
 * Loads the texts of one language and answers lookups by key. setLang goes from language code to
 * file path, to XML document, to the text of its first "string" element, which parseJsonString
 * turns into the new table. The table is replaced only at the very end of that path, so a failure
 * at an earlier step leaves get answering from the previous language.
 */
#include "src/ui/lua_StringResource.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "src/core/config/ConfigXmlFile.h"

#include <cstring>
#include <vector>

lua_StringResource* lua_StringResource::share() {
    static lua_StringResource* resource = new lua_StringResource();
    return resource;
}

// The code becomes part of a file name, so dots and slashes are excluded: "zh_CN" passes and leads
// to conf/text_zh_CN.dwq, while "a/b" fails at the slash.
bool lua_StringResource::isLanguageCode(const std::string& lang) {
    if (lang.empty()) return false;
    for (const char c : lang) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

void lua_StringResource::setLang(const std::string& lang) {
    if (!isLanguageCode(lang)) {
        engine::log("text table: refused language code \"%s\"", lang.c_str());
        return;
    }
    // Stored before the file is looked for, so getLang reports the new code even when the texts
    // stay those of the earlier language.
    m_strLang = lang;
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    const std::string path = files->fullPathForFilename("conf/text_" + lang + ".dwq");
    if (!files->isFileExist(path)) return;
    // Declared before the document because in-place parsing leaves the XML nodes pointing into
    // this buffer, which must outlive them.
    std::vector<char> buffer;
    if (!ConfigXmlFile::load(path, buffer)) buffer.clear();
    rapidxml::xml_document<char> document;
    if (!ConfigXmlFile::parseInPlace(document, buffer, path.c_str())) return;
    for (rapidxml::xml_node<char>* element = document.first_node(); element;
         element = element->next_sibling()) {
        if (element->type() != rapidxml::node_element || std::strcmp(element->name(), "string") != 0)
            continue;
        // Only the first "string" element counts: the search ends here even if its text is
        // rejected.
        parseJsonString(element->value(), element->value_size());
        return;
    }
}

int lua_StringResource::parseJsonString(const char* text, std::size_t length) {
    if (!text) return -1;
    rapidjson::Document parsed;
    // The iterative parser does not recurse, so deeply nested text cannot exhaust the call stack.
    parsed.Parse<rapidjson::kParseIterativeFlag>(text, length);
    if (parsed.HasParseError() || !parsed.IsObject()) return -1;
    // Swapping after the checks keeps the old table intact on failure; on success the old one is
    // freed with parsed.
    m_text.Swap(parsed);
    m_bLoaded = true;
    return 0;
}

std::string lua_StringResource::get(const char* key) const {
    if (!key) return "";
    // Until a load succeeds m_text is a JSON null, and FindMember may only be called on an object.
    if (!m_bLoaded) {
        engine::log("can't find %s", key);
        return "";
    }
    const auto member = m_text.FindMember(key);
    if (member == m_text.MemberEnd()) return "";
    const rapidjson::Value& value = member->value;
    if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
    if (value.IsBool()) return value.GetBool() ? "true" : "false";
    return "";
}

int lua_StringResourceSetLang(lua_State* L) {
    // lua_type is tested because lua_tostring would also accept a number.
    if (lua_type(L, 1) == LUA_TSTRING) lua_StringResource::share()->setLang(lua_tostring(L, 1));
    return 0;
}
