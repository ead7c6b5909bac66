#pragma once

#include <memory>
#include <span>

class BehaviorBuilder;

// One registration of the effect library: a configuration key, the phase
// its leaf runs in, and the maker of its builder (which fixes the plugin
// class, the value type and the effect).
struct PluginEffectRegistration {
    using Make = std::unique_ptr<BehaviorBuilder> (*)(const char* key, int phase);
    const char* key;
    int phase;
    Make make;
};

// Every registration, in the order a new plugin manager makes them; a key
// may come twice (the manager keeps the first).
std::span<const PluginEffectRegistration> pluginEffectRegistrations();
