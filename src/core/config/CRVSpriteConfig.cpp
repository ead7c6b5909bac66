/*
 * Fills a set of named items from XML or JSON and finds them by name. load picks the shared reader
 * and passes the set as user data; the reader announces elements to createItem, which makes an
 * item and asks the reader's travelData for its keys, and these arrive in fillItemData. m_items
 * owns the items, while m_byName holds views of its keys and has to change along with it. A load
 * does not clear the set, so several sources add up.
 */
#include "src/core/config/CRVSpriteConfig.h"

#include "src/core/config/CRVConfigJson.h"
#include "src/core/config/CRVConfigXml.h"
#include "src/core/config/ConfigFileData.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

namespace {
// XML counts its root element as a level, JSON does not, hence 3 against 2.
constexpr int kXmlDepth = 3;
constexpr int kJsonDepth = 2;
} // namespace

bool CRVSpriteConfig::load(const char* source, int format) {
    if (!source) return false;
    switch (format) {
    case 0: {
        const std::string path = ConfigFileData::fullPath(source);
        m_pReader = CRVConfigXml::share();
        return m_pReader->parse(path.c_str(), kXmlDepth, this, &CRVSpriteConfig::createItem);
    }
    case 1: {
        const std::string path = ConfigFileData::fullPath(source);
        m_pReader = CRVConfigJson::share();
        return m_pReader->parse(path.c_str(), kJsonDepth, this, &CRVSpriteConfig::createItem);
    }
    case 2:
        m_pReader = CRVConfigJson::share();
        return m_pReader->parseString(source, kJsonDepth, this, &CRVSpriteConfig::createItem);
    default:
        return false;
    }
}

CRVSpriteConfigItem* CRVSpriteConfig::find(const std::string& name) {
    if (m_byName.empty() || name.empty()) return nullptr;
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

CRVSpriteConfigItem* CRVSpriteConfig::finds(const std::string& name) {
    auto it = m_items.find(name);
    if (it != m_items.end()) {
        if (!it->second) {
            ENGINE_ASSERT(false, (name + " item is null").c_str());
            it->second = std::make_unique<CRVSpriteConfigItem>(this);
            indexItem(it);
        }
        return it->second.get();
    }
    ENGINE_ASSERT(!name.empty(), "not support empty name");
    ENGINE_ASSERT(false, ("can not find " + name).c_str());
    auto slot = m_items.try_emplace(name).first;
    slot->second = std::make_unique<CRVSpriteConfigItem>(this);
    indexItem(slot);
    return slot->second.get();
}

bool CRVSpriteConfig::createItem(void* set, const char* name, int level) {
    // Groups and the XML root come with higher levels and make no item.
    if (level != 1 || !set) return false;
    auto* config = static_cast<CRVSpriteConfig*>(set);
    const std::string itemName = name ? name : "";
    auto it = config->m_items.find(itemName);
    if (it != config->m_items.end()) {
        // The index entry goes first because its key is a view of the string that the next erase
        // destroys. Pointers to the old item end here too.
        config->m_byName.erase(it->first);
        config->m_items.erase(it);
        engine::log("CRVSpriteConfig::createItem !!! the config item %s already exists, it will be covered",
                    itemName.c_str());
    }
    auto item = std::make_unique<CRVSpriteConfigItem>(config);
    CRVSpriteConfigItem* raw = item.get();
    // The item is stored before it is filled, because a nested JSON object re-enters createItem
    // while travelData is still running.
    config->indexItem(config->m_items.emplace(itemName, std::move(item)).first);
    if (config->m_pReader)
        config->m_pReader->travelData(itemName.c_str(), raw, &CRVSpriteConfig::fillItemData);
    return true;
}

bool CRVSpriteConfig::fillItemData(void* item, const char* key, void* value, int type) {
    if (item) static_cast<CRVSpriteConfigItem*>(item)->setData(key, value, type);
    return true;
}
