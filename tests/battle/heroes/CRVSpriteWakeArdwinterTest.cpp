// Ardwinter's wake: the first six units on screen are locked and hit six
// times from 0.5 s to 1.0 s; while the armature's bone of a unit's index
// shows, the unit hangs on it, spinning, halted and drawn before or behind
// Ardwinter; when the bone hides it falls 4 tiles ahead to its ground line
// at its own z-order and is set free with a jump effect.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteWakeArdwinter.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"

#include "engine/armature/Bone.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine::test {

namespace {

// The six holding bones show from frame 3 to frame 23 of the wake (45
// frames at 30 a second), and never while standing.
std::string ardwinterArmature() {
    std::ostringstream out;
    out << "sprite body 20x40 #808080\nsprite hand 4x4 #ffffff\narmature ardwinter 30\n"
        << "bone body - y=20 display=sprite:body\nbone Collision - x=-20 display=box:40x80\n";
    // The bones spread from x=-25, y=60 for index 0 to x=25, y=85 for index 5, so each held unit
    // gets a place of its own.
    for (int i = 0; i < 6; ++i)
        out << "bone Object" << i << " body x=" << (i * 10 - 25) << " y=" << (60 + i * 5)
            << " display=sprite:hand\n";
    const char* const movements[][2] = {{"Born", "2"}, {"Standby", "10"}, {"Fight", "10"}, {"Death", "4"}};
    for (const auto& m : movements) {
        out << "movement " << m[0] << " frames=" << m[1] << "\nkey body start=0 dur=" << m[1] << "\n";
        // A display of -1 hides the bone. Every movement except Wake hides all six for its full
        // length, so no unit can be held outside the wake.
        for (int i = 0; i < 6; ++i)
            out << "key Object" << i << " start=0 dur=" << m[1] << " display=-1\n";
    }
    out << "movement Wake frames=45\nkey body start=0 dur=45\n";
    // The three keys fill the whole movement: 3 + 21 + 21 = 45 frames. At 30 frames a second the
    // bones show from 0.1 s to 0.8 s, so the holding starts before the six hits and ends among
    // them.
    for (int i = 0; i < 6; ++i)
        out << "key Object" << i << " start=0 dur=3 display=-1\nkey Object" << i
            << " start=3 dur=21 display=0\nkey Object" << i << " start=24 dur=21 display=-1\n";
    return out.str();
}

// The a_wake entry also has an ordinary hit of its own at its attack frame, which falls before the
// six hits. The tests have to keep that one out of their counts.
const char* const kUnits = R"({"g":{
    "ardwinter":{"sClass":"CRVSpriteHero","sCustomArm":"ardwinter","sEye":"eye","nType":1,"sFight":"plain",
                 "lsAdapt":["a_adapt"]},
    "plain":{},
    "a_adapt":{"nAdaptType":2,"sFight":"a_wake"},
    "a_wake":{"sClass":"CRVSpriteWakeArdwinter","nAttackTargetLimit":-1,"fAttackFrameWake":3.0},
    "logged":{"sClass":"StatusLogRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// The units get 100000 HP against an attack of 600, so they outlive the wake and can be followed
// until they land.
const char* const kServer = R"({"g":{
    "ard":{"HP":1000,"MinAp":600,"MaxAp":600},
    "hp100000":{"HP":100000}
}})";

// The kind of status the wake puts on a unit while it holds it. The tests look for it both where
// statuses are set and where they are stopped.
constexpr int kHalt = 23;

class ArdwinterTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        writeResource(ardwinterArmature(), "ardwinter");
        loadConfig(kUnits, kServer);
    }
    std::vector<StatusLogRole*> enemies(int n) {
        std::vector<StatusLogRole*> made;
        for (int i = 0; i < n; ++i) {
            made.push_back(
                dynamic_cast<StatusLogRole*>(spawn("logged", "hp100000", 530 + 40.0f * i, 100, -1)));
            // The ground height is the line a released unit has to land on, so it is set to the y
            // at which the unit is spawned.
            made.back()->setGroundHeight(100);
        }
        return made;
    }
    void frames(lua_CRVSpriteAI* hero, const std::vector<StatusLogRole*>& units, float seconds,
                const std::function<bool()>& probe = nullptr) {
        // Adding 0.5 rounds to the nearest frame, so 0.45 s gives 27 frames and 1/60 s gives one.
        // Plain truncation could lose a frame to float error.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            runFrames({hero}, 1 / 60.0f, 1);
            // A probe that returns false ends the run early, which makes the given time an upper
            // limit. Callers check the awaited state afterwards, because running out of time looks
            // the same from here.
            if (probe && !probe()) return;
        }
        (void)units;
    }
};

TEST_F(ArdwinterTest, TheFirstSixUnitsAreLockedAndHitSixTimes) {
    // The rows cover more units than there are bones, fewer units, and none at all.
    const struct {
        int units;
        size_t locked;
    } cases[] = {{8, 6}, {3, 3}, {0, 0}};
    for (const auto& c : cases) {
        lua_CRVSpriteAI* hero = spawn("ardwinter", "ard", 500, 100, 1);
        hero->changeAction(2);
        std::vector<StatusLogRole*> units = enemies(c.units);
        // The wake is tried in each row, but it may fail when there is no unit to attack.
        ASSERT_TRUE(wakeAndFight(hero) || c.units == 0);
        if (c.units == 0) {
            // No target, no wake attack: the lock runs by itself.
            auto* wake = dynamic_cast<CRVSpriteWakeArdwinter*>(createModule<CRVSpriteModule>(hero, "a_wake"));
            ASSERT_NE(wake, nullptr);
            // The module is built by hand and told to lock. With nobody there it locks 0 units,
            // yet it still schedules its hits on the hero, and they run out by 1.1 s.
            wake->lockTarget();
            EXPECT_EQ(wake->getLockedCount(), 0u);
            EXPECT_NE(hero->getActionByTag(CRVSpriteWakeArdwinter::kHitsTag), nullptr) << "six empty hits";
            runFor({hero}, 1.1f);
            EXPECT_EQ(hero->getActionByTag(CRVSpriteWakeArdwinter::kHitsTag), nullptr);
            leaveAll({hero});
            continue;
        }
        auto* wake = fightAs<CRVSpriteWakeArdwinter>(hero);
        ASSERT_NE(wake, nullptr);
        // The first six of the full-screen list, in its order.
        CRVSpriteTargetList* listed = heroQueryFullScreen(hero, nullptr, VEK2_HERO_SITE);
        ASSERT_NE(listed, nullptr);
        ASSERT_EQ(listed->count(), static_cast<unsigned>(c.units));
        ASSERT_EQ(wake->getLockedCount(), c.locked) << c.units;
        for (size_t i = 0; i < c.locked; ++i)
            EXPECT_EQ(wake->getLocked(i), listed->get(static_cast<unsigned>(i))) << i;
        // This stops just short of 0.5 s, so the counts taken next already include the wake's
        // ordinary hit but none of the six.
        frames(hero, units, 0.45f);
        // The six hits come from 0.5 s to 1.0 s, on the locked units only.
        std::vector<size_t> before;
        for (StatusLogRole* unit : units)
            before.push_back(unit->hits.size());
        // The total is now 0.45 + 0.6 = 1.05 s, just past the last of the six hits. Subtracting
        // the earlier counts leaves those six alone.
        frames(hero, units, 0.6f);
        for (size_t i = 0; i < units.size(); ++i) {
            // A unit is looked up by pointer among the locked ones, since its index in the test's
            // own list need not be its index in the lock.
            bool locked = false;
            for (size_t k = 0; k < c.locked; ++k)
                locked = locked || wake->getLocked(k) == units[i];
            EXPECT_EQ(units[i]->hits.size() - before[i], locked ? 6u : 0u) << c.units << " unit " << i;
        }
        std::vector<lua_CRVSpriteAI*> all(units.begin(), units.end());
        // The units have to leave the field before the next row, or they would appear in its
        // full-screen list and spoil its counts.
        for (lua_CRVSpriteAI* unit : all)
            unit->onDeadFadeOutFinish();
        leaveAll({hero});
    }
}

TEST_F(ArdwinterTest, ALockedUnitHangsOnItsBoneThenFallsAheadAtItsOwnZOrder) {
    lua_CRVSpriteAI* hero = spawn("ardwinter", "ard", 500, 100, 1);
    hero->changeAction(2);
    std::vector<StatusLogRole*> units = enemies(6);
    // Each unit gets a different z-order, 50 to 55, so a value handed back to the wrong unit would
    // be noticed.
    for (size_t i = 0; i < units.size(); ++i)
        units[i]->setZOrder(static_cast<int>(50 + i));
    runFrames({hero}, 1 / 60.0f, 1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakeArdwinter>(hero);
    // The run lasts until the sixth unit hangs on its bone, so the checks below find all six in
    // the air.
    frames(hero, units, 1.0f, [&] { return !wake->isHeld(5); });
    ASSERT_TRUE(wake->isHeld(0));
    frames(hero, units, 0.1f);
    for (size_t i = 0; i < units.size(); ++i) {
        // Many frames have passed while the units were held, yet each has a single halt: it is set
        // when the holding begins, not again on each frame.
        EXPECT_EQ(units[i]->count(kHalt), 1) << i;
        for (const StatusLogRole::Status& status : units[i]->statuses) {
            if (status.kind != kHalt) continue;
            EXPECT_EQ(status.host, hero) << i;
            EXPECT_LT(status.time, 0) << "unlimited";
        }
        EXPECT_GT(units[i]->getPositionY(), 150) << "up on its bone";
    }
    const float rotation = units[0]->getRotation();
    frames(hero, units, 1 / 60.0f);
    EXPECT_FLOAT_EQ(units[0]->getRotation(), rotation + 10) << "10 degrees a frame";
    // The bones hide at frame 24: the units fall 4 tiles (400 px) ahead.
    frames(hero, units, 1.0f, [&] { return wake->isHeld(0); });
    // The x is read on the frame of release and must be the same after landing. The step of 4
    // tiles ahead is therefore made at once, and only the height changes during the fall.
    const float fallX = units[0]->getPositionX();
    frames(hero, units, 0.5f);
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i]->getZOrder(), static_cast<int>(50 + i)) << "its own z-order";
        EXPECT_FLOAT_EQ(units[i]->getRotation(), 0) << i;
        EXPECT_FLOAT_EQ(units[i]->getPositionY(), 100) << "its ground line";
        // The halt is stopped exactly once, with the same kind and host it was set with, so other
        // statuses of the unit are left alone.
        ASSERT_EQ(units[i]->stopped.size(), 1u) << i;
        EXPECT_EQ(units[i]->stopped[0].first, kHalt);
        EXPECT_EQ(units[i]->stopped[0].second, hero);
    }
    EXPECT_FLOAT_EQ(units[0]->getPositionX(), fallX);
}

TEST_F(ArdwinterTest, AnInterruptStopsTheHitsAndFreesEveryHeldUnit) {
    lua_CRVSpriteAI* hero = spawn("ardwinter", "ard", 500, 100, 1);
    hero->changeAction(2);
    std::vector<StatusLogRole*> units = enemies(2);
    units[0]->setZOrder(7);
    runFrames({hero}, 1 / 60.0f, 1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakeArdwinter>(hero);
    // Held, and past the wake's own hit at its attack frame, before the six.
    frames(hero, units, 0.4f, [&] { return !wake->isHeld(0) || units[0]->hits.empty(); });
    ASSERT_TRUE(wake->isHeld(0));
    const size_t struck = units[0]->hits.size();
    // No frame is run between the interrupt and the next checks, so hits, lock, z-order, rotation
    // and height all have to be put right inside this call, without a fall.
    wake->interrupt();
    EXPECT_EQ(hero->getActionByTag(CRVSpriteWakeArdwinter::kHitsTag), nullptr);
    EXPECT_EQ(wake->getLockedCount(), 0u);
    EXPECT_EQ(units[0]->getZOrder(), 7);
    EXPECT_FLOAT_EQ(units[0]->getRotation(), 0);
    EXPECT_FLOAT_EQ(units[0]->getPositionY(), 100);
    EXPECT_EQ(units[0]->stopped.size(), 1u) << "the halt ends";
    // Another second covers the whole time in which the six hits would have come.
    frames(hero, units, 1.0f);
    EXPECT_EQ(units[0]->hits.size(), struck) << "no more hits";
}

TEST_F(ArdwinterTest, TheHeroGoesBackToThePoolLettingGoOfTheUnitsHeHeld) {
    lua_CRVSpriteAI* hero = spawn("ardwinter", "ard", 500, 100, 1);
    hero->changeAction(2);
    std::vector<StatusLogRole*> units = enemies(1);
    units[0]->setZOrder(9);
    runFrames({hero}, 1 / 60.0f, 1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakeArdwinter>(hero);
    frames(hero, units, 0.4f, [&] { return !wake->isHeld(0); });
    ASSERT_TRUE(wake->isHeld(0));
    // The hero is recycled while he still holds the unit. The unit stays on the field, so it has
    // to get back its z-order, its ground line and its freedom to move.
    ASSERT_EQ(recycle(hero, "ardwinter", "ard"), hero);
    EXPECT_EQ(wake->getLockedCount(), 0u);
    EXPECT_EQ(units[0]->getZOrder(), 9);
    EXPECT_FLOAT_EQ(units[0]->getPositionY(), 100);
    EXPECT_EQ(units[0]->stopped.size(), 1u) << "the halt ends";
    hero->changeAction(2);
    runFrames({hero}, 1 / 60.0f, 1);
    ASSERT_TRUE(wakeAndFight(hero));
    // The same module pointer is read in both lives, so a lock count left over from the first life
    // would add to this one and give 2.
    EXPECT_EQ(wake->getLockedCount(), 1u) << "it locks again in its new life";
}

} // namespace

} // namespace engine::test
