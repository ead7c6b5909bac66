// Heroes: passive skills and their targets and chains, the wake's pause
// count, the hero flag and scale, and reuse from the pool.
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVDataPlug.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteHero.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kUnits = R"({"g":{
    "hero":{"sCustomArm":"unit","nType":1,"sClass":"CRVSpriteHero","lsSkill":["s_mates"],"nWakeAttackCount":3},
    "extra":{"sCustomArm":"unit","nType":1,"sClass":"CRVSpriteHero","bIsHero":false,"fAnimationScale":0.5},
    "soldier":{"sCustomArm":"unit","nType":1},
    "s_self":{"nTarget":0,"nSkillType":2},
    "s_coop1":{"nTarget":-1,"nSkillType":2,"sCoopLink":"s_coop2"},
    "s_coop2":{"nTarget":-1,"nSkillType":2,"sCoopLink":"s_missing"},
    "s_mates":{"nTarget":-2,"nSkillType":1},
    "s_three":{"nTarget":3},
    "s_any":{"nTarget":-1},
    "s_loopA":{"nTarget":-1,"nSkillType":2,"sCoopLink":"s_loopB"},
    "s_loopB":{"nTarget":-1,"nSkillType":2,"sCoopLink":"s_loopA"}
}})";
const char* const kServer = R"({"g":{
    "hero1":{"HP":500,"HeroID":7,"ArmyBaseType":1,"Skill":["s_self"],"Skills":["k1","nothing"],"GrowthFactor":3},
    "k1":{"SkillName":"s_coop1","SkillInjuryRates":0.4},
    "base3":{"HP":100,"ArmyBaseType":3},
    "base259":{"HP":100,"ArmyBaseType":259},
    "base4":{"HP":100,"ArmyBaseType":4},
    "base35":{"HP":100,"ArmyBaseType":35}
}})";

// A plugin as the plugin manager makes them: an armature sprite with its
// plugin record.
class TestPlugin : public Lua_ArmSprite, public CRVDataPlug {};

class RecordingPlugins : public CRVUnitPluginServices {
public:
    Lua_ArmSprite* addPlugin(const std::string& name, lua_CRVSpriteAI* host, lua_CRVSpriteAI*,
                             lua_CRVSpriteAI* target, int) override {
        auto* plugin = new TestPlugin();
        plugin->init();
        plugin->autorelease();
        plugin->setName(name);
        added.push_back({name, host, target, plugin});
        return plugin;
    }
    void removePlugin(Lua_ArmSprite* plugin) override { removed.push_back(plugin->getName()); }
    struct Added {
        std::string name;
        lua_CRVSpriteAI* host;
        lua_CRVSpriteAI* target;
        TestPlugin* plugin;
    };
    std::vector<Added> added;
    std::vector<std::string> removed;
};

class SpriteHeroTest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
        // A bit set is an XML value ({3} there); JSON has no form for it.
        const uint32_t bit3 = 1u << 3;
        CRVSpriteConfigManager::share()->getSpriteConfig(0)->find("s_mates")->setData("po2ArmyType", &bit3,
                                                                                      8);
        m_pField = new lua_RVBattleField();
        CRVUnitPluginServices::install(&m_plugins);
    }
    void TearDown() override {
        CRVUnitPluginServices::install(nullptr);
        endFrame();
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        CRVSpriteCatch::purge();
        CRVSpriteHero::resetWakePauses();
        CRVSpriteHero::setHeroScale(1.0f);
        m_pField->release();
        UnitsBattleTest::TearDown();
    }
    lua_CRVSpriteAI* unit(const std::string& name, const std::string& server) {
        lua_CRVSpriteAI* made = CRVSpriteCatch::share()->getSprite(name, server, 1, true);
        EXPECT_NE(made, nullptr) << name;
        if (made) m_pMap->addChild(made);
        return made;
    }
    CRVSpriteHero* hero(const std::string& name = "hero", const std::string& server = "hero1") {
        auto* made = dynamic_cast<CRVSpriteHero*>(unit(name, server));
        EXPECT_NE(made, nullptr);
        return made;
    }
    std::vector<std::string> addedNames() const {
        std::vector<std::string> names;
        for (const auto& a : m_plugins.added)
            names.push_back(a.name);
        return names;
    }

    lua_RVBattleField* m_pField = nullptr;
    RecordingPlugins m_plugins;
};

TEST_F(SpriteHeroTest, SkillTargetsByArmyBaseType) {
    CRVSpriteHero* h = hero();
    ASSERT_NE(h, nullptr);
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    struct Case {
        const char* skill;
        const char* server;
        bool reached;
    };
    const Case cases[] = {
        {"s_mates", "base3", true},    // bit 3 of {3}
        {"s_mates", "base259", true},  // 259 & 0xff is 3
        {"s_mates", "base4", false},   //
        {"s_mates", "base35", false},  // beyond bit 31
        {"s_three", "base3", true},    // nTarget equal to the base type
        {"s_three", "base259", false}, // only -2 looks at the low bits
        {"s_any", "base4", true},      // -1 reaches every unit
        {"s_self", "base3", false},    // 0 is the hero's own, never a mate's
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* mate = unit("soldier", c.server);
        ASSERT_NE(mate, nullptr);
        EXPECT_EQ(h->checkSkillTarget(mate, set->find(c.skill)), c.reached) << c.skill << " on " << c.server;
    }
    EXPECT_FALSE(h->checkSkillTarget(h, nullptr));
}

TEST_F(SpriteHeroTest, PassiveSkillsComeFromServerDataAndTheHerosOwnItem) {
    CRVSpriteHero* h = hero();
    ASSERT_NE(h, nullptr);
    const std::vector<PassiveSkill>& skills = h->getHeroSkills();
    ASSERT_EQ(skills.size(), 3u);
    EXPECT_EQ(skills[0].name, "s_self");
    EXPECT_FLOAT_EQ(skills[0].value, 0);
    EXPECT_EQ(skills[1].name, "s_coop1"); // "k1" of the server set; "nothing" names no item
    EXPECT_FLOAT_EQ(skills[1].value, 0.4f);
    EXPECT_EQ(skills[2].name, "s_mates");
    EXPECT_TRUE(h->isHero());
    EXPECT_FLOAT_EQ(h->getGrowthFactor(), 3);

    // Reused from the pool, the hero takes its skills afresh.
    CRVSpriteCatch::share()->giveBack(h);
    CRVSpriteHero* again = hero();
    ASSERT_EQ(again, h);
    EXPECT_EQ(again->getHeroSkills().size(), 3u);
}

TEST_F(SpriteHeroTest, BuffAppliesEachSkillAndItsChainToTheUnitsItReaches) {
    CRVSpriteHero* h = hero();
    lua_CRVSpriteAI* mate = unit("soldier", "base3");
    ASSERT_TRUE(h && mate);

    EXPECT_TRUE(h->buff(h));
    // s_self on the hero itself, then s_coop1 and its link s_coop2 (whose
    // link names no item and ends the chain); s_mates misses base type 1.
    EXPECT_EQ(addedNames(), (std::vector<std::string>{"s_self", "s_coop1", "s_coop2"}));
    for (const auto& a : m_plugins.added) {
        EXPECT_EQ(a.host, h);
        EXPECT_EQ(a.target, h);
    }
    EXPECT_FLOAT_EQ(m_plugins.added[1].plugin->getSkillInjuryRates(), 0.4f)
        << "the chain's head keeps its value";
    EXPECT_FLOAT_EQ(m_plugins.added[2].plugin->getSkillInjuryRates(), 0.0f);
    EXPECT_EQ(h->getAppliedPlugins().size(), 3u);

    m_plugins.added.clear();
    EXPECT_TRUE(h->buff(mate));
    EXPECT_EQ(addedNames(), (std::vector<std::string>{"s_coop1", "s_coop2"}));
    ASSERT_EQ(mate->getPassiveSkills().size(), 1u) << "type 1 is a fight ability";
    EXPECT_EQ(mate->getPassiveSkills()[0].name, "s_mates");

    m_plugins.added.clear();
    h->monoSkill(h, {"s_loopA", 0});
    EXPECT_EQ(addedNames(), (std::vector<std::string>{"s_loopA", "s_loopB"}))
        << "a chain back to itself ends";

    h->changeAction(3);
    EXPECT_EQ(m_plugins.removed.size(), 7u) << "death removes every applied plugin";
    EXPECT_TRUE(h->getAppliedPlugins().empty());
}

TEST_F(SpriteHeroTest, WakingTwiceIsRefusedAndTheWakeAttackCountComesFromTheItem) {
    CRVSpriteHero* h = hero();
    ASSERT_NE(h, nullptr);
    h->setWakeEnabled(true);
    EXPECT_TRUE(h->enableWake());
    EXPECT_TRUE(h->setWaking(true));
    EXPECT_EQ(h->getWakeAttackCount(), 3);
    EXPECT_FALSE(h->enableWake()) << "a waking hero cannot wake";
    EXPECT_FALSE(h->setWaking(true));
    EXPECT_TRUE(h->setWaking(false));
    EXPECT_FALSE(h->setWaking(false));
    h->onExit(); // leaving the battle lets go of the HP bar the wake's end showed
}

// Writes down the wake-end notices with their senders.
class WakeEndNotices : public engine::Object {
public:
    WakeEndNotices() {
        auto* centre = CRVNotificationCenter::sharedNotificationCenter();
        centre->addObserver(this, callfuncO_selector(WakeEndNotices::onEnd), notification::WakeEnd, nullptr);
        centre->addObserver(this, callfuncO_selector(WakeEndNotices::onHeroEnd),
                            notification::HeroBossWakeEnd, nullptr);
    }
    ~WakeEndNotices() override {
        CRVNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    }
    void onEnd(engine::Object* sender) { seen.push_back({notification::WakeEnd, sender}); }
    void onHeroEnd(engine::Object* sender) { seen.push_back({notification::HeroBossWakeEnd, sender}); }
    std::vector<std::pair<std::string, engine::Object*>> seen;
};

// The last wake attack closes the wake for the next update; the wake then
// ends as any wake does (its notices, and for a hero the darkening let go
// and the HP bar back), not by dropping the wake state alone.
TEST_F(SpriteHeroTest, AWakeClosedByItsLastAttackEndsWithItsNoticesOnTheNextUpdate) {
    CRVSpriteHero* h = hero();
    ASSERT_NE(h, nullptr);
    h->setWakeEnabled(true);
    ASSERT_TRUE(h->setWaking(true));
    WakeEndNotices notices;
    h->closeWake();
    EXPECT_TRUE(h->isWaking()) << "until the next update";
    EXPECT_TRUE(notices.seen.empty());
    h->update(0);
    EXPECT_FALSE(h->isWaking());
    const std::vector<std::pair<std::string, engine::Object*>> expected{{notification::WakeEnd, h},
                                                                        {notification::HeroBossWakeEnd, h}};
    EXPECT_EQ(notices.seen, expected);
    h->update(0); // a request is answered once
    EXPECT_EQ(notices.seen.size(), 2u);
    EXPECT_TRUE(h->setWaking(true)) << "the hero can wake again";
    h->onExit();
}

TEST_F(SpriteHeroTest, WakePausesAreCountedOncePerHeroAndNeverBelowZero) {
    CRVSpriteHero* first = hero();
    CRVSpriteHero* second = hero();
    ASSERT_TRUE(first && second && first != second);
    EXPECT_TRUE(first->wakeMotion());
    EXPECT_TRUE(second->wakeMotion());
    EXPECT_TRUE(second->wakeMotion()) << "a second pause of one hero is not counted again";
    EXPECT_EQ(CRVSpriteHero::getWakePauseCount(), 2);
    first->wakeMotionEnd();
    EXPECT_EQ(CRVSpriteHero::getWakePauseCount(), 1);
    EXPECT_FALSE(first->holdsWakePause());
    second->onExit(); // leaves the battle during its pause
    EXPECT_EQ(CRVSpriteHero::getWakePauseCount(), 0);
    second->wakeMotionEnd(); // its wait ends later: nothing more to count off
    first->wakeMotionEnd();
    EXPECT_EQ(CRVSpriteHero::getWakePauseCount(), 0);
}

TEST_F(SpriteHeroTest, TheHeroFlagAndScaleComeFromTheItem) {
    CRVSpriteHero::setHeroScale(0.8f);
    CRVSpriteHero* h = hero();
    CRVSpriteHero* extra = hero("extra", "base4");
    ASSERT_TRUE(h && extra);
    EXPECT_TRUE(h->isHero());
    EXPECT_FALSE(extra->isHero());
    EXPECT_FLOAT_EQ(extra->getGrowthFactor(), 0) << "only a hero takes GrowthFactor's default of 2";
    EXPECT_FLOAT_EQ(h->getScaleY(), 0.8f * 1.02f);              // copies are made 1.02 times larger
    EXPECT_FLOAT_EQ(extra->getScaleY(), 0.5f * 1.02f * 0.833f); // and by its size, as a soldier
    EXPECT_EQ(h->getLocation(), 0);
    EXPECT_FALSE(h->playSound(0, 0, nullptr));
}

} // namespace
