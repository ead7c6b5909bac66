#pragma once

#include "src/core/config/CRVSpriteConfigItem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CRVConfigParser;

// One configuration set: items by name, filled by the readers.
class CRVSpriteConfig {
public:
    using ItemMap = std::map<std::string, std::unique_ptr<CRVSpriteConfigItem>, std::less<>>;

    CRVSpriteConfig() = default;
    CRVSpriteConfig(const CRVSpriteConfig&) = delete;
    CRVSpriteConfig& operator=(const CRVSpriteConfig&) = delete;

    // Format 0 an XML file, 1 a JSON file, 2 JSON text; answers whether the
    // reader accepted the document.
    bool load(const char* source, int format);

    // The item of that name, or null. Silent.
    CRVSpriteConfigItem* find(const std::string& name);
    // The item of that name; a missing one is reported and an empty item
    // put in its place.
    CRVSpriteConfigItem* finds(const std::string& name);

    const ItemMap& getItems() const { return m_items; }

    // Reader callbacks: the set is the user data of the item callback, the
    // item that of the fill callback.
    static bool createItem(void* set, const char* name, int level);
    static bool fillItemData(void* item, const char* key, void* value, int type);

private:
    // Puts the item of m_items at it into the index by name.
    void indexItem(ItemMap::iterator it) { m_byName[it->first] = it->second.get(); }

    ItemMap m_items;
    // The items by name, hashed (views of m_items' keys, which stay put).
    std::unordered_map<std::string_view, CRVSpriteConfigItem*> m_byName;
    CRVConfigParser* m_pReader = nullptr;
};
