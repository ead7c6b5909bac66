#pragma once

#include <lua.hpp>
#include <rapidjson/document.h>

#include <cstddef>
#include <string>

// The localised text table: key to text of the current language, read from
// the "string" element of "conf/text_<lang>.dwq" (one JSON object). Lives
// from first use until exit.
class lua_StringResource {
public:
    static lua_StringResource* share();

    // Loads the language's texts. A code with characters other than letters,
    // digits, '_' and '-' (or an empty one) is refused with a log line; a
    // missing file or element, or a text that is not one JSON object, keeps
    // the texts loaded before.
    void setLang(const std::string& lang);
    // The text under key; "" when absent, null, empty or not text (a boolean
    // gives "true" or "false"). Before any load it logs "can't find <key>".
    std::string get(const char* key) const;
    // Takes the text as the new table when it is one JSON object: 0, else -1.
    int parseJsonString(const char* text, std::size_t length);

    const std::string& getLang() const { return m_strLang; }
    bool isLoaded() const { return m_bLoaded; }

    // Whether a language code may name a text file.
    static bool isLanguageCode(const std::string& lang);

private:
    lua_StringResource() = default;

    std::string m_strLang = "en";
    rapidjson::Document m_text;
    bool m_bLoaded = false;
};

// Script global "StringResourceSetLang"(lang): nothing without a string.
int lua_StringResourceSetLang(lua_State* L);
