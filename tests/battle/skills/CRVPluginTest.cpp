// Skill plugins from the pool: the target their item chooses, the
// probability draw, the overlay and continue rules, placement failures,
// the life cycle the brain drives, the manager's record and its removals.
#include "PluginTestSupport.h"

#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/units/CRVUnitPluginServices.h"

namespace engine::test {

namespace {

TEST_F(PluginTest, TheItemsTargetTypeChoosesWhomThePluginActsOn) {
    struct Case {
        const char* name;
        lua_CRVSpriteAI* expected;
    };
    const Case cases[] = {
        {"spark", m_pTarget},
        {"onAlternative", m_pOther},
        {"onHost", m_pHost},
        {"onNone", nullptr},
    };
    for (const Case& c : cases) {
        LifeProbe* plugin = add(c.name, m_pHost, m_pTarget, m_pOther);
        ASSERT_NE(plugin, nullptr) << c.name;
        EXPECT_EQ(plugin->getTarget(), c.expected) << c.name;
        EXPECT_EQ(plugin->getHost(), m_pHost) << c.name;
        EXPECT_EQ(plugin->getHostID(), m_pHost->getUnitID()) << c.name;
        const bool recorded = c.expected && CRVPluginManager::share()->getPluginInTarget(
                                                c.name, c.expected, PluginSelector::any());
        EXPECT_EQ(recorded, c.expected != nullptr) << c.name;
    }
}

// A plugin on the map keeps its target only when its item relates it;
// only then is it recorded and can its overlay refuse.
TEST_F(PluginTest, APluginOnTheMapIsRecordedOnlyWhenItsItemRelatesItsTarget) {
    LifeProbe* loose = add("onMapLoose", m_pHost, m_pTarget);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getParent(), static_cast<engine::Node*>(m_pMap));
    EXPECT_EQ(loose->getTarget(), nullptr);
    EXPECT_NE(add("onMapLoose", m_pHost, m_pTarget), nullptr);
    LifeProbe* held = add("onMapHeld", m_pHost, m_pTarget);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getTarget(), m_pTarget);
    EXPECT_EQ(add("onMapHeld", m_pHost, m_pTarget), nullptr);
}

// 100 never draws for the chance, so only the three draws of the random
// zones a placed plugin always makes are taken; 0 always refuses after
// one draw, and the refused plugin is back in the pool.
TEST_F(PluginTest, TheProbabilityDrawsFromTheBattleGenerator) {
    struct Case {
        const char* name;
        int draws;
        bool placed;
    };
    const Case cases[] = {{"chance100", 3, true}, {"chance0", 1, false}};
    for (const Case& c : cases) {
        RVBattleRandom copy = *RVBattleRandom::shared();
        for (int i = 0; i < c.draws; ++i)
            copy.BF_rand();
        const size_t before = pooled(c.name);
        LifeProbe* plugin = add(c.name, m_pHost, m_pTarget);
        EXPECT_EQ(plugin != nullptr, c.placed) << c.name;
        EXPECT_EQ(seed(), copy.getSeed()) << c.name;
        EXPECT_EQ(pooled(c.name), before + (c.placed ? 0 : 1)) << c.name;
    }
}

// 50 goes on exactly when the draw modulo 100 is below 50.
TEST_F(PluginTest, AProbabilityGoesOnWhenTheDrawIsBelowIt) {
    for (int i = 0; i < 8; ++i) {
        RVBattleRandom copy = *RVBattleRandom::shared();
        const bool expected = copy.BF_rand() % 100 < 50;
        const bool placed = add("chance50", m_pHost, m_pTarget) != nullptr;
        EXPECT_EQ(placed, expected) << i;
        CRVPluginManager::share()->remove(m_pTarget);
    }
}

// Form 0 refuses a second copy on the target; continue form 1 restarts
// the first one's clock, and its enter again only with "bContinueEnter".
TEST_F(PluginTest, ARefusedCopyRestartsTheClockOfTheOneInPlace) {
    struct Case {
        const char* name;
        std::vector<std::string> seen;
    };
    const Case cases[] = {{"aura", {"enter 0"}}, {"auraEnter", {"enter 0", "enter 0"}}};
    for (const Case& c : cases) {
        LifeProbe* first = add(c.name, m_pHost, m_pTarget);
        ASSERT_NE(first, nullptr) << c.name;
        first->onPluginEnter();
        first->update(0.75f);
        EXPECT_EQ(add(c.name, m_pOther, m_pTarget), nullptr) << c.name;
        EXPECT_FLOAT_EQ(first->getLiveTime(), 0) << c.name;
        EXPECT_EQ(first->seen, c.seen) << c.name;
        EXPECT_EQ(pooled(c.name), 1u) << c.name;
    }
}

// Form 2: the same caster stacks its copies, another caster's copy is
// refused; continue form 3 restarts only a copy of the same caster.
TEST_F(PluginTest, OverlayFormTwoRefusesOnlyAnotherCastersCopy) {
    LifeProbe* first = add("stack", m_pHost, m_pTarget);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(add("stack", m_pHost, m_pTarget), nullptr);
    first->update(0.5f);
    EXPECT_EQ(add("stack", m_pOther, m_pTarget), nullptr);
    EXPECT_FLOAT_EQ(first->getLiveTime(), 0.5f);
    EXPECT_EQ(CRVPluginManager::share()->getPluginsInTarget(m_pTarget).size(), 2u);
}

// The first unit id is 0; a host with it is a caster like any other.
TEST_F(PluginTest, AHostWithUnitIdZeroStacksAndBlocksLikeAnyOther) {
    const int64_t saved = UnitIdSetter::next();
    UnitIdSetter::setNext(0);
    m_pHost->takeNewUnitID();
    UnitIdSetter::setNext(saved);
    ASSERT_EQ(m_pHost->getUnitID(), 0);
    LifeProbe* first = add("stack", m_pHost, m_pTarget);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getHostID(), 0);
    EXPECT_NE(add("stack", m_pHost, m_pTarget), nullptr);
    EXPECT_EQ(add("stack", m_pOther, m_pTarget), nullptr);
    // And the other way round: a copy of host 0 is another caster's.
    CRVPluginManager::share()->remove(m_pTarget);
    ASSERT_NE(add("stack", m_pOther, m_pTarget), nullptr);
    EXPECT_EQ(add("stack", m_pHost, m_pTarget), nullptr);
}

// A plugin that finds no place (no target, no bone, an unknown plugin
// type, an unknown target type) is back in the pool, not left behind.
TEST_F(PluginTest, APluginThatFindsNoPlaceGoesBackToThePool) {
    struct Case {
        const char* name;
        lua_CRVSpriteAI* target;
    };
    const Case cases[] = {
        {"spark", nullptr},
        {"noBone", m_pTarget},
        {"noPlace", m_pTarget},
        {"badTarget", m_pTarget},
    };
    for (const Case& c : cases) {
        const size_t before = pooled(c.name);
        EXPECT_EQ(add(c.name, m_pHost, c.target), nullptr) << c.name;
        EXPECT_EQ(pooled(c.name), before + 1) << c.name;
        EXPECT_TRUE(CRVPluginManager::share()->getPluginsInTarget(m_pTarget).empty()) << c.name;
    }
}

// On the target's plug-in bone, born, entered, a unit-time run every half
// second while the life lasts, the exit once it is over, back to the pool.
TEST_F(PluginTest, TheBrainRunsTheLifeCycleAndGivesThePluginBack) {
    LifeProbe* plugin = add("spark", m_pHost, m_pTarget);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getParent(), m_pTarget->getPlugIn(2));
    engine::RefPtr<LifeProbe> keep(plugin);
    run(plugin, 0.125f, 40);
    const std::vector<std::string> expected = {"enter 0.125", "unit 0.5", "unit 1",
                                               "unit 1.5",    "unit 2",   "exit 2.125"};
    EXPECT_EQ(plugin->seen, expected);
    EXPECT_FALSE(plugin->getValid());
    EXPECT_EQ(plugin->getParent(), nullptr);
    EXPECT_EQ(plugin->getHost(), nullptr);
    EXPECT_EQ(pooled("spark"), 1u);
    EXPECT_TRUE(CRVPluginManager::share()->getPluginsInTarget(m_pTarget).empty());
}

TEST_F(PluginTest, ParticlesStopHalfASecondBeforeALongLifeEnds) {
    struct Case {
        float life;
        float live;
        bool stopped;
        bool over;
    };
    const Case cases[] = {
        {2.0f, 1.45f, false, false}, {2.0f, 1.55f, true, false}, {2.0f, 2.05f, true, true},
        {0.9f, 0.85f, false, false}, {0.9f, 0.95f, true, true},  {-1.0f, 1000.0f, false, false},
        {0.0f, 0.0f, false, false},  {0.0f, 0.05f, true, true},
    };
    for (const Case& c : cases) {
        LifeProbe* plugin = add("many", m_pHost, m_pTarget);
        ASSERT_NE(plugin, nullptr);
        plugin->setLifeTime(c.life);
        plugin->update(c.live);
        EXPECT_EQ(plugin->isStopParticlesTimeOut(), c.stopped) << c.life << " at " << c.live;
        EXPECT_EQ(plugin->isOutOfLiftTime(), c.over) << c.life << " at " << c.live;
    }
}

// After a long frame the missed unit times follow one per call.
TEST_F(PluginTest, UnitTimesCatchUpOnePerCall) {
    LifeProbe* plugin = add("spark", m_pHost, m_pTarget);
    ASSERT_NE(plugin, nullptr);
    plugin->update(1.25f);
    EXPECT_TRUE(plugin->WaitingForUnitTime());
    EXPECT_TRUE(plugin->WaitingForUnitTime());
    EXPECT_FALSE(plugin->WaitingForUnitTime());
    EXPECT_FLOAT_EQ(plugin->getUnitTimeMark(), 1.0f);
}

// The record keeps the order plugins came in, whatever their addresses:
// here they are recorded in the reverse of the order they were made.
TEST_F(PluginTest, TheRecordKeepsTheOrderPluginsCameIn) {
    CRVPluginManager* manager = CRVPluginManager::share();
    std::vector<CRVPlugin*> made;
    for (int i = 0; i < 6; ++i) {
        auto* plugin = dynamic_cast<CRVPlugin*>(CRVSpriteCatch::share()->getPlug("many", 1, true));
        ASSERT_NE(plugin, nullptr);
        plugin->setHost(i % 2 ? m_pOther : m_pHost);
        made.push_back(plugin);
    }
    const std::vector<CRVPlugin*> order(made.rbegin(), made.rend());
    for (CRVPlugin* plugin : order)
        manager->add(m_pTarget, plugin);
    manager->add(m_pTarget, order.front());
    EXPECT_EQ(manager->getPluginsInTarget(m_pTarget), order);
    EXPECT_EQ(manager->getPluginInTarget("many", m_pTarget, PluginSelector::any()), order[0]);
    EXPECT_EQ(manager->getPluginInTarget("many", m_pTarget, PluginSelector::byHost(m_pHost->getUnitID())),
              order[1]);
    EXPECT_EQ(manager->getPluginInTarget("many", m_pTarget, PluginSelector::notByHost(m_pHost->getUnitID())),
              order[0]);
    EXPECT_EQ(manager->getPluginInTarget("spark", m_pTarget, PluginSelector::any()), nullptr);
}

// By name or type with their exits, one without, a target without an
// entry untouched, and every plugin of a target as it leaves the battle.
TEST_F(PluginTest, RemovalsTakeTheirPluginsOutOfTheRecordAndBackToThePool) {
    CRVPluginManager* manager = CRVPluginManager::share();
    LifeProbe* a = add("many", m_pHost, m_pTarget);
    LifeProbe* b = add("debuff", m_pHost, m_pTarget);
    LifeProbe* c = add("many", m_pOther, m_pTarget);
    LifeProbe* d = add("debuff", m_pHost, m_pOther);
    ASSERT_TRUE(a && b && c && d);
    std::vector<engine::RefPtr<LifeProbe>> keep = {a, b, c, d};

    manager->remove(m_pHost, d, false);
    EXPECT_TRUE(d->getValid());

    manager->removeByType(m_pTarget, 128, true);
    EXPECT_EQ(b->seen, std::vector<std::string>{"exit 0"});
    EXPECT_FALSE(b->getValid());
    EXPECT_EQ(manager->getPluginsInTarget(m_pTarget), (std::vector<CRVPlugin*>{a, c}));

    manager->remove(m_pTarget, c, false);
    EXPECT_TRUE(c->seen.empty());
    EXPECT_FALSE(c->getValid());

    manager->removeByName(m_pTarget, "many", true);
    EXPECT_EQ(a->seen, std::vector<std::string>{"exit 0"});
    EXPECT_TRUE(manager->getPluginsInTarget(m_pTarget).empty());

    CRVUnitPluginServices::shared()->removeAllPlugins(m_pOther);
    EXPECT_EQ(d->seen, std::vector<std::string>{"exit 0"});
    EXPECT_FALSE(d->getValid());
    // Emptied one by one or all at once, neither target keeps an entry.
    EXPECT_EQ(manager->getTargetCount(), 0u);
    EXPECT_EQ(pooled("many"), 2u);
    EXPECT_EQ(pooled("debuff"), 2u);
}

// A plugin that ends its own life leaves the record without an exit run.
TEST_F(PluginTest, APluginRemovingItselfRunsNoExit) {
    LifeProbe* plugin = add("many", m_pHost, m_pTarget);
    ASSERT_NE(plugin, nullptr);
    engine::RefPtr<LifeProbe> keep(plugin);
    plugin->remove();
    EXPECT_TRUE(plugin->seen.empty());
    EXPECT_FALSE(plugin->getValid());
    EXPECT_TRUE(CRVPluginManager::share()->getPluginsInTarget(m_pTarget).empty());
}

// The units' calls reach the manager; the battle field's purge lets go of
// every recorded plugin and of the units they held.
TEST_F(PluginTest, TheUnitsAddPluginsAndThePurgeLetsGoOfEverything) {
    Lua_ArmSprite* made = m_pTarget->addPlugin(m_pHost, nullptr, m_pTarget, "many");
    auto* plugin = dynamic_cast<LifeProbe*>(made);
    ASSERT_NE(plugin, nullptr);
    engine::RefPtr<LifeProbe> keep(plugin);
    CRVUnitPluginServices::shared()->setPluginLifeTime(plugin, 3.5f);
    EXPECT_FLOAT_EQ(plugin->getLifeTime(), 3.5f);
    const unsigned hostCount = m_pHost->retainCount();
    // The battle field's exit, through the units' services.
    CRVBattleUnitServices::shared()->purgePluginManager();
    EXPECT_EQ(CRVPluginManager::existing(), nullptr);
    EXPECT_EQ(plugin->getHost(), nullptr);
    EXPECT_EQ(plugin->getTarget(), nullptr);
    EXPECT_EQ(m_pHost->retainCount(), hostCount - 1);
    EXPECT_EQ(CRVPluginManager::share()->getTargetCount(), 0u);
}

// A unit recycled under a new id no longer reads as the plugin's target.
TEST_F(PluginTest, ARecycledTargetReadsAsGone) {
    LifeProbe* plugin = add("many", m_pHost, m_pTarget);
    ASSERT_NE(plugin, nullptr);
    const int64_t id = m_pTarget->getUnitID();
    m_pTarget->takeNewUnitID();
    EXPECT_EQ(plugin->getTarget(), nullptr);
    EXPECT_EQ(plugin->getTargetID(), id);
    // It still leaves the record under the id it was placed by.
    plugin->remove();
    EXPECT_EQ(CRVPluginManager::share()->getPluginInTarget("many", id, PluginSelector::any()), nullptr);
}

} // namespace

} // namespace engine::test
