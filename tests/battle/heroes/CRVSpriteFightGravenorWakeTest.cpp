// Gravenor's wake: his own effect from the end of his cut-in to the end of
// the wake action, and the wake plugin on the two fiercest heroes the
// wake's filter lists (the highest fury first), with the fallbacks to the
// list's first units.
#include "WakeHeroesFixture.h"

#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/heroes/CRVSpriteFightGravenorWake.h"
#include "src/battle/units/CRVSpriteTargetManager.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// Tests the choice of recipients on its own, then the whole wake that uses it, then the life of
// the host's effect. chooseRecipients is called directly with hand-made lists, while the wake test
// lets the filter build the list from spawned units. The effect is started by a notification that
// the tests post themselves, so no real cut-in has to play. The plugin log keeps entries after
// their plugins end, which lets the tests count what was made and still ask an ended plugin about
// its state.
const char* const kUnits = R"({"g":{
    "gravenor":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"plain",
                "lsAdapt":["g_adapt"]},
    "plain":{},
    "g_adapt":{"nAdaptType":2,"sFight":"g_wake"},
    "g_wake":{"sClass":"CRVSpriteFightGravenorWake","fBuffContinue":5.0,"fAttackFrameWake":3.0},
    "hero":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"plain"},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "grav":{"HP":1000,"MinAp":10,"MaxAp":10},
    "hp1000":{"HP":1000}
}})";

class GravenorTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    // The sender tells whose cut-in ended. Every wake listening gets the notification, so it must
    // compare the sender with its own host.
    static void cutInEnds(lua_CRVSpriteAI* sender) {
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::WakeCutInEnd,
                                                                            sender);
    }
};

// With two or more heroes, fury decides and equal fury keeps the list's order. With one hero, he
// is first whatever the others' fury, and the second is the list's first unit: fury 90 on a
// soldier and 30 on a hero gives 1, 0. A hero alone is therefore both recipients. Without heroes
// the list's first two units are taken, and a place that can't be filled is null.
TEST_F(GravenorTest, TheRecipientsAreTheTwoFiercestHeroesElseTheListsFirstUnits) {
    struct Member {
        bool hero;
        float fury;
    };
    const struct {
        std::vector<Member> list;
        int first, second; // indices, -1 none
    } cases[] = {
        {{{true, 50}, {true, 40}}, 0, 1},
        {{{true, 40}, {true, 50}}, 1, 0},
        {{{true, 10}, {true, 50}, {true, 30}}, 1, 2},
        {{{true, 50}, {true, 50}}, 0, 1},
        {{{false, 90}, {true, 30}}, 1, 0},
        {{{true, 30}}, 0, 0},
        {{{false, 0}, {false, 0}, {false, 0}}, 0, 1},
        {{{false, 0}}, 0, -1},
        {{}, -1, -1},
    };
    for (const auto& c : cases) {
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        std::vector<lua_CRVSpriteAI*> units;
        float x = 600;
        for (const Member& m : c.list) {
            // The units stand 30 apart from x = 630 and enter the list and the vector in the same
            // order, so one index serves both.
            lua_CRVSpriteAI* unit = spawn(m.hero ? "hero" : "soldier", "hp1000", x += 30, 100, -1);
            unit->setFury(m.fury);
            list->add(unit);
            units.push_back(unit);
        }
        lua_CRVSpriteAI* first = nullptr;
        lua_CRVSpriteAI* second = nullptr;
        CRVSpriteFightGravenorWake::chooseRecipients(list, first, second);
        // The test for a negative index comes before the cast, which would turn -1 into a huge
        // position.
        EXPECT_EQ(first, c.first < 0 ? nullptr : units[static_cast<size_t>(c.first)]) << c.list.size();
        EXPECT_EQ(second, c.second < 0 ? nullptr : units[static_cast<size_t>(c.second)]) << c.list.size();
        // Units leave the field after each case, so they can't gather over the nine cases.
        for (lua_CRVSpriteAI* unit : units)
            unit->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(GravenorTest, TheWakeGivesItsPluginToTheTwoFiercestListedHeroes) {
    lua_CRVSpriteAI* hero = spawn("gravenor", "grav", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("hero", "hp1000", 600, 100, 1);
    lua_CRVSpriteAI* fierce = spawn("hero", "hp1000", 530, 100, -1);
    lua_CRVSpriteAI* second = spawn("hero", "hp1000", 700, 100, -1);
    lua_CRVSpriteAI* calm = spawn("hero", "hp1000", 800, 100, -1);
    // The ally has the highest fury of all, so a filter that let him in would make him the first
    // recipient and push out the unit with 60.
    ally->setFury(99);
    fierce->setFury(80);
    second->setFury(60);
    calm->setFury(20);
    ASSERT_TRUE(wakeAndFight(hero));
    // Waits only until the first plugin appears, so both recipients must have theirs by the end of
    // that same frame.
    runFrames({hero, ally, fierce, second, calm}, 1 / 60.0f, 60,
              [&] { return m_wakePlugins.count("Gravenor_WakePlugin") == 0; });
    // The filter (type mask 2 on the host's side) lists the other side's
    // heroes, not the allied one.
    EXPECT_EQ(m_wakePlugins.count("Gravenor_WakePlugin", fierce), 1);
    EXPECT_EQ(m_wakePlugins.count("Gravenor_WakePlugin", second), 1);
    EXPECT_EQ(m_wakePlugins.count("Gravenor_WakePlugin", calm), 0);
    EXPECT_EQ(m_wakePlugins.count("Gravenor_WakePlugin", ally), 0);
    for (const auto* buff : m_wakePlugins.of("Gravenor_WakePlugin")) {
        // The plugin's life is the configured fBuffContinue, and it carries no host.
        EXPECT_FLOAT_EQ(buff->lifeTime, 5.0f);
        EXPECT_EQ(buff->host, nullptr);
    }
}

TEST_F(GravenorTest, HisEffectComesWithHisCutInsEndAndGoesWithTheWakeAction) {
    lua_CRVSpriteAI* hero = spawn("gravenor", "grav", 500, 100, 1);
    lua_CRVSpriteAI* other = spawn("hero", "hp1000", 600, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    // An effect attached to the hero inherits his scale, so it needs 1 / 2 = 0.5 to come out at
    // its own size.
    hero->setScaleX(2);
    hero->setScaleY(2);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightGravenorWake>(hero);
    // Another hero's notification goes first, while no effect exists, so a wake that ignored the
    // sender would be caught by the count of 0.
    cutInEnds(other);
    EXPECT_EQ(m_wakePlugins.count("Gravenor_WeaponWake"), 0) << "another hero's cut-in";
    cutInEnds(hero);
    const auto effects = m_wakePlugins.of("Gravenor_WeaponWake", hero);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(wake->getHostEffect(), effects[0]->plugin.get());
    EXPECT_FLOAT_EQ(effects[0]->plugin->getScaleX(), 0.5f) << "drawn at its size on a scaled hero";
    // Half a second is enough for the wake action to finish.
    runFor({hero, other, enemy}, 0.5f);
    EXPECT_EQ(wake->getHostEffect(), nullptr) << "let go as the wake action ended";
}

TEST_F(GravenorTest, AnInterruptEndsTheEffectAndTheReturnToThePoolStopsListening) {
    lua_CRVSpriteAI* hero = spawn("gravenor", "grav", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightGravenorWake>(hero);
    cutInEnds(hero);
    ASSERT_NE(wake->getHostEffect(), nullptr);
    wake->interrupt();
    EXPECT_EQ(wake->getHostEffect(), nullptr);
    // Dropping the pointer isn't enough: the plugin itself must be invalid too, or it would stay
    // on the hero after the interrupt.
    EXPECT_FALSE(m_wakePlugins.of("Gravenor_WeaponWake")[0]->plugin->getValid()) << "ended at once";
    // The callback posts the notification while the hero is in the pool. The count still includes
    // the ended effect, so 1 means that no second one was made.
    ASSERT_EQ(recycle(hero, "gravenor", "grav", [&] { cutInEnds(hero); }), hero);
    EXPECT_EQ(m_wakePlugins.count("Gravenor_WeaponWake"), 1) << "nothing while in the pool";
    leaveAll({enemy});
}

} // namespace

} // namespace engine::test
