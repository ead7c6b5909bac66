#pragma once

#include "engine/base/Color.h"

#include <string>
#include <vector>

// Value type codes handed to a fill callback with every key.
enum ConfigValueType {
    kConfigInt = 1,        // int
    kConfigString = 2,     // std::string
    kConfigBool = 3,       // bool
    kConfigFloat = 4,      // float
    kConfigStringList = 5, // std::vector<std::string>
    kConfigPoint = 6,      // engine::Point
    kConfigColor = 7,      // engine::Color4B
    kConfigPowerOf2 = 8,   // uint32_t
};

// Base of the configuration readers. A reader walks one document and names
// every element it meets through the item callback; the callback asks for
// the keys of one element with travelData, which delivers each key, already
// parsed and tagged with its type code, through the fill callback.
class CRVConfigParser {
public:
    using ItemCallback = bool (*)(void* user, const char* name, int level);
    using FillCallback = bool (*)(void* item, const char* key, void* value, int type);

    struct TravelTarget {
        const char* name = nullptr;
        void* item = nullptr;
        FillCallback fill = nullptr;
    };

    virtual ~CRVConfigParser() = default;

    virtual bool parse(const char* path, int depth, void* user, ItemCallback callback);
    virtual bool parseString(const char* text, int depth, void* user, ItemCallback callback);
    virtual bool travelData(const char* name, void* item, FillCallback fill);

    // Text rules shared by every reader of type-prefixed keys.
    static std::string strGetTypeHead(const std::string& name);
    static bool booFromString(const std::string& text);
    static bool splitWithFormEx(const char* text, std::vector<std::string>& out);
    static engine::Color4B CColor4BFromString(const std::string& text, int alpha);
    static engine::Color3B CColor3BFromString(const std::string& text);
    // Decimal reading: leading spaces and a sign, stops at the first other
    // character, no digits give 0; saturates at the int range.
    static int readInt(const char* text);
    static float readFloat(const char* text);
    // Narrows to 32 bits; values beyond the float range become infinities.
    static float narrow(double value);
    static uint32_t readPowerOf2(const std::string& text);

protected:
    void begin(int depth, void* user, ItemCallback callback);
    bool announce(const char* name, int level) const;

    int m_nDepth = 0;
    void* m_pUserData = nullptr;
    ItemCallback m_pfnItemCallback = nullptr;
};
