#pragma once

#include "UnitsBattleFixture.h"

#include "src/battle/skills/BattleSkillsSubsystem.h"
#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <string>
#include <vector>

namespace engine::test {

// What a target saw of one hit.
struct SeenHit {
    int serial = 0;
    int minAttack = 0;
    int maxAttack = 0;
    float bonus = 0;
    bool later = false;
    bool critical = false;
    float clock = 0; // the attacker's module clock
    int fixedAddition = 0;
    bool attackDamage = true;
    bool treatment = false;
    lua_CRVSpriteAI* attacker = nullptr; // for identity only
};

// A target that takes every hit, writes down what it saw and answers the
// damage it is told to.
class TargetDummy : public lua_CRVSpriteAI {
public:
    bool acceptFight(CRVSpriteFightParam* param) override {
        auto* fight = param->m_pAttacker ? dynamic_cast<CRVSpriteFight*>(param->m_pAttacker->getFightModule())
                                         : nullptr;
        seen.push_back({fight ? fight->getAttackSerialNum() : 0, param->m_nMinAttack, param->m_nMaxAttack,
                        param->m_fBonusFactor, param->m_bLaterSection != 0, param->m_bCritical != 0,
                        fight ? fight->getModuleClock() : 0, param->m_nFixedAddition,
                        param->m_bAttackDamage != 0, param->m_bTreatment != 0, param->m_pAttacker});
        param->m_nDamage = damage;
        return true;
    }
    // Statuses are taken and written down; a halt can be pretended.
    bool setStatus(int kind, CRVStatusParam* param) override {
        statuses.push_back({kind, param ? param->time : 0, param && param->next ? param->next->kind : 0});
        return true;
    }
    bool hasStatus(int kind) const override { return kind == 23 && halted; }

    struct Status {
        int kind;
        float time;
        int nextKind;
    };
    std::vector<SeenHit> seen;
    std::vector<Status> statuses;
    int damage = 10;
    bool halted = false;
};

// A dummy that belongs to another unit, as a weapon belongs to its
// shooter.
class OwnedDummy : public TargetDummy {
public:
    lua_CRVSpriteAI* getHost() const override { return owner.get(); }

    engine::RefPtr<lua_CRVSpriteAI> owner;
};

// Effect plugins as the plugin services add them: a node per plugin, named.
class RecordingPlugins : public CRVUnitPluginServices {
public:
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI*,
                             lua_CRVSpriteAI* target, int level) override {
        auto* effect = new Lua_ArmSprite();
        effect->init();
        effect->autorelease();
        added.push_back({name, host, target, level, effect});
        return effect;
    }
    struct Added {
        std::string name;
        lua_CRVSpriteAI* host;
        lua_CRVSpriteAI* target;
        int level;
        engine::RefPtr<Lua_ArmSprite> effect;
    };
    std::vector<Added> added;
};

// An attacker that counts its visits.
class CountingAttacker : public lua_CRVSpriteAI {
public:
    void attackVisit(lua_CRVSpriteAI*, float, int) override { ++attackVisits; }
    void injuredVisit(lua_CRVSpriteAI*, float value, int) override { injured.push_back(value); }

    int attackVisits = 0;
    std::vector<float> injured;
};

// The units' battle with the attacks' classes installed.
class SkillsBattleTest : public UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        const SubsystemDescription& skills = battleSkillsSubsystem();
        for (const DynamicClassEntry& entry : skills.dynamicClasses)
            DynamicClassFactory::share()->reg(entry.name, entry.create);
        skills.installServices();
    }
    void TearDown() override {
        if (m_bServerItems) CRVSpriteConfigManager::share()->remove(5);
        battleSkillsSubsystem().removeServices();
        UnitsBattleTest::TearDown();
    }
    // Server items (configuration set 5) for the test, gone at its end.
    void loadServerItems(const char* json) {
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(json, 5, 2), 1);
        m_bServerItems = true;
    }
    bool m_bServerItems = false;
    static CRVSpriteFightAI* fightOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<CRVSpriteFightAI*>(unit->getFightModule());
    }
    // Frames of dt for the unit and its attack until the attack is over (or
    // the frames run out); answers the frames run.
    static int runAttack(lua_CRVSpriteAI* unit, float dt, int frames = 600) {
        CRVSpriteFightAI* fight = fightOf(unit);
        int n = 0;
        while (n < frames && fight->isFighting()) {
            unit->update(dt);
            fight->update(dt);
            ++n;
        }
        return n;
    }
};

} // namespace engine::test
