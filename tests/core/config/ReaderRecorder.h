/*
 * Turns the callbacks of a CRVConfigParser into plain strings that tests can compare. The parser
 * reports an element to onItem, which for level 1 calls back into the same parser with travelData,
 * and that hands the element's keys to onKey. onKey receives the Item and not the recorder. The
 * parser is held by a raw pointer, so it has to stay valid while elements are being reported.
 */
#pragma once

#include "src/core/config/CRVConfigParser.h"

#include "engine/base/Geometry.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Stands in for a configuration set: records every element a reader names
// and, for items, every key it delivers as "type:text".
struct ReaderRecorder {
    struct Item {
        std::vector<std::pair<std::string, std::string>> keys;
        std::string value(const std::string& key) const {
            for (const auto& k : keys)
                if (k.first == key) return k.second;
            return "<none>";
        }
    };

    explicit ReaderRecorder(CRVConfigParser* reader) : reader(reader) {}

    static bool onItem(void* user, const char* name, int level) {
        auto* self = static_cast<ReaderRecorder*>(user);
        self->elements.emplace_back(name, level);
        // Other levels are kept in elements but make no item and answer false.
        if (level != 1) return false;
        self->order.push_back(name);
        Item& item = self->items[name];
        // A repeated name reuses its map entry, so items holds the keys of the last occurrence
        // while order lists the name again.
        item.keys.clear();
        self->reader->travelData(name, &item, &ReaderRecorder::onKey);
        return true;
    }

    static bool onKey(void* item, const char* key, void* value, int type) {
        static_cast<Item*>(item)->keys.emplace_back(key, describe(value, type));
        return true;
    }

    static std::string describe(void* value, int type) {
        char text[128];
        switch (type) {
        case kConfigInt:
            return "n:" + std::to_string(*static_cast<int*>(value));
        case kConfigString:
            return "s:" + *static_cast<std::string*>(value);
        case kConfigBool:
            return *static_cast<bool*>(value) ? "b:true" : "b:false";
        case kConfigFloat:
            std::snprintf(text, sizeof text, "f:%g", *static_cast<float*>(value));
            return text;
        case kConfigStringList: {
            // Each entry is closed by a bar: a, b gives "ls:a|b|" and an empty list gives "ls:".
            std::string joined = "ls:";
            for (const auto& s : *static_cast<std::vector<std::string>*>(value))
                joined += s + "|";
            return joined;
        }
        case kConfigPoint: {
            auto* p = static_cast<engine::Point*>(value);
            std::snprintf(text, sizeof text, "pt:%g,%g", p->x, p->y);
            return text;
        }
        case kConfigColor: {
            auto* c = static_cast<engine::Color4B*>(value);
            std::snprintf(text, sizeof text, "c:%d,%d,%d,%d", c->r, c->g, c->b, c->a);
            return text;
        }
        case kConfigPowerOf2:
            return "po2:" + std::to_string(*static_cast<uint32_t*>(value));
        default:
            return "?";
        }
    }

    CRVConfigParser* reader;
    std::vector<std::pair<std::string, int>> elements;
    std::vector<std::string> order;
    std::map<std::string, Item> items;
};
