/*
 * Answers typed, levelled lookups for one configuration item and pulls in the keys of its base
 * items when they are needed. setData files each value through store, which also attaches
 * overrides and increments to the entry of the plain key. The public getters go through gets,
 * which first brings the inherited keys up to date and then probes a single table. A change
 * counter shared by all items tells whether the copied keys are still current, so a getter may
 * write to this item and to its bases.
 */
#include "src/core/config/CRVSpriteConfigItem.h"

#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/CRVSpriteConfig.h"

#include "engine/base/Assert.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

const std::string kBaseItemKey = "sBaseItem";

// "K_lv<N>" as composed for a level N above 1: gives K and N.
bool splitOverride(const std::string& name, std::string& key, int& level) {
    // The last "_lv" counts, so "atk_lv3" gives "atk" and 3. The outputs are written only on
    // success.
    std::size_t at = name.rfind("_lv");
    if (at == std::string::npos) return false;
    std::size_t digits = at + 3;
    // Ten digits at most keep the sum within long long; the range test further down then drops
    // what an int cannot hold. A leading zero is refused, so "atk_lv03" stays a plain key.
    if (digits >= name.size() || name[digits] < '1' || name[digits] > '9' || name.size() - digits > 10)
        return false;
    long long value = 0;
    for (std::size_t i = digits; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        value = value * 10 + (name[i] - '0');
    }
    // Level 1 is the plain value itself, so "atk_lv1" is not an override.
    if (value < 2 || value > INT_MAX) return false;
    key = name.substr(0, at);
    level = static_cast<int>(value);
    return true;
}

// Case matters here: "atk_PLv" gives "atk", while "atk_plv" is a plain key.
bool splitIncrement(const std::string& name, std::string& key) {
    static const std::string suffix = "_PLv";
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    key = name.substr(0, name.size() - suffix.size());
    return true;
}

// Only int and float have a body, so a caller must not instantiate this for another type.
template <class T> T addLevels(const T& value, int level, const T& increment);

// Unsigned arithmetic lets a large result wrap where signed overflow would be undefined. Value 100
// at level 4 with increment 10 gives 100 + 3 * 10 = 130.
template <> int addLevels<int>(const int& value, int level, const int& increment) {
    uint32_t steps = static_cast<uint32_t>(level) - 1u;
    return static_cast<int>(static_cast<uint32_t>(value) + steps * static_cast<uint32_t>(increment));
}

template <> float addLevels<float>(const float& value, int level, const float& increment) {
    float steps = static_cast<float>(level - 1);
    float grown = steps * increment;
    return value + grown;
}

} // namespace

// The value type alone picks the table, so one key can hold an int and a string side by side.
// These specialisations must stay above the templates that use them.
template <> CRVSpriteConfigItem::Map<std::string>& CRVSpriteConfigItem::mapOf<std::string>() {
    return m_strings;
}
template <> CRVSpriteConfigItem::Map<engine::Point>& CRVSpriteConfigItem::mapOf<engine::Point>() {
    return m_points;
}
template <> CRVSpriteConfigItem::Map<int>& CRVSpriteConfigItem::mapOf<int>() {
    return m_ints;
}
template <> CRVSpriteConfigItem::Map<float>& CRVSpriteConfigItem::mapOf<float>() {
    return m_floats;
}
template <>
CRVSpriteConfigItem::Map<std::vector<std::string>>& CRVSpriteConfigItem::mapOf<std::vector<std::string>>() {
    return m_lists;
}
template <> CRVSpriteConfigItem::Map<engine::Color4B>& CRVSpriteConfigItem::mapOf<engine::Color4B>() {
    return m_colors;
}
template <> CRVSpriteConfigItem::Map<bool>& CRVSpriteConfigItem::mapOf<bool>() {
    return m_bools;
}
template <> CRVSpriteConfigItem::Map<uint32_t>& CRVSpriteConfigItem::mapOf<uint32_t>() {
    return m_powerOf2;
}

CRVSpriteConfigItem::CRVSpriteConfigItem(CRVSpriteConfig* config) : m_pConfig(config) {
    ENGINE_ASSERT(config, "not support null config");
}

template <class T> void CRVSpriteConfigItem::store(const std::string& key, const T& value) {
    Map<T>& map = mapOf<T>();
    // The value is kept under its full name even when that name is a derived one. inheritKeys
    // relies on this: it copies full names, and storing them again rebuilds the overrides and
    // increments in the inheriting item.
    map.at(key).value = value;
    std::string plain;
    int level = 0;
    if (splitOverride(key, plain, level)) {
        // This may create an entry for the plain key that has no value of its own, so readers must
        // test the value and not just the entry. Adding a key can move the entries, so no
        // reference is held across another call of at.
        auto& overrides = map.at(plain).overrides;
        auto it =
            std::find_if(overrides.begin(), overrides.end(), [&](const auto& o) { return o.first == level; });
        if (it != overrides.end())
            it->second = value;
        else
            overrides.emplace_back(level, value);
    }
    if (splitIncrement(key, plain)) map.at(plain).increment = value;
}

// Reads without levels or inheritance. inheritBase needs this for the base name, because a lookup
// through gets would call inheritBase again.
template <class T> bool CRVSpriteConfigItem::own(const std::string& key, T& out) {
    const Entry<T>* entry = mapOf<T>().find(key);
    if (!entry || !entry->value) return false;
    out = *entry->value;
    return true;
}

// Walks the "sBaseItem" chain up to the first item that has nothing more
// to inherit (no base, or filled since the last change), then fills the
// items from the far end back to this one. A
// chain that comes back to an item it passed is a data fault: it is
// reported, and the items before the loop inherit from each other.
void CRVSpriteConfigItem::inheritBase() {
    std::vector<CRVSpriteConfigItem*> chain{this};
    auto complete = [](const CRVSpriteConfigItem* item) {
        return !item->m_bHasBase || item->m_uInheritedAt == s_uChanges;
    };
    // The size test lets the first step run in any case; the completeness test applies from the
    // first base onward.
    for (CRVSpriteConfigItem* current = this; chain.size() == 1 || !complete(current);) {
        std::string baseName;
        if (!current->own(kBaseItemKey, baseName)) break;
        if (!current->m_pConfig) {
            ENGINE_ASSERT(false, "why here no config?");
            break;
        }
        CRVSpriteConfigItem* next = current->m_pConfig->find(baseName);
        if (!next) break;
        if (std::find(chain.begin(), chain.end(), next) != chain.end()) {
            ENGINE_ASSERT(false, ("sBaseItem loop through " + baseName).c_str());
            break;
        }
        chain.push_back(next);
        current = next;
    }
    // Items are stamped even when a base was not found, so the search is not repeated on each
    // lookup but only after the next setData.
    for (CRVSpriteConfigItem* item : chain)
        if (item->m_bHasBase) item->m_uInheritedAt = s_uChanges;
    // For A based on B based on C, B is filled from C first and then A from B, so A also receives
    // the keys of C. The opposite order would miss them.
    for (std::size_t i = chain.size() - 1; i > 0; --i)
        chain[i - 1]->inheritFrom(*chain[i]);
}

void CRVSpriteConfigItem::inheritFrom(CRVSpriteConfigItem& base) {
    inheritKeys<std::string>(base);
    inheritKeys<engine::Point>(base);
    inheritKeys<int>(base);
    inheritKeys<float>(base);
    inheritKeys<std::vector<std::string>>(base);
    inheritKeys<engine::Color4B>(base);
    inheritKeys<bool>(base);
    inheritKeys<uint32_t>(base);
}

// Every key of the base with a value of its own that this item lacks; the
// base name itself is never inherited.
template <class T> void CRVSpriteConfigItem::inheritKeys(CRVSpriteConfigItem& base) {
    // The walk stays valid while storing because the writes go to this item's table, and the chain
    // never holds the same item twice.
    base.mapOf<T>().forEach([this](const std::string& key, const Entry<T>& entry) {
        if (!entry.value || key == kBaseItemKey) return;
        const Entry<T>* mine = mapOf<T>().find(key);
        // Full names are compared, so levels mix: with "atk" 50 here and "atk" 10 and "atk_lv3" 30
        // in the base, level 1 reads 50 and level 3 reads 30. Using store leaves the change
        // counter alone; raising it would outdate the stamps just set.
        if (!mine || !mine->value) store(key, *entry.value);
    });
}

template <class T>
bool CRVSpriteConfigItem::gets(const std::string& key, int level, bool withIncrement, T& inOut) {
    // This has to come before the probe, since filling the table can move its entries.
    if (m_bHasBase && m_uInheritedAt != s_uChanges) inheritBase();
    const Entry<T>* found = mapOf<T>().find(key);
    if (!found) return false;
    const Entry<T>& entry = *found;
    if (level > 1) {
        // An override counts for its exact level only and wins over the increment.
        for (const auto& o : entry.overrides) {
            if (o.first == level) {
                inOut = o.second;
                return true;
            }
        }
        if (withIncrement && entry.increment) {
            // Without a plain value the caller's default is the starting point: default 100 with
            // "atk_PLv" 10 gives 120 at level 3.
            if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>)
                inOut = addLevels<T>(entry.value ? *entry.value : inOut, level, *entry.increment);
            return true;
        }
    }
    if (!entry.value) return false;
    inOut = *entry.value;
    return true;
}

int CRVSpriteConfigItem::getInt(const std::string& key, int level, int def) {
    // The default doubles as the output and stays untouched when nothing is found, so the result
    // of gets can be ignored.
    gets(key, level, true, def);
    return def;
}

float CRVSpriteConfigItem::getFloat(const std::string& key, int level, float def) {
    gets(key, level, true, def);
    return def;
}

// A float key wins over an int key of the same name, and the default is returned only when both
// tables have nothing.
float CRVSpriteConfigItem::getNumber(const std::string& key, int level, float def) {
    float asFloat = def;
    if (gets(key, level, true, asFloat)) return asFloat;
    int asInt = 0;
    if (gets(key, level, true, asInt)) return static_cast<float>(asInt);
    return def;
}

std::string CRVSpriteConfigItem::getString(const std::string& key, int level, std::string def) {
    gets(key, level, false, def);
    return def;
}

bool CRVSpriteConfigItem::getBool(const std::string& key, int level, bool def) {
    gets(key, level, false, def);
    return def;
}

engine::Point CRVSpriteConfigItem::getPoint(const std::string& key, int level, engine::Point def) {
    gets(key, level, false, def);
    return def;
}

std::vector<std::string> CRVSpriteConfigItem::getListString(const std::string& key, int level,
                                                            std::vector<std::string> def) {
    gets(key, level, false, def);
    return def;
}

engine::Color4B CRVSpriteConfigItem::getColor4B(const std::string& key, int level, engine::Color4B def) {
    gets(key, level, false, def);
    return def;
}

engine::Color3B CRVSpriteConfigItem::getColor3B(const std::string& key, int level, engine::Color3B def) {
    // Three-part colours have no table of their own; they are read from the four-part ones and the
    // alpha is dropped.
    engine::Color4B colour;
    if (!gets(key, level, false, colour)) return def;
    return {colour.r, colour.g, colour.b};
}

uint32_t CRVSpriteConfigItem::getPowerOf2(const std::string& key, int level, uint32_t def) {
    gets(key, level, false, def);
    return def;
}

// Starts above the 0 of a new item's stamp, so an item that was never filled does not pass for
// current.
std::uint64_t CRVSpriteConfigItem::s_uChanges = 1;

// The type code must match what the pointer really refers to, as the casts below cannot check it.
void CRVSpriteConfigItem::setData(const char* key, const void* value, int type) {
    if (!key || !value) return;
    // Outdates the stamps of all items, not just this one, because any of them may inherit from
    // it.
    ++s_uChanges;
    const std::string name = key;
    switch (type) {
    case kConfigInt:
        store(name, *static_cast<const int*>(value));
        break;
    case kConfigString:
        store(name, *static_cast<const std::string*>(value));
        if (name == kBaseItemKey) m_bHasBase = true;
        break;
    case kConfigBool:
        store(name, *static_cast<const bool*>(value));
        break;
    case kConfigFloat:
        store(name, *static_cast<const float*>(value));
        break;
    case kConfigStringList:
        store(name, *static_cast<const std::vector<std::string>*>(value));
        break;
    case kConfigPoint:
        store(name, *static_cast<const engine::Point*>(value));
        break;
    case kConfigColor:
        store(name, *static_cast<const engine::Color4B*>(value));
        break;
    case kConfigPowerOf2:
        store(name, *static_cast<const uint32_t*>(value));
        break;
    default:
        break;
    }
}
