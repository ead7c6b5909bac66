#pragma once

#include "src/core/config/CRVConfigParser.h"

#include <rapidjson/document.h>

#include <string>

// Reads configuration JSON: a root object whose members are groups
// (objects) or list items (arrays); a group's members are items. Values are
// typed by their JSON kind; only strings look at the key's type head, and
// an array of integers under a "po2" head is the bit set of those bits.
class CRVConfigJson : public CRVConfigParser {
public:
    static CRVConfigJson* share();
    static void purge();

    bool parse(const char* path, int depth, void* user, ItemCallback callback) override;
    bool parseString(const char* text, int depth, void* user, ItemCallback callback) override;
    bool travelData(const char* name, void* item, FillCallback fill) override;

    // The same as parseString for text that need not end with a zero byte.
    bool parseText(const char* text, std::size_t length, int depth, void* user, ItemCallback callback);

private:
    using Value = rapidjson::Value;

    void parseDocument(const Value& object, int level);
    void parseMember(const std::string& itemName, const std::string& key, const Value& value, void* item,
                     FillCallback fill);
    static bool bitsOf(const Value& array, uint32_t& bits);
    void initVectorString(const Value& array, const std::string& itemName, const std::string* key, void* item,
                          FillCallback fill);
    bool createNested(const std::string& name, const Value& value);

    const Value* m_pCurrent = nullptr;
    int m_nNesting = 0;
};
