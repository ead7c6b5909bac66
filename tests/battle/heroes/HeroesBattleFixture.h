#pragma once

// A battle for the heroes' tests: the skills' battle (a map of 30 x 8 tiles
// of 100 x 50 pixels, the units' and the attacks' classes and services)
// with the heroes' classes and services, the unit pool keeping every
// template, and failed checks written down.
#include "SkillsBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/heroes/BattleHeroesSubsystem.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/units/CRVSpriteCatch.h"

#include "engine/base/Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {

// A failed check as the assertion hook saw it.
struct FailedCheck {
    std::string message;
    std::string file;
    std::string operation;
};

class HeroesBattleTest : public SkillsBattleTest {
protected:
    void SetUp() override {
        SkillsBattleTest::SetUp();
        const SubsystemDescription& heroes = battleHeroesSubsystem();
        for (const DynamicClassEntry& entry : heroes.dynamicClasses)
            DynamicClassFactory::share()->reg(entry.name, entry.create);
        heroes.installServices();
        CRVSpriteCatch::share()->setTemplateMaxCapacity(-1);
        ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char* file, const char* operation, int) {
                failed.push_back({message ? message : "", file ? file : "", operation ? operation : ""});
                return true;
            });
    }
    void TearDown() override {
        ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
        CRVPluginManager::purge();
        CRVSpriteCatch::purge();
        battleHeroesSubsystem().removeServices();
        SkillsBattleTest::TearDown();
    }
    static uint32_t seed() { return RVBattleRandom::shared()->getSeed(); }
    static void setSeed(uint32_t seed) { RVBattleRandom::shared()->setSeed(seed); }
    // The map goes: no battle map lives from then on.
    void dropMap() {
        if (!m_pMap) return;
        m_pMap->removeAllChildrenWithCleanup(true);
        m_pMap->release();
        m_pMap = nullptr;
        endFrame();
    }

    std::vector<FailedCheck> failed;
};

} // namespace engine::test
