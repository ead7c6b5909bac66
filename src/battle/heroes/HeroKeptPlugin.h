#pragma once

#include "engine/base/Object.h"

#include <cstdint>

class Lua_ArmSprite;

// A plugin a hero keeps across frames (an aura for the length of a wake):
// retained together with the life it was kept in, so that a plugin that
// ended and was handed out again by the pool reads as gone and is never
// touched. Released when the wake ends; ended at once on interrupt.
class HeroKeptPlugin {
public:
    HeroKeptPlugin() = default;
    HeroKeptPlugin(const HeroKeptPlugin&) = delete;
    HeroKeptPlugin& operator=(const HeroKeptPlugin&) = delete;

    // Keeps the plugin (null keeps nothing), letting go of the one kept.
    void keep(Lua_ArmSprite* plugin);
    // The kept plugin while it is still the life that was kept, else null.
    Lua_ArmSprite* get() const;
    // Lets go without ending it (it runs on to its own end).
    void release();
    // Ends the kept plugin at once when it still runs, then lets go.
    void trashNow();
    // Removes the kept plugin when it still runs (its exit behaviours run),
    // then lets go.
    void remove();

private:
    engine::RefPtr<Lua_ArmSprite> m_plugin;
    uint64_t m_uLife = 0;
};
