/*
 * Turns a JSON document into item announcements and typed key deliveries. parse and parseString
 * both end in parseText, which lets parseDocument walk the root. For an item, m_pCurrent is set
 * before the announcement, because the item callback calls travelData from inside it to receive
 * that element's keys. parseMember chooses the type code of each key, and a nested object is
 * announced as an item of its own while its parent is still being filled. m_pCurrent points into a
 * document local to parseText, so the keys can be fetched only during a parse.
 */
#include "src/core/config/CRVConfigJson.h"

#include "src/core/config/ConfigFileData.h"

#include "engine/base/Assert.h"
#include "engine/base/Geometry.h"

#include <cstring>
#include <vector>

namespace {
// Created by the first share; a pointer obtained from share is valid only until purge.
CRVConfigJson* g_configJson = nullptr;

// Nested objects become nested items, each filled from inside the filling
// of its parent; deeper data than this is refused instead of exhausting the stack.
constexpr int kMaxNesting = 64;

std::string memberName(const rapidjson::Value& name) {
    return std::string(name.GetString(), name.GetStringLength());
}
} // namespace

CRVConfigJson* CRVConfigJson::share() {
    if (!g_configJson) g_configJson = new CRVConfigJson();
    return g_configJson;
}

void CRVConfigJson::purge() {
    delete g_configJson;
    g_configJson = nullptr;
}

bool CRVConfigJson::parse(const char* path, int depth, void* user, ItemCallback callback) {
    begin(depth, user, callback);
    // A file that is not there fails quietly, before the file utilities
    // would report the failed read.
    std::vector<char> bytes;
    if (!path || !ConfigFileData::exists(path) || !ConfigFileData::read(path, bytes)) return false;
    return parseText(bytes.data(), bytes.size(), depth, user, callback);
}

bool CRVConfigJson::parseString(const char* text, int depth, void* user, ItemCallback callback) {
    begin(depth, user, callback);
    if (!text) return false;
    return parseText(text, std::strlen(text), depth, user, callback);
}

bool CRVConfigJson::parseText(const char* text, std::size_t length, int depth, void* user,
                              ItemCallback callback) {
    begin(depth, user, callback);
    if (!text) return false;
    rapidjson::Document document;
    // The iterative parser keeps its state off the call stack, so deeply nested text cannot
    // exhaust the stack here.
    document.Parse<rapidjson::kParseIterativeFlag>(text, length);
    if (document.HasParseError() || !document.IsObject()) return false;
    m_nNesting = 0;
    parseDocument(document, depth);
    // The document is destroyed on return, so the pointer into it has to go first.
    m_pCurrent = nullptr;
    return true;
}

// The level counts down to the items: with a depth of 2, the root's object members are groups
// announced at level 2 and their object members are items at level 1. Scalars and strings at these
// levels are skipped.
void CRVConfigJson::parseDocument(const Value& object, int level) {
    if (level <= 0) return;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        const std::string name = memberName(it->name);
        if (it->value.IsArray()) {
            ENGINE_ASSERT(level <= 2, "deepness not enough");
            m_pCurrent = &it->value;
            // An array is an item in itself, so it is announced at level 1 even when it sits among
            // the groups.
            announce(name.c_str(), 1);
        } else if (it->value.IsObject()) {
            if (level == 1) m_pCurrent = &it->value;
            announce(name.c_str(), level);
            parseDocument(it->value, level - 1);
        }
    }
}

bool CRVConfigJson::travelData(const char* name, void* item, FillCallback fill) {
    // The local copy keeps this walk on its own element, because createNested moves m_pCurrent
    // while the members are being filled.
    const Value* element = m_pCurrent;
    ENGINE_ASSERT(element && (element->IsObject() || element->IsArray()), "");
    if (!element || !fill || !(element->IsObject() || element->IsArray())) return false;
    const std::string itemName = name ? name : "";
    if (element->IsArray()) {
        // An array item has no keys of its own, so it arrives as one string list whose key is the
        // item's name.
        initVectorString(*element, itemName, nullptr, item, fill);
        return true;
    }
    for (auto it = element->MemberBegin(); it != element->MemberEnd(); ++it)
        parseMember(itemName, memberName(it->name), it->value, item, fill);
    return true;
}

void CRVConfigJson::parseMember(const std::string& itemName, const std::string& key, const Value& value,
                                void* item, FillCallback fill) {
    if (value.IsNull()) return;
    // The integer test comes before the floating one, so 5 is delivered as an int and 5.0 as a
    // float. An integer beyond the int range, such as 3000000000, matches neither and delivers no
    // value.
    if (value.IsInt()) {
        int number = value.GetInt();
        fill(item, key.c_str(), &number, kConfigInt);
    } else if (value.IsBool()) {
        bool flag = value.GetBool();
        fill(item, key.c_str(), &flag, kConfigBool);
    } else if (value.IsDouble()) {
        float number = narrow(value.GetDouble());
        fill(item, key.c_str(), &number, kConfigFloat);
    } else if (value.IsNumber()) {
        ENGINE_ASSERT(false, ("Invaild Json Value : " + key + " (in) " + itemName).c_str());
    } else if (value.IsArray()) {
        uint32_t bits = 0;
        // The array [0, 3] gives 1 + 8 = 9. If an element is not an integer, the array is
        // delivered as a string list instead.
        if (strGetTypeHead(key) == "po2" && bitsOf(value, bits))
            fill(item, key.c_str(), &bits, kConfigPowerOf2);
        else
            initVectorString(value, itemName, &key, item, fill);
    } else if (value.IsObject()) {
        std::string nested = itemName + "_" + key;
        // The nested item is announced before the parent's key is filled, so the name the parent
        // receives, such as "hero_weapon" for key "weapon" of item "hero", already has its item.
        if (!createNested(nested, value)) return;
        fill(item, key.c_str(), &nested, kConfigString);
    } else if (value.IsString()) {
        std::string text(value.GetString(), value.GetStringLength());
        const std::string head = strGetTypeHead(key);
        if (head == "pt") {
            engine::Point point = engine::pointFromString(text);
            fill(item, key.c_str(), &point, kConfigPoint);
        } else if (head == "c3b" || head == "c4b") {
            engine::Color4B colour = CColor4BFromString(text, 255);
            fill(item, key.c_str(), &colour, kConfigColor);
        } else {
            fill(item, key.c_str(), &text, kConfigString);
        }
    }
}

// A bit set written as an array of bit numbers (numbers in an array are
// no list entries): each integer from 0 to 31 sets its bit, others set
// nothing. False when an element is not an integer.
bool CRVConfigJson::bitsOf(const Value& array, uint32_t& bits) {
    bits = 0;
    for (auto it = array.Begin(); it != array.End(); ++it) {
        if (!it->IsInt()) return false;
        const int bit = it->GetInt();
        if (bit >= 0 && bit <= 31) bits |= 1u << bit;
    }
    return true;
}

void CRVConfigJson::initVectorString(const Value& array, const std::string& itemName, const std::string* key,
                                     void* item, FillCallback fill) {
    const std::string prefix = key ? itemName + "_" + *key + "_" : itemName + "_";
    std::vector<std::string> list;
    int position = 0;
    for (auto it = array.Begin(); it != array.End(); ++it) {
        // Positions start at 1 and count skipped elements too: if the third element under key
        // "lsDrop" of item "boss" is an object, it becomes "boss_lsDrop_3" whatever the first two
        // are.
        ++position;
        if (it->IsString()) {
            list.emplace_back(it->GetString(), it->GetStringLength());
        } else if (it->IsObject()) {
            std::string nested = prefix + std::to_string(position);
            // A refused object leaves no name in the list.
            if (createNested(nested, *it)) list.push_back(nested);
        }
    }
    const std::string& listKey = key ? *key : itemName;
    fill(item, listKey.c_str(), &list, kConfigStringList);
}

bool CRVConfigJson::createNested(const std::string& name, const Value& value) {
    ENGINE_ASSERT(!name.empty(), "");
    ENGINE_ASSERT(m_nNesting < kMaxNesting, "json items nested too deep");
    if (m_nNesting >= kMaxNesting) return false;
    // The counter spans the announcement because the callback can re-enter travelData and come
    // back here. It allows 64 levels and refuses the 65th.
    ++m_nNesting;
    m_pCurrent = &value;
    announce(name.c_str(), 1);
    --m_nNesting;
    return true;
}
