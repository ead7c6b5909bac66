// The lunge and the launch on a map of 100 x 50 pixel tiles: where the
// lunge ends, the launch of small victims (a big one is hit but stays),
// their haste and halt taken back at the end, and every way the attack can
// end early freeing its victims.
#include "MotionTestSupport.h"

#include "src/battle/skills/CRVSpriteFightKnockedToAir.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::Point;

// A lunge without a launch, as a hero's ultimate would derive it.
class PlainLunge : public CRVSpriteFightCatch {
public:
    VEK2_DYNAMIC_CLASS(PlainLunge)
};

const CRVSpriteModuleClasses::Row kLunge[] = {VEK2_MODULE_CLASS_ROW(PlainLunge)};

// Frames are of the unit armature's 30 per second.
const char* const kUnits = R"({"g":{
    "lunger":{"sCustomArm":"unit","sEye":"eye_near","sFight":"lunge","nType":1},
    "launcher":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"launch","nType":1},
    "victim":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "eye_near":{"nType":2,"nTypeMask":2,"nLayerMask":1,"ptConfrontDistance":"{0.5,1}"},
    "lunge":{"sClass":"PlainLunge","fCatchFrame":6.0,"fCatchStartFrame":3.0},
    "launch":{"sClass":"CRVSpriteFightKnockedToAir","fCatchFrame":3.0,"fKnockedStartFrame":3.0,
              "fKnockedHeight":1.0,"fUpFrame":6.0,"fDownFrame":6.0,"fAddSpeedRate":0.5,
              "fBackStartFrame":3.0,"fBackFrame":3.0,"fKnockedRotate":30.0}
}})";

// A victim that takes its statuses and writes down what it was given and
// which of its statuses were stopped.
class Victim : public engine::test::TargetDummy {
public:
    bool setStatus(int kind, CRVStatusParam* param) override {
        given.push_back(kind);
        if (kind == 23) halted = true;
        return TargetDummy::setStatus(kind, param);
    }
    bool stopStatus(int kind, const lua_CRVSpriteAI*) override {
        stopped.push_back(kind);
        if (kind == 23) halted = false;
        return true;
    }
    bool was(int kind) const { return std::count(given.begin(), given.end(), kind) > 0; }
    std::vector<int> given;
    std::vector<int> stopped;
};

class SpriteFightKnockedToAirTest : public engine::test::MotionBattleTest {
protected:
    void SetUp() override {
        MotionBattleTest::SetUp();
        DynamicClassFactory::share()->reg("PlainLunge", &PlainLunge::createDynamicClass);
        CRVSpriteModuleClasses::add(kLunge);
        loadUnits(kUnits);
    }
    void TearDown() override {
        CRVSpriteModuleClasses::remove(kLunge);
        MotionBattleTest::TearDown();
    }
    template <class T = lua_CRVSpriteAI> T* unitAt(const char* name, float x, int side) {
        T* unit = placeAs<T>(name, x, 100, side);
        unit->turnDirection(side);
        return unit;
    }
    static void discard(lua_CRVSpriteAI* unit) {
        unit->setHP(0);
        unit->removeFromParentAndCleanup(true);
    }
    // A launcher at 500 facing right and a victim overlapping it; the
    // attack started and running.
    void launch(int npcSize) {
        m_pLauncher = unitAt("launcher", 500, 1);
        m_pVictim = unitAt<Victim>("victim", 530, -1);
        m_pVictim->setNpcSize(npcSize);
        m_pVictim->setGroundHeight(100); // it is stood on its ground line
        m_pKnock = dynamic_cast<CRVSpriteFightKnockedToAir*>(m_pLauncher->getFightModule());
        ASSERT_NE(m_pKnock, nullptr);
        ASSERT_TRUE(m_pLauncher->fight());
        m_pLauncher->enableFightBehaviorTree(true);
    }
    // Frames until the victim is in the air (or 2 seconds pass).
    void untilAirborne() {
        runFrames({m_pLauncher, m_pVictim}, 1 / 60.0f, 120, [&] { return !m_pVictim->isInAir(); });
    }

    lua_CRVSpriteAI* m_pLauncher = nullptr;
    Victim* m_pVictim = nullptr;
    CRVSpriteFightKnockedToAir* m_pKnock = nullptr;
};

TEST_F(SpriteFightKnockedToAirTest, TheLungeEndsAtTheConfrontDistanceBeforeTheTargetsNearEdge) {
    struct Case {
        float from;
        int side;
        float targetX; // 0: no target
        float destination;
    } cases[] = {
        {500, 1, 800, 780 - 50},   // its left edge, less half a tile
        {500, 1, 0, 800},          // three tiles on
        {1000, -1, 700, 720 + 50}, // facing left: the right edge
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = unitAt("lunger", c.from, c.side);
        auto* lunge = dynamic_cast<PlainLunge*>(unit->getFightModule());
        ASSERT_NE(lunge, nullptr);
        ASSERT_NEAR(unit->getConfrontDistance().x, 0.5f, 1e-5f);
        lua_CRVSpriteAI* target = c.targetX != 0 ? unitAt("victim", c.targetX, -c.side) : nullptr;
        EXPECT_NEAR(lunge->getCatchDestn(target).x, c.destination, 0.5f) << c.from << " " << c.targetX;
        if (target) lunge->setSpriteTarget(target);
        lunge->catching();
        EXPECT_TRUE(lunge->isCatching());
        EXPECT_EQ(lunge->getCatchOrigin(), Point(c.from, 100));
        // Three frames' wait, then six frames' move.
        int frames = 0;
        runFrames({unit}, 1 / 60.0f, 120, [&] {
            ++frames;
            return unit->getActionByTag(CRVSpriteFightCatch::kCatchTag) != nullptr;
        });
        EXPECT_NEAR(frames / 60.0f, 9 / 30.0f, 2 / 60.0f);
        EXPECT_NEAR(unit->getPositionX(), c.destination, 0.5f);
        lunge->reset();
        EXPECT_FALSE(lunge->isCatching());
        discard(unit);
        if (target) discard(target);
    }
}

TEST_F(SpriteFightKnockedToAirTest, ASmallVictimIsLaunchedHastenedAndFreedABigOneIsOnlyHit) {
    struct Case {
        int npcSize;
        bool launched;
    } cases[] = {{-1, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        launch(c.npcSize);
        float highest = 100;
        float fastest = 1;
        float turned = 0;
        runFrames({m_pLauncher, m_pVictim}, 1 / 60.0f, 240, [&] {
            highest = std::max(highest, m_pVictim->getPositionY());
            fastest = std::max(fastest, m_pVictim->getActionRateFactor());
            if (m_pVictim->isInAir()) turned = m_pVictim->getRotation();
            return m_pKnock->isFighting() ||
                   m_pVictim->getActionByTag(CRVSpriteFightKnockedToAir::kKnockTag) ||
                   m_pLauncher->getActionByTag(CRVSpriteFightKnockedToAir::kKnockTag);
        });
        EXPECT_FALSE(m_pVictim->seen.empty()) << c.npcSize; // hit either way
        EXPECT_EQ(m_pVictim->was(23), c.launched) << c.npcSize;
        if (c.launched) {
            EXPECT_NEAR(highest, 200, 1) << c.npcSize; // a tile width up
            EXPECT_FLOAT_EQ(fastest, 1.5f) << c.npcSize;
            EXPECT_NEAR(turned, 30, 1e-3f) << c.npcSize;
        } else {
            EXPECT_FLOAT_EQ(highest, 100) << c.npcSize;
        }
        // Freed at the end: its halt stopped, its haste and turn taken back.
        EXPECT_FALSE(m_pVictim->halted) << c.npcSize;
        EXPECT_FLOAT_EQ(m_pVictim->getActionRateFactor(), 1) << c.npcSize;
        EXPECT_NEAR(m_pVictim->getRotation(), 0, 1e-3f) << c.npcSize;
        EXPECT_FALSE(m_pVictim->was(22)) << c.npcSize; // it landed, it did not fall
        EXPECT_EQ(m_pKnock->getLockTarget(), nullptr);
        EXPECT_EQ(m_pKnock->getVictimCount(), 0u);
        EXPECT_FALSE(m_pKnock->isCatching());
        discard(m_pLauncher);
        discard(m_pVictim);
    }
}

TEST_F(SpriteFightKnockedToAirTest, AVictimInTheAirFallsFreeHoweverTheAttackEndsEarly) {
    struct Case {
        const char* end;
        void (*run)(lua_CRVSpriteAI* attacker);
        bool lands; // the attacker's own flight ends on its ground line
    } cases[] = {
        {"interrupt", [](lua_CRVSpriteAI* a) { a->interrupt(); }, true},

        {"death", [](lua_CRVSpriteAI* a) { a->OnDeadBegin(); }, true},
        {"leaving", [](lua_CRVSpriteAI* a) { a->getFightModule()->onExit(); },
         false},                                                  // the map is on no stage
        {"reset", [](lua_CRVSpriteAI* a) { a->reset(); }, false}, // the unit is placed anew
    };
    for (const auto& c : cases) {
        launch(0);
        engine::RefPtr<lua_CRVSpriteAI> keep(m_pLauncher);
        untilAirborne();
        ASSERT_TRUE(m_pVictim->isInAir()) << c.end;
        ASSERT_EQ(m_pKnock->getLockTarget(), m_pVictim);
        ASSERT_FLOAT_EQ(m_pVictim->getActionRateFactor(), 1.5f);
        runFrames({m_pLauncher, m_pVictim}, 1 / 60.0f, 10, [&] { return !m_pLauncher->isInAir(); });
        ASSERT_TRUE(m_pLauncher->isInAir() && m_pVictim->isInAir()) << c.end;
        const float ground = m_pKnock->getCatchOrigin().y;
        c.run(m_pLauncher);
        if (c.lands) {
            EXPECT_FALSE(m_pLauncher->isInAir()) << c.end;
            EXPECT_FLOAT_EQ(m_pLauncher->getPositionY(), ground) << c.end;
        }
        EXPECT_TRUE(m_pVictim->was(22)) << c.end; // Fall
        EXPECT_FALSE(m_pVictim->halted) << c.end;
        EXPECT_FLOAT_EQ(m_pVictim->getActionRateFactor(), 1) << c.end;
        EXPECT_NEAR(m_pVictim->getRotation(), 0, 1e-3f) << c.end;
        EXPECT_EQ(m_pVictim->getActionByTag(CRVSpriteFightKnockedToAir::kKnockTag), nullptr) << c.end;
        EXPECT_EQ(m_pKnock->getLockTarget(), nullptr) << c.end;
        EXPECT_EQ(m_pKnock->getVictimCount(), 0u) << c.end;
        discard(m_pLauncher);
        discard(m_pVictim);
    }
}

TEST_F(SpriteFightKnockedToAirTest, AVictimThatWentBackToThePoolIsNotTouchedButLetGo) {
    launch(0);
    untilAirborne();
    ASSERT_TRUE(m_pVictim->isInAir());
    m_pVictim->takeNewUnitID(); // recycled: another unit now
    const float haste = m_pVictim->getActionRateFactor();
    m_pLauncher->interrupt();
    EXPECT_FALSE(m_pVictim->was(22));
    EXPECT_FLOAT_EQ(m_pVictim->getActionRateFactor(), haste);
    EXPECT_EQ(m_pKnock->getLockTarget(), nullptr);
    EXPECT_EQ(m_pKnock->getVictimCount(), 0u);
    // Its own flight's end, if it still runs, frees nothing either.
    runFrames({m_pLauncher, m_pVictim}, 1 / 60.0f, 120);
    EXPECT_FLOAT_EQ(m_pVictim->getActionRateFactor(), haste);
}

} // namespace
