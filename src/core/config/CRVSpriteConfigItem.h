#pragma once

#include "src/core/config/ConfigKeyTable.h"

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CRVSpriteConfig;

// One named item of a configuration set: typed keys read with a level and a
// default. A key "K_lv<N>" overrides K at level N, an int or float key
// "K_PLv" adds (N - 1) times its value, and the string key "sBaseItem" names
// an item of the same set whose keys this item inherits (copied in on first use).
class CRVSpriteConfigItem {
public:
    explicit CRVSpriteConfigItem(CRVSpriteConfig* config);
    CRVSpriteConfigItem(const CRVSpriteConfigItem&) = delete;
    CRVSpriteConfigItem& operator=(const CRVSpriteConfigItem&) = delete;

    int getInt(const std::string& key, int level, int def);
    int getInt(const std::string& key, int def) { return getInt(key, 1, def); }
    float getFloat(const std::string& key, int level, float def);
    float getFloat(const std::string& key, float def) { return getFloat(key, 1, def); }
    float getNumber(const std::string& key, int level, float def);
    float getNumber(const std::string& key, float def) { return getNumber(key, 1, def); }
    std::string getString(const std::string& key, int level, std::string def);
    std::string getString(const std::string& key, std::string def) {
        return getString(key, 1, std::move(def));
    }
    bool getBool(const std::string& key, int level, bool def);
    engine::Point getPoint(const std::string& key, int level, engine::Point def);
    engine::Point getPoint(const std::string& key, engine::Point def) { return getPoint(key, 1, def); }
    std::vector<std::string> getListString(const std::string& key, int level, std::vector<std::string> def);
    std::vector<std::string> getListString(const std::string& key, std::vector<std::string> def) {
        return getListString(key, 1, std::move(def));
    }
    engine::Color4B getColor4B(const std::string& key, int level, engine::Color4B def);
    engine::Color3B getColor3B(const std::string& key, int level, engine::Color3B def);
    uint32_t getPowerOf2(const std::string& key, int level, uint32_t def);

    // Stores a value of the given type code (1 to 8) under the key,
    // replacing an earlier value of that key and type; other codes store nothing.
    void setData(const char* key, const void* value, int type);

    CRVSpriteConfig* getConfig() const { return m_pConfig; }

private:
    template <class T> using Map = ConfigKeyTable<T>;
    template <class T> using Entry = typename ConfigKeyTable<T>::Entry;

    template <class T> Map<T>& mapOf();
    template <class T> void store(const std::string& key, const T& value);
    template <class T> bool own(const std::string& key, T& out);
    template <class T> bool get(const std::string& key, T& out);
    template <class T> bool base(const std::string& key, T& out);
    template <class T> bool gets(const std::string& key, int level, bool withIncrement, T& inOut);
    // Copies in, once, what the "sBaseItem" chain holds and this item does
    // not (and the same into every item on the way), so that a lookup then
    // probes this item alone.
    void inheritBase();
    void inheritFrom(CRVSpriteConfigItem& base);
    template <class T> void inheritKeys(CRVSpriteConfigItem& base);

    CRVSpriteConfig* m_pConfig;
    bool m_bHasBase = false;
    // The count of changes that the item's inherited keys reflect.
    std::uint64_t m_uInheritedAt = 0;
    // Changes made through setData to any item: keys a base gains later
    // reach the items that inherit from it at their next lookup.
    static std::uint64_t s_uChanges;
    Map<std::string> m_strings;
    Map<engine::Point> m_points;
    Map<int> m_ints;
    Map<float> m_floats;
    Map<std::vector<std::string>> m_lists;
    Map<engine::Color4B> m_colors;
    Map<bool> m_bools;
    Map<uint32_t> m_powerOf2;
};
