#pragma once

// The support wakes' battle with plugins that are real plugin objects (so
// that an amount given to one can be read back), written down with their
// host, second unit, target and life time, and removed ones counted.
#include "SupportWakeFixture.h"

#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVStatusParam.h"

#include <set>
#include <string>
#include <vector>

namespace engine::test {

// A plugin that writes down the actions it is asked to play.
class ActionLogPlugin : public CRVPlugin {
public:
    void changeAction(int actionId) override {
        actions.push_back(actionId);
        CRVPlugin::changeAction(actionId);
    }
    std::vector<int> actions;
};

class WakePlugins : public CRVUnitPluginServices {
public:
    struct Added {
        std::string name;
        lua_CRVSpriteAI* host;
        lua_CRVSpriteAI* second;
        lua_CRVSpriteAI* target;
        engine::RefPtr<ActionLogPlugin> plugin;
        float lifeTime = -2; // -2: not given
    };
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI* second,
                             lua_CRVSpriteAI* target, int) override {
        if (refused.count(name)) return nullptr;
        auto* plugin = new ActionLogPlugin();
        plugin->init();
        plugin->autorelease();
        plugin->setName(name);
        plugin->setValid(true);
        added.push_back({name, host, second, target, engine::RefPtr<ActionLogPlugin>(plugin)});
        return plugin;
    }
    void setPluginLifeTime(Lua_ArmSprite* plugin, float seconds) override {
        for (Added& a : added)
            if (a.plugin.get() == plugin) a.lifeTime = seconds;
    }
    void removePlugin(Lua_ArmSprite* plugin) override { removed.push_back(plugin); }
    // The plugins of that name on that target (any target for null).
    std::vector<const Added*> of(const std::string& name, const lua_CRVSpriteAI* target = nullptr) const {
        std::vector<const Added*> found;
        for (const Added& a : added)
            if (a.name == name && (!target || a.target == target)) found.push_back(&a);
        return found;
    }
    int count(const std::string& name, const lua_CRVSpriteAI* target = nullptr) const {
        return static_cast<int>(of(name, target).size());
    }

    std::vector<Added> added;
    std::vector<Lua_ArmSprite*> removed;
    std::set<std::string> refused;
};

// A soldier that writes down the statuses set on it (with the status that
// follows, when one is chained) and its fury changes.
class StatusLogRole : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(StatusLogRole)
    struct Status {
        int kind;
        const lua_CRVSpriteAI* host;
        float time;
        int nextKind; // 0: none
        const lua_CRVSpriteAI* nextHost;
        float nextTime;
    };
    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyRoleAs<StatusLogRole>(zone); }
    bool setStatus(int kind, CRVStatusParam* request) override {
        const CRVStatusParam* next = request ? request->next : nullptr;
        statuses.push_back({kind, request ? request->host : nullptr, request ? request->time : -1,
                            next ? next->kind : 0, next ? next->host : nullptr, next ? next->time : -1});
        return lua_CRVSpriteRole::setStatus(kind, request);
    }
    // A new life starts a new log.
    void recover() override {
        lua_CRVSpriteRole::recover();
        statuses.clear();
        furyChanges.clear();
        hits.clear();
        stopped.clear();
    }
    bool stopStatus(int kind, const lua_CRVSpriteAI* source) override {
        stopped.push_back({kind, source});
        return lua_CRVSpriteRole::stopStatus(kind, source);
    }
    bool acceptFight(CRVSpriteFightParam* hit) override {
        const bool accepted = lua_CRVSpriteRole::acceptFight(hit);
        if (accepted && hit) hits.push_back({hit->m_nDamage, hit->m_bCritical != 0, hit->m_pAttacker});
        return accepted;
    }
    void updateWakeFury(float delta, bool force) override {
        furyChanges.push_back(delta);
        lua_CRVSpriteRole::updateWakeFury(delta, force);
    }
    int count(int kind) const {
        int n = 0;
        for (const Status& s : statuses)
            n += s.kind == kind ? 1 : 0;
        return n;
    }
    struct Hit {
        int damage;
        bool critical;
        const lua_CRVSpriteAI* attacker;
    };
    std::vector<Status> statuses;
    std::vector<float> furyChanges;
    std::vector<Hit> hits;
    std::vector<std::pair<int, const lua_CRVSpriteAI*>> stopped;
};
inline const CRVSpriteCatchClasses::Row kStatusLogRow[] = {VEK2_POOL_CLASS_ROW(StatusLogRole)};

class WakeHeroesTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        CRVUnitPluginServices::install(&m_wakePlugins);
        DynamicClassFactory::share()->reg("StatusLogRole", &StatusLogRole::createDynamicClass);
        CRVSpriteCatchClasses::add(kStatusLogRow);
    }
    void TearDown() override {
        SupportWakeTest::TearDown();
        CRVSpriteCatchClasses::remove(kStatusLogRow);
    }
    // The hero at 500 waking and attacking, an enemy "soldier" ("hp1000")
    // at 530, and frames (a second at most) until the wake holds what the
    // probe asks; the wake, or null when it did not start or never held it.
    template <class Wake>
    Wake* wakeBesideASoldier(const std::string& name, const std::string& server, lua_CRVSpriteAI*& hero,
                             lua_CRVSpriteAI*& enemy, const std::function<bool(Wake*)>& holds = nullptr) {
        hero = spawn(name, server, 500, 100, 1);
        enemy = spawn("soldier", "hp1000", 530, 100, -1);
        Wake* wake = wakeAndFight(hero) ? fightAs<Wake>(hero) : nullptr;
        if (!wake || !holds) return wake;
        runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return !holds(wake); });
        return holds(wake) ? wake : nullptr;
    }
    // The wake's interrupt, or the hero's trip through the pool (name and
    // server for the unit that comes back); false when the pool gave back
    // another unit.
    bool interruptOrRecycle(bool interrupted, CRVSpriteFightModule* wake, lua_CRVSpriteAI* hero,
                            const std::string& name, const std::string& server) {
        if (!interrupted) return recycle(hero, name, server) == hero;
        wake->interrupt();
        return true;
    }
    // Frames of 1/60 s for that long.
    static void runFor(std::initializer_list<lua_CRVSpriteAI*> units, float seconds) {
        runFrames(units, 1 / 60.0f, static_cast<int>(seconds * 60 + 0.5f));
    }

    WakePlugins m_wakePlugins;
};

} // namespace engine::test
