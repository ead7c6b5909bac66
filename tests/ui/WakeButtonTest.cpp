// The HUD's wake button of a hero: its bars, the fury it needs by NPC type,
// counted holds, quenching, the clock and the wake by a tap or by itself.
#include "BattleHudFixture.h"

#include "src/battle/army/lua_CRVArmy.h"
#include "src/battle/field/CRVLifeBarAuto.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/battle/units/CRVSkillButton.h"
#include "src/ui/lua_CRVWakeButton.h"

#include "GoldenImage.h"
#include "LabelFixtures.h"
#include "SheetFixture.h"

#include "engine/sprite/Sprite.h"
#include "engine/sprite/TextureCache.h"
#include "engine/ui/ProgressTimer.h"

#include "tests/battle/field/CopyableTimer.h"

#include <gtest/gtest.h>

namespace {

using engine::test::WakingRole;

const char* const kUnits = R"({"g":{"hero":{"sCustomArm":"unit","nType":1}}})";

const char* const kLevel = R"({"g":{
    "Chapter":{"LeaderShip":10},
    "hero7":{"HP":80,"HeroID":7},
    "army12":{"HP":80,"ArmyTypeID":12},
    "boss3":{"HP":80,"HeroID":3,"NpcType":5}
}})";

using battle_test::CopyableTimer;

// Counts the wake notices and keeps the last object.
class WakeListener : public engine::Object {
public:
    void onGo(engine::Object* object) {
        ++count;
        last = object;
    }
    int count = 0;
    engine::Object* last = nullptr;
};

class WakeButtonTest : public engine::test::BattleHudTest {
protected:
    void SetUp() override {
        BattleHudTest::SetUp();
        loadUnits(kUnits);
        publishLifeBarTemplate();
        startBattle(kLevel);
    }
    void TearDown() override {
        CRVSkillButton::m_bAllDisable = false;
        BattleHudTest::TearDown();
        if (m_pTemplate) m_pTemplate->release();
    }
    // The scripts' template: 40 x 8 with full hidden timers tagged 1 to 3, over
    // the pictures when given (one per tag).
    void publishLifeBarTemplate(const std::vector<engine::Sprite*>& pictures = {}) {
        if (m_pTemplate) m_pTemplate->release();
        Lunar<lua_CRVMultilayerBlood>::Register_noGc(L);
        auto* sprite = new lua_CRVMultilayerBlood();
        sprite->setContentSize(engine::Size(40, 8));
        for (int tag = 1; tag <= 3; ++tag) {
            CopyableTimer* timer = CopyableTimer::create(pictures.empty() ? nullptr : pictures[tag - 1]);
            timer->setMidpoint(engine::Point(0, 0.5f));
            timer->setBarChangeRate(engine::Point(1, 0));
            if (!pictures.empty()) timer->setScaleX(5);
            timer->setVisible(false);
            timer->setPercentage(100);
            sprite->addChild(timer, tag, tag);
        }
        sprite->pushMeToLua(L);
        lua_setglobal(L, CRVLifeBar::kTemplateGlobal);
        m_pTemplate = sprite;
    }
    // A button with places for both bars, hearing through "hud", on the
    // panel at (200, 100) with a 100 x 60 box.
    lua_CRVWakeButton* button(int tag) {
        lua_CRVWakeButton* made = lua_CRVWakeButton::create();
        made->setTag(tag);
        made->setContentSize(engine::Size(100, 60));
        made->setAnchorPoint(engine::Point(0, 0));
        made->setPosition(engine::Point(200, 100));
        for (const char* place : {CRVWakeButton::kLifeBarPlace, CRVWakeButton::kFuryBarPlace}) {
            engine::Node* node = engine::Node::create();
            node->setStringTag(place);
            made->addChild(node, 2);
        }
        made->setCallbackLuaObjectName("hud");
        m_pPanel->addChild(made);
        return made;
    }
    // A linked button whose hero's fury is full, lit once the bar is.
    lua_CRVWakeButton* litButton(WakingRole* hero) {
        lua_CRVWakeButton* made = button(1);
        made->setTarget(hero);
        hero->setFury(100);
        run(0.5f);
        hooks();
        return made;
    }

    engine::Sprite* m_pTemplate = nullptr;
};

TEST_F(WakeButtonTest, AHeroOfNpcType5NeedsTwiceTheFury) {
    struct Row {
        const char* server;
        float fury;
        float maximum;
        bool lit;
        const char* hooks;
    };
    const Row rows[] = {
        {"hero7", 100, 100, true, "Init 7 1, Lighten 1"},
        {"army12", 100, 100, true, "Init 12 1, Lighten 1"},
        {"boss3", 100, 200, false, "Init 3 1"},
        {"boss3", 200, 200, true, "Init 3 1, Lighten 1"},
    };
    for (const Row& row : rows) {
        WakingRole* unit = hero("hero", row.server);
        lua_CRVWakeButton* made = button(1);
        made->setTarget(unit);
        ASSERT_NE(made->getFuryBar(), nullptr) << row.server;
        ASSERT_NE(made->getLifeBar(), nullptr) << row.server;
        EXPECT_FLOAT_EQ(made->getFuryBar()->getMaximum(), row.maximum) << row.server;
        EXPECT_FLOAT_EQ(made->getLifeBar()->getMaximum(), 80) << row.server;
        EXPECT_EQ(made->getFuryBar()->getStringTag(), CRVWakeButton::kFuryBarTag);
        unit->setFury(row.fury);
        run(0.5f);
        EXPECT_EQ(made->isLit(), row.lit) << row.server << " " << row.fury;
        EXPECT_NEAR(made->getFury(), row.fury / row.maximum * 100, 0.01f) << row.server;
        EXPECT_EQ(hooks(), row.hooks) << row.server << " " << row.fury;
        made->removeFromParent();
    }
}

TEST_F(WakeButtonTest, BarsWithoutTheirPlacesAreNotKept) {
    lua_CRVWakeButton* made = lua_CRVWakeButton::create();
    m_pPanel->addChild(made);
    made->setTarget(hero("hero", "hero7"));
    EXPECT_EQ(made->getLifeBar(), nullptr);
    EXPECT_EQ(made->getFuryBar(), nullptr);
    EXPECT_FLOAT_EQ(made->getFury(), 0);
    EXPECT_TRUE(made->isActive());
}

TEST_F(WakeButtonTest, HoldsAreCountedAndTheLastReleaseRestoresTheLitLook) {
    lua_CRVWakeButton* made = litButton(hero("hero", "hero7"));
    ASSERT_TRUE(made->isLit());
    struct Step {
        bool hold;
        bool answer;
        int count;
        const char* hooks;
    };
    const Step steps[] = {
        {true, true, 1, "Normal 1"},   {true, false, 2, ""},          {false, false, 1, ""},
        {false, true, 0, "Lighten 1"}, {false, true, 0, "Lighten 1"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(made->remand(step.hold), step.answer) << step.hold << " " << step.count;
        EXPECT_EQ(made->getRemandCount(), step.count);
        EXPECT_EQ(hooks(), step.hooks) << step.hold << " " << step.count;
    }
    made->quench(true);
    hooks();
    EXPECT_FALSE(made->remand(true)) << "a quenched button counts but answers no transition";
    EXPECT_EQ(hooks(), "");
}

TEST_F(WakeButtonTest, QuenchingRunsItsHooksOnceAndTheClockOnlyWhileActive) {
    lua_CRVWakeButton* made = litButton(hero("hero", "hero7"));
    made->remand(true);
    hooks();
    made->clock(2.5f);
    EXPECT_EQ(hooks(), "Clock 1 2.5");
    made->quench(false);
    EXPECT_EQ(hooks(), "") << "an active button is not quenched off";
    made->quench(true);
    EXPECT_EQ(hooks(), "Normal 1, Clock 1 -1, Gray 1");
    EXPECT_EQ(made->getRemandCount(), 0);
    EXPECT_FALSE(made->isLit());
    run(0.5f);
    EXPECT_NEAR(made->getFury(), 0, 0.01f);
    made->quench(true);
    made->clock(3);
    EXPECT_EQ(hooks(), "");
    made->quench(false);
    EXPECT_EQ(hooks(), "Normal 1");
    EXPECT_TRUE(made->isActive());
}

TEST_F(WakeButtonTest, ATapWakesTheHeroOnlyWhenTheButtonMayAndTheHeroAccepts) {
    WakingRole* unit = hero("hero", "hero7");
    lua_CRVWakeButton* made = litButton(unit);
    auto* listener = new WakeListener();
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        listener, reinterpret_cast<engine::SEL_CallFuncO>(&WakeListener::onGo), notification::WakeButtonGo,
        nullptr);
    const engine::Point inside(250, 130);
    EXPECT_FALSE(tap(made, engine::Point(50, 50))) << "outside the button";

    made->remand(true);
    EXPECT_FALSE(tap(made, inside)) << "while held";
    made->remand(false);
    CRVSkillButton::m_bAllDisable = true;
    EXPECT_FALSE(tap(made, inside)) << "while a wake pauses the battle";
    CRVSkillButton::m_bAllDisable = false;
    hooks();

    unit->answer = false;
    EXPECT_TRUE(tap(made, inside));
    EXPECT_EQ(unit->asked, 1);
    EXPECT_EQ(listener->count, 0) << "a refused wake is not announced";
    EXPECT_TRUE(made->isLit());
    EXPECT_FLOAT_EQ(unit->getFury(), 100);

    unit->answer = true;
    EXPECT_TRUE(tap(made, inside));
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(listener->last, unit);
    EXPECT_FLOAT_EQ(unit->getFury(), 0);
    EXPECT_FALSE(made->isLit());
    EXPECT_EQ(hooks(), "Normal 1");
    EXPECT_FALSE(tap(made, inside)) << "no longer lit";
    CRVNotificationCenter::sharedNotificationCenter()->removeAllObservers(listener);
    listener->release();
}

TEST_F(WakeButtonTest, AutoWakeWakesAtFullFuryButNotWhileAWakePausesTheBattle) {
    lua_pushboolean(L, 1);
    m_pField->setAutoWake(L);
    lua_settop(L, 0);
    WakingRole* unit = hero("hero", "hero7");
    lua_CRVWakeButton* made = button(1);
    made->setTarget(unit);
    hooks();

    CRVSkillButton::m_bAllDisable = true;
    unit->setFury(100);
    run(0.5f);
    EXPECT_EQ(unit->asked, 0);
    EXPECT_FALSE(made->isLit());
    EXPECT_EQ(made->getRemandCount(), 1) << "the pause is applied as a hold";
    EXPECT_EQ(hooks(), "Normal 1");

    CRVSkillButton::m_bAllDisable = false;
    run(0.1f);
    EXPECT_EQ(unit->asked, 1);
    EXPECT_EQ(made->getRemandCount(), 0);
    EXPECT_FLOAT_EQ(unit->getFury(), 0);
    EXPECT_FALSE(tap(made, engine::Point(250, 130))) << "auto wake takes no taps";
}

// A finished army of the player's side gives the first unit of each
// captain corps its wake button: the last corps button 1, the one before
// it button 2.
TEST_F(WakeButtonTest, AnArmysCaptainsTakeTheWakeButtonsFromTheLastCorpsOn) {
    lua_CRVWakeButton* first = button(1);
    lua_CRVWakeButton* second = button(2);
    lua_CRVArmy* army = lua_CRVArmy::create(m_pField->getPlayerSide());
    m_pMap->addChild(army);
    for (int k = 0; k < 2; ++k) {
        auto* corps = static_cast<CRVGangUp*>(army->addCaptain("hero", "hero7", 0, nullptr));
        ASSERT_NE(corps, nullptr);
        corps->joinUnit(hero("hero", "hero7"));
    }
    ASSERT_EQ(army->getCaptainsNum(), 2);
    army->formationFinish();
    auto* front =
        dynamic_cast<lua_CRVSpriteRole*>(lua_CRVArmy::firstUnitOf(army->getCaptainCorps()[0].get()));
    auto* back = dynamic_cast<lua_CRVSpriteRole*>(lua_CRVArmy::firstUnitOf(army->getCaptainCorps()[1].get()));
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(front->getWakeButton(), second);
    EXPECT_EQ(back->getWakeButton(), first);
    army->removeAllUnit();
}

TEST_F(WakeButtonTest, TheHeroLinksItselfByTagAndItsDeathQuenchesTheButton) {
    lua_CRVWakeButton* made = button(2);
    made->setVisible(false);
    WakingRole* unit = hero("hero", "hero7");
    unit->relateWakeButton(3);
    EXPECT_EQ(unit->getWakeButton(), nullptr) << "no button with that tag";
    unit->relateWakeButton(2);
    EXPECT_EQ(unit->getWakeButton(), made);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->getHost(), unit);
    EXPECT_FALSE(unit->getFrenzyGate());
    EXPECT_EQ(hooks(), "Init 7 2");

    unit->quenchWakeButton(true);
    EXPECT_EQ(hooks(), "Normal 2, Clock 2 -1, Gray 2");
    unit->relateWakeButton(2);
    EXPECT_EQ(hooks(), "Normal 2") << "a linked unit lights its button again";

    unit->reset();
    EXPECT_EQ(unit->getWakeButton(), nullptr);
    EXPECT_EQ(made->getHost(), nullptr) << "a unit back in the pool is let go";
    made->removeFromParent();
    EXPECT_EQ(made->getParent(), nullptr);
}

// A grey button 100 x 40 with the hero's HP bar half full (red) over its
// full fury bar (yellow). VEK2_UPDATE_GOLDEN=1 rewrites tests/ui/golden/.
TEST_F(WakeButtonTest, GoldenALitButtonWithItsHeroesBars) {
    const std::string cells = engine::test::writeCellMap(engine::test::makeTempDir("wake_button"));
    const engine::Rect red(0, 0, 8, 8), yellow(24, 0, 8, 8), grey(24, 8, 8, 8);
    std::vector<engine::Sprite*> pictures;
    for (const engine::Rect& rect : {red, red, yellow})
        pictures.push_back(engine::Sprite::create(cells, rect));
    publishLifeBarTemplate(pictures);
    lua_CRVWakeButton* made = button(1);
    ASSERT_TRUE(made->initWithFile(cells, grey, engine::Rect(2, 2, 4, 4)));
    made->setContentSize(engine::Size(100, 40));
    made->setAnchorPoint(engine::Point(0, 0));
    made->setPosition(engine::Point(14, 44));
    for (engine::Node* child : made->getChildren()) {
        if (child->getStringTag() == CRVWakeButton::kLifeBarPlace) child->setPosition(engine::Point(50, 28));
        if (child->getStringTag() == CRVWakeButton::kFuryBarPlace) child->setPosition(engine::Point(50, 12));
    }
    WakingRole* unit = hero("hero", "hero7");
    made->setTarget(unit);
    unit->setHP(40);
    unit->setFury(100);
    run(0.6f);
    ASSERT_TRUE(made->isLit());
    beginFrame();
    made->visit();
    m_context->present();
    EXPECT_TRUE(engine::test::matchesGolden(m_context->readPixels(), "tests/ui/golden/wake_button_lit.png"));
    made->removeFromParent();
    engine::TextureCache::purgeSharedTextureCache();
}

} // namespace
