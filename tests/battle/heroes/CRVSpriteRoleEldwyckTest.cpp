// Eldwyck: the wake sweeps the screen and hits it seven times under two
// white flashes, the thorns from the end of the Wake action send the damage
// of each hit back to a role for 4 s, the normal attack dashes and leaps,
// and the hero goes back to the pool without thorns or running sequences.
#include "HeroesBattleFixture.h"

#include "src/battle/heroes/CRVSpriteRoleEldwyck.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "engine/scene/LayerColor.h"

namespace engine::test {

namespace {

// Items refer to each other by name: eldwyck names eld_fight for the normal attack and eld_adapt,
// which in turn names eld_wake for the wake attack. The brute has a role class, so the thorns can
// hit it back; the shot takes the part of a weapon.
const char* const kUnits = R"({"g":{
    "eldwyck":{"sCustomArm":"hero","sClass":"CRVSpriteRoleEldwyck","sEye":"eye","sFight":"eld_fight",
               "lsAdapt":["eld_adapt"],"nType":1,"bIsHero":true},
    "eld_adapt":{"nAdaptType":2,"sFight":"eld_wake","sEye":"eye"},
    "eld_fight":{"sClass":"CRVSpriteFightEldwyck"},
    "eld_wake":{"sClass":"CRVSpriteFightEldwyckWake","nAttackType":6},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "foe":{"sCustomArm":"unit","sEye":"eye","nType":1},
    "brute":{"sCustomArm":"unit","sEye":"eye","nType":1,"sClass":"lua_CRVSpriteRole"},
    "shot":{"sCustomArm":"unit","nType":4}
}})";

class EldwyckTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        loadUnits(kUnits);
        logPlugins();
    }
    // Minimum and maximum attack are both 70, so a hit has no spread and a seventh of it is
    // exactly 10. The result is null when the pool gives no Eldwyck, so callers check it before
    // use.
    CRVSpriteRoleEldwyck* eldwyck() {
        auto* hero = fromPool<CRVSpriteRoleEldwyck>("eldwyck", 500, 100, 1);
        if (hero) {
            hero->setHP(1000);
            hero->setMinAp(70);
            hero->setMaxAp(70);
        }
        return hero;
    }
    // The hero wakes and starts its wake attack.
    static CRVSpriteFightEldwyckWake* wake(CRVSpriteRoleEldwyck* hero) {
        // The wake has to be on before the module is read, because the same getFightModule call
        // returns the normal attack's module while the hero is not waking. The checks here are
        // EXPECTs since gtest's ASSERT macros cannot stand in a function that returns a value; a
        // null module goes back to the caller.
        hero->setWakeEnabled(true);
        EXPECT_TRUE(hero->setWaking(true));
        auto* module = dynamic_cast<CRVSpriteFightEldwyckWake*>(hero->getFightModule());
        EXPECT_NE(module, nullptr);
        EXPECT_TRUE(hero->fight());
        hero->enableFightBehaviorTree(true);
        return module;
    }
};

TEST_F(EldwyckTest, TheWakeSweepsTheScreenHitsItSevenTimesAndFlashesTwice) {
    ScreenOf screen(1366, 768);
    CRVSpriteRoleEldwyck* hero = eldwyck();
    ASSERT_NE(hero, nullptr);
    // The three dummies stand 400, 950 and 2450 px from the hero. The second is already past the
    // right edge of the 1366 px window and must still be hit; the third is out of reach.
    auto* near = placeAs<TargetDummy>("foe", 900, 100, -1);
    auto* far = placeAs<TargetDummy>("foe", 1450, 100, -1);
    auto* beyond = placeAs<TargetDummy>("foe", 2950, 100, -1);
    const Point start = hero->getPosition();
    CRVSpriteFightEldwyckWake* module = wake(hero);
    ASSERT_NE(module, nullptr);

    // What happened when, on the test's clock.
    std::vector<float> hitTimes;
    std::vector<float> xs;
    std::vector<bool> lit;
    size_t seen = 0;
    run({hero}, 4.0f, [&] {
        if (near->seen.size() > seen) hitTimes.push_back(plugins.clock);
        seen = near->seen.size();
        xs.push_back(hero->getPositionX());
        return true;
    });
    // Seven hits exactly also keeps the loop below inside the seven expected times, as hitTimes
    // gains at most one entry for each growth of this list.
    ASSERT_EQ(near->seen.size(), 7u);
    EXPECT_EQ(far->seen.size(), 7u) << "the whole screen around the hero";
    EXPECT_TRUE(beyond->seen.empty());
    // The hits at 0.392, 0.669, 0.946, 1.223, 1.500, 1.931 and 2.669 s of the
    // first one's start, each a seventh of the damage factor.
    const float expected[] = {0.392f, 0.669f, 0.946f, 1.223f, 1.500f, 1.931f, 2.669f};
    // Times are compared as distances from the first hit, so the start of the attack need not be
    // known. The second hit, for example, must come 0.669 - 0.392 = 0.277 s after the first.
    for (size_t i = 1; i < hitTimes.size(); ++i)
        EXPECT_NEAR(hitTimes[i] - hitTimes[0], expected[i] - expected[0], 0.02f) << i;
    for (const SeenHit& hit : near->seen) {
        EXPECT_FLOAT_EQ(hit.bonus, 1.0f / 7);
        EXPECT_EQ(hit.minAttack, 10) << "70 / 7";
    }
    // The sweep reached both window edges and came back.
    EXPECT_NEAR(*std::min_element(xs.begin(), xs.end()), 1366.0f / 8, 1.0f);
    // In a window of 1366 px the turning points are 170.75 and 1195.25, an eighth of the width in
    // from either side.
    EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()), 1366.0f * 7 / 8, 1.0f);
    EXPECT_NEAR(hero->getPositionX(), start.x, 0.01f);
    EXPECT_FALSE(hero->isInAir());
    // The closing effect at the middle of the window, on the ground.
    const std::vector<size_t> effect = plugins.of("Eldwyck_WakeEffect");
    ASSERT_EQ(effect.size(), 1u);
    EXPECT_EQ(plugins.calls[effect[0]].host, hero);
    EXPECT_EQ(plugins.calls[effect[0]].target, hero);
    EXPECT_EQ(plugins.calls[effect[0]].level, 0);
    EXPECT_NEAR(plugins.calls[effect[0]].clock - hitTimes[0], 2.723f - 0.392f, 0.02f);
    EXPECT_FLOAT_EQ(plugins.calls[effect[0]].plugin->getPositionX(), 683);
    EXPECT_FLOAT_EQ(plugins.calls[effect[0]].plugin->getPositionY(), 0);
    // The thorns since the end of the Wake action.
    ASSERT_EQ(plugins.of("Eldwyck_ThornsAura").size(), 1u);
    // The thorns start within the 4 s run, at the end of the Wake action, so their own 4 s are not
    // over yet when the run stops.
    EXPECT_TRUE(hero->isThornsOn());
    EXPECT_TRUE(failed.empty());
}

TEST_F(EldwyckTest, TheLightLayerBelongsToTheMapAndFlashesTwice) {
    ScreenOf screen(1366, 768);
    CRVSpriteRoleEldwyck* hero = eldwyck();
    ASSERT_NE(hero, nullptr);
    // Taken straight from the adapt modules, so the flashes can be driven by hand without waking
    // the hero or starting an attack.
    auto* module = dynamic_cast<CRVSpriteFightEldwyckWake*>(hero->getAdaptModule("Fight2"));
    ASSERT_NE(module, nullptr);
    engine::LayerColor* layer = module->lightLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), static_cast<engine::Node*>(m_pMap));
    EXPECT_EQ(layer->getZOrder(), 500);
    EXPECT_FALSE(layer->isVisible());
    // From x = -683 a width of 2732 reaches to 2049, which covers the window and half a window
    // more on both sides.
    EXPECT_FLOAT_EQ(layer->getPositionX(), -683);
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 2 * 1366);
    EXPECT_EQ(module->lightLayer(), layer) << "reused while the map lives";
    module->onRealFight();
    // Sampled on the clock: (time, shown, opacity).
    struct Sample {
        float time;
        bool shown;
        int opacity;
    };
    std::vector<Sample> samples;
    float t = 0;
    runFrames({hero}, 1 / 120.0f, 400, [&] {
        // The layer's actions would stand still while it is paused, so it is resumed before each
        // sample. 400 frames of 1/120 s give 3.33 s, enough for the last expected time of 2.98 s.
        engine::Director::sharedDirector()->getActionManager()->resumeTarget(layer);
        t += 1 / 120.0f;
        samples.push_back({t, layer->isVisible(), layer->getOpacity()});
        return true;
    });
    // An opacity of -1 means that it is not checked, which is used for the times at which the
    // layer is hidden.
    struct Expect {
        float time;
        bool shown;
        int opacity;
    };
    const Expect expected[] = {
        {1.70f, false, -1}, {1.80f, true, 0},   {1.85f, true, 17}, {1.92f, true, 70},  {1.98f, true, 17},
        {2.04f, true, 7},   {2.12f, false, -1}, {2.67f, true, 17}, {2.98f, false, -1},
    };
    for (const Expect& e : expected) {
        const Sample* at = nullptr;
        // Takes the first sample at or after the wanted time; once it is found the later ones are
        // passed over.
        for (const Sample& s : samples)
            if (!at && s.time >= e.time) at = &s;
        ASSERT_NE(at, nullptr) << e.time;
        EXPECT_EQ(at->shown, e.shown) << e.time;
        if (e.opacity >= 0) EXPECT_EQ(at->opacity, e.opacity) << e.time;
    }
    module->interrupt();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getActionByTag(CRVSpriteFightEldwyckWake::kLightTag), nullptr);
    EXPECT_EQ(hero->getActionByTag(CRVSpriteFightEldwyckWake::kSweepTag), nullptr);
    EXPECT_FALSE(hero->isInAir());
}

TEST_F(EldwyckTest, TheThornsReturnTheDamageOfEachHitToARoleForFourSeconds) {
    CRVSpriteRoleEldwyck* hero = eldwyck();
    ASSERT_NE(hero, nullptr);
    auto* brute = fromPool<lua_CRVSpriteRole>("brute", 600, 100, -1);
    ASSERT_NE(brute, nullptr);
    lua_CRVSpriteAI* shot = place("shot", 600, 100, -1);
    struct Case {
        const char* what;
        lua_CRVSpriteAI* attacker;
        float after; // seconds since the Wake action ended
        int power;   // negative: a cure
        bool returned;
    };
    const Case cases[] = {
        {"a role at once", brute, 0.0f, 40, true},     {"a role after 3.9 s", brute, 3.9f, 40, true},
        {"a weapon", shot, 0.0f, 40, false},           {"a cure from a role", brute, 0.0f, -40, false},
        {"a role after 4 s", brute, 4.05f, 40, false},
    };
    for (const Case& c : cases) {
        // Action 8 is the Wake action. Reporting its end by hand starts the thorns without playing
        // the attack, and the 4 s then run down in the hero's update calls below.
        hero->onActionFinish(hero, 8);
        ASSERT_TRUE(hero->isThornsOn()) << c.what;
        run({}, 0);
        for (float t = 0; t < c.after; t += 1 / 60.0f)
            hero->update(1 / 60.0f);
        // Both are filled up after the wait, so that the HP missing from 1000 is what this one hit
        // took, untouched by earlier cases.
        hero->setHP(1000);
        brute->setHP(1000);
        CRVSpriteFightParam hit;
        hit.m_pAttacker = c.attacker;
        hit.m_pTarget = hero;
        hit.m_nMinAttack = hit.m_nMaxAttack = c.power;
        if (c.power < 0) {
            hit.m_bTreatment = 1;
            hit.m_bAttackDamage = 0;
        }
        hero->acceptFight(&hit);
        // The return is compared with the HP the hero really lost and not with the power of 40, so
        // the check holds whatever the hit calculation makes of that power.
        const int dealt = 1000 - hero->getHP();
        if (c.returned) {
            EXPECT_GT(dealt, 0) << c.what;
            EXPECT_EQ(1000 - brute->getHP(), dealt) << c.what;
        } else {
            EXPECT_EQ(brute->getHP(), 1000) << c.what;
        }
        hero->exitWakeState();
    }
}

TEST_F(EldwyckTest, TheNormalAttackDashesBackRushesAndLeapsOnlyForItsFirstAction) {
    CRVSpriteRoleEldwyck* hero = eldwyck();
    ASSERT_NE(hero, nullptr);
    auto* module = dynamic_cast<CRVSpriteFightEldwyck*>(hero->getFightModule());
    ASSERT_NE(module, nullptr);
    struct Case {
        int action;
        float after; // seconds
        bool inAir;
        float moved; // tiles of 100 px forward
    };
    // -4 tiles in 0.308 s, +4.5 in 0.462 s, a pause, +0.5 in a leap of 0.769 s.
    const Case cases[] = {
        {1, 0.31f, true, -4.0f},
        {1, 0.78f, true, 0.5f},
        {1, 1.7f, false, 1.0f},
        {24, 1.7f, false, 0.0f},
    };
    for (const Case& c : cases) {
        // The previous case's moves must be stopped and its leap ended before the hero is put
        // back, or they would carry him away from x = 500 again.
        hero->stopAllActions();
        hero->endInAir();
        hero->setPosition(Point(500, 100));
        module->changeSpriteAction(c.action);
        module->moveFight();
        // Rounded to whole frames: 0.31 s becomes 19 frames, just after the dash back at -4 tiles.
        // 0.78 s becomes 47, in the pause at -4 + 4.5 = 0.5 tiles, still in the air. By 1.7 s the
        // leap has added 0.5 and he has landed.
        runFrames({hero}, 1 / 60.0f, static_cast<int>(c.after * 60 + 0.5f));
        EXPECT_EQ(hero->isInAir(), c.inAir) << c.action << " " << c.after;
        EXPECT_NEAR(hero->getPositionX() - 500, c.moved * 100, 6.0f) << c.action << " " << c.after;
    }
    hero->stopAllActions();
    module->changeSpriteAction(1);
    module->moveFight();
    // 20 frames are 0.33 s, shortly after the dash back has turned into the rush, so the interrupt
    // meets him in the air.
    runFrames({hero}, 1 / 60.0f, 20);
    ASSERT_TRUE(hero->isInAir());
    module->interrupt();
    EXPECT_FALSE(hero->isInAir()) << "an interrupted dash lands";
    EXPECT_EQ(hero->getActionByTag(CRVSpriteFightEldwyck::kMoveTag), nullptr);
}

TEST_F(EldwyckTest, TheHeroGoesBackToThePoolWithoutThornsOrSequences) {
    ScreenOf screen(1366, 768);
    CRVSpriteRoleEldwyck* hero = eldwyck();
    ASSERT_NE(hero, nullptr);
    wake(hero);
    run({hero}, 1.2f);
    ASSERT_TRUE(hero->isThornsOn());
    // At 1.2 s the thorns are on and the attack still has hits to come, so there is something of
    // both kinds to clear away.
    ASSERT_NE(hero->getActionByTag(CRVSpriteFightEldwyckWake::kAttackTag), nullptr);
    // Holds the hero through his return to the pool, so that the pointer can be compared with the
    // unit handed out next.
    engine::RefPtr<CRVSpriteRoleEldwyck> keep(hero);
    hero->onDeadFadeOutFinish();
    auto* again = fromPool<CRVSpriteRoleEldwyck>("eldwyck", 500, 100, 1);
    // The checks that follow mean something only on the same object; a new unit would have no
    // thorns or sequences anyway.
    ASSERT_EQ(again, hero) << "the pool's one Eldwyck";
    EXPECT_FALSE(again->isThornsOn());
    EXPECT_FALSE(again->isWaking());
    EXPECT_FALSE(again->isInAir());
    for (int tag : {CRVSpriteFightEldwyckWake::kSweepTag, CRVSpriteFightEldwyckWake::kAttackTag,
                    CRVSpriteFightEldwyckWake::kEffectTag, CRVSpriteFightEldwyckWake::kShakeTag})
        EXPECT_EQ(again->getActionByTag(tag), nullptr) << tag;
}

} // namespace

} // namespace engine::test
