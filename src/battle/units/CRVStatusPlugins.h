#pragma once

#include "engine/base/Geometry.h"
#include "src/battle/field/BattleServiceSlot.h"

#include <string>

namespace engine {
class Object;
}
class lua_CRVSpriteAI;

// What the statuses ask of the skill plugins: the plugin manager's
// additions and removals and a plugin's life time and place. The skills'
// subsystem installs it; until then no plugin is made.
class CRVStatusPlugins : public BattleServiceSlot<CRVStatusPlugins> {
public:
    virtual ~CRVStatusPlugins() = default;

    // The named plugin with its host (the caster), alternative target and
    // target at the level; null when none was made.
    virtual engine::Object* addPlugin(const std::string&, lua_CRVSpriteAI* /*host*/,
                                      lua_CRVSpriteAI* /*alternative*/, lua_CRVSpriteAI* /*target*/,
                                      int /*level*/) {
        return nullptr;
    }
    virtual void setLifeTime(engine::Object* /*plugin*/, float /*seconds*/) {}
    // Puts the plugin at a map point, then at a random spot around it.
    virtual void placeAround(engine::Object* /*plugin*/, const engine::Point& /*position*/) {}
    // Removes the unit's plugins of a plugin type, running their exit.
    virtual void removeByType(lua_CRVSpriteAI* /*unit*/, int /*type*/) {}
};
