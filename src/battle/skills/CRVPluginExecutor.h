#pragma once

#include "src/battle/skills/CRVPluginHeavy.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An aura: it applies one other plugin's enter behaviours to each allied
// role on the map, and takes them back (the plugin's exit behaviours) when
// switched off. The applied plugin objects go straight back to the pool;
// only their effects stay on the units.
class CRVPluginExecutor : public CRVPluginHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginExecutor)

    ~CRVPluginExecutor() override;
    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyAs<CRVPluginExecutor>(zone); }
    void onExit() override;
    void reset() override;
    bool execute(lua_CRVSpriteAI* unit, CRVPlugin* plugin, int call) override;
    using CRVPlugin::execute;
    // A plugin of that name from the pool, run on the unit.
    bool execute(lua_CRVSpriteAI* unit, const std::string& name, int call);
    void effectForAllMates(bool on) override;

    void onMateAdded(engine::Object* object);
    void onMateDead(engine::Object* object);
    const std::string& getAppliedName() const { return m_sApplied; }
    bool isAffected(const lua_CRVSpriteAI* unit) const;
    std::size_t getAffectedCount() const { return m_affected.size(); }

private:
    void releaseAffected();

    // In the order they were affected, each held with its id at the time.
    std::vector<std::pair<engine::RefPtr<lua_CRVSpriteAI>, int64_t>> m_affected;
    std::string m_sApplied;
};
