#pragma once

#include "src/core/config/CRVSpriteConfig.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

// Asks every item of a set for keys of every type at several levels, so
// that overrides, increments and "sBaseItem" chains in the data are walked.
inline void askEveryItem(CRVSpriteConfig& set) {
    static const std::string names[] = {"nA",  "fA",   "sA",   "bA",        "ptA",
                                        "lsA", "c4bA", "po2A", "sBaseItem", "A"};
    for (const auto& [name, item] : set.getItems()) {
        if (!item) continue;
        for (int level = 0; level <= 3; ++level) {
            for (const std::string& key : names) {
                item->getInt(key, level, 1);
                item->getFloat(key, level, 1.0f);
                item->getNumber(key, level, 1.0f);
                item->getString(key, level, "");
                item->getBool(key, level, false);
                item->getPoint(key, level, engine::Point{});
                item->getListString(key, level, {});
                item->getColor4B(key, level, {});
                item->getColor3B(key, level, {});
                item->getPowerOf2(key, level, 0);
            }
        }
    }
}

// Keeps fuzz runs quiet: log lines and failed checks are dropped.
inline void silenceEngineLog() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogHook([](const char*) {});
    engine::ScriptEngineManager::sharedManager()->setAssertHook(
        [](const char*, const char*, const char*, int) { return true; });
}
