// The assassin locking the enemies near it on itself and letting go those
// that left; its wake flashing behind the target, striking it and flashing
// back.
#include "TroopTestSupport.h"

#include "src/battle/skills/CRVSpriteFightAssasin.h"
#include "src/battle/skills/CRVSpriteFightAssasinWake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::Point;
using engine::test::TargetDummy;

// Locking is driven by calling update() and reset() by hand and is checked from both ends: the
// enemy's own target list has to hold the assassin, and the assassin's module has to know the
// enemy. The flash is driven by frames through the fight's tree, with position, facing and air
// state watched along the way, since the stay behind the target is already over when the wake
// ends. Distances in the table are in tiles, 100 pixels wide on this map.
const char* const kUnits = R"({"g":{
    "assassin":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_hatred","nType":1},
    "shadow":{"sCustomArm":"troop","sEye":"eye_wide","sFight":"fight_flash","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "eye_wide":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{4,2}","nUnFitGrid":3},
    "fight_hatred":{"sClass":"CRVSpriteFightAssasin","fHatredDistance":2.0},
    "fight_flash":{"sClass":"CRVSpriteFightAssasinWake","fFlashTime":0.05,"fAttackFrameWake":4.0}
}})";

class AssasinTest : public engine::test::TroopBattleTest {
protected:
    void SetUp() override {
        TroopBattleTest::SetUp();
        loadUnits(kUnits);
    }
    // Reads the enemy's list, not the assassin's, because a lock means that the enemy is made to
    // aim at it. A unit without a list counts as not aiming.
    static bool targets(lua_CRVSpriteAI* unit, lua_CRVSpriteAI* assassin) {
        CRVSpriteTargetList* list = unit->getTargetSprite();
        return list && list->containsSprite(assassin);
    }
};

TEST_F(AssasinTest, EnemiesWithinItsHatredDistanceAreLockedOnItUntilTheyLeave) {
    lua_CRVSpriteAI* assassin = unitAt("assassin", 500, 1);
    auto* hatred = attackOf<CRVSpriteFightAssasin>(assassin);
    ASSERT_NE(hatred, nullptr);
    EXPECT_FLOAT_EQ(hatred->getHatredDistance(), 2);
    // Two tiles around 500 reach from 300 to 700, and it is the boxes that are compared, not the
    // positions. The friend at 560 and the dead unit at 600 are well inside, so side and health
    // alone keep them out.
    struct Case {
        float x;
        int side;
        int hp;
        bool locked;
    } cases[] = {
        {650, -1, 10, true},  // 1.5 tiles ahead
        {380, -1, 10, true},  // behind it
        {800, -1, 10, false}, // its box begins beyond two tiles
        {560, 1, 10, false},  // a friend
        {600, -1, 0, false},  // dead
    };
    std::vector<TargetDummy*> units;
    for (const Case& c : cases) {
        units.push_back(unitAt<TargetDummy>("dummy", c.x, c.side));
        units.back()->setHP(c.hp);
    }
    hatred->update(1 / 60.0f);
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(targets(units[i], assassin), cases[i].locked) << cases[i].x;
        EXPECT_EQ(hatred->isLocked(units[i]), cases[i].locked) << cases[i].x;
    }
    EXPECT_EQ(hatred->getHatredCount(), 2u);
    // One walks away; the other stays locked.
    units[0]->setPosition(Point(1200, 100));
    // Moving a unit changes no lock by itself; the update finds who has left and takes the
    // assassin off that unit's list.
    hatred->update(1 / 60.0f);
    EXPECT_FALSE(targets(units[0], assassin));
    EXPECT_TRUE(targets(units[1], assassin));
    EXPECT_EQ(hatred->getHatredCount(), 1u);
    // The last one leaves: the box is empty.
    units[1]->setPosition(Point(1300, 100));
    hatred->update(1 / 60.0f);
    EXPECT_FALSE(targets(units[1], assassin));
    EXPECT_EQ(hatred->getHatredCount(), 0u);
}

TEST_F(AssasinTest, ADeadOrWakingAssassinLetsItsLockedEnemiesGoWhenReset) {
    // The last row shows that reset() alone frees nobody: an assassin that is alive and not waking
    // keeps its enemy locked.
    struct Case {
        int hp;
        int wakeState;
        bool released;
    } cases[] = {{0, 0, true}, {10, 2, true}, {10, 0, false}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* assassin = unitAt("assassin", 500, 1);
        auto* enemy = unitAt<TargetDummy>("dummy", 600, -1);
        auto* hatred = attackOf<CRVSpriteFightAssasin>(assassin);
        // The lock is taken while the assassin is alive and not yet waking; health and wake state
        // change afterwards, so the reset has a lock to decide about.
        hatred->update(1 / 60.0f);
        ASSERT_TRUE(targets(enemy, assassin));
        assassin->setHP(c.hp);
        assassin->setWakeState(c.wakeState);
        hatred->update(1 / 60.0f); // a dead assassin looks no more
        hatred->reset();
        EXPECT_EQ(targets(enemy, assassin), !c.released) << c.hp << " " << c.wakeState;
        EXPECT_EQ(hatred->getHatredCount(), c.released ? 0u : 1u);
        // In the last case the lock outlives the reset, so it is cleared before both units are
        // discarded.
        hatred->clearHatredTargets(true);
        discard(assassin);
        discard(enemy);
    }
}

TEST_F(AssasinTest, TheWakeFlashesBehindTheTargetStrikesItAndFlashesBack) {
    struct Case {
        int targetSide; // the side the target faces
        float targetX;
    } cases[] = {{-1, 700}, {1, 700}};
    for (const Case& c : cases) {
        auto* target = unitAt<TargetDummy>("dummy", c.targetX, c.targetSide);
        // The third argument of unitAt sets side and facing together. This keeps the target an
        // enemy even in the case where it faces right, as the assassin does.
        target->setOffensive(-1);
        lua_CRVSpriteAI* assassin = unitAt("shadow", 400, 1);
        assassin->setWakeState(2);
        auto* wake = attackOf<CRVSpriteFightAssasinWake>(assassin);
        ASSERT_NE(wake, nullptr);
        const engine::Rect box = target->getCollisionAABB(0);
        const float half = assassin->getCollisionAABB(0).size.width / 2;
        // The place where the assassin's box touches the target's back. With a box from 660 to 740
        // and a half width of 40, say, that is 780 behind a target facing left and 620 behind one
        // facing right.
        const float behind = c.targetSide == 1 ? box.origin.x - half : box.origin.x + box.size.width + half;
        ASSERT_TRUE(assassin->fight());
        assassin->enableFightBehaviorTree(true);
        bool reached = false;
        bool facedAsTarget = false;
        bool hidden = false;
        // The visit is short, so the flags collect what held in some frame. The small step of
        // 1/120 second gives the callback frames in which the assassin stands exactly behind the
        // target.
        runFrames({assassin}, 1 / 120.0f, 600, [&] {
            if (std::fabs(assassin->getPositionX() - behind) < 0.01f) {
                reached = true;
                // A target facing left is the telling case, since the assassin starts out facing
                // right and has to turn round.
                facedAsTarget = facedAsTarget || assassin->isFaceToDirection(c.targetSide);
                EXPECT_EQ(wake->getLockTarget(), target);
            }
            hidden = hidden || assassin->isInAir();
            return wake->isFighting();
        });
        EXPECT_FALSE(wake->isFighting()) << c.targetSide;
        EXPECT_TRUE(reached) << c.targetSide;
        EXPECT_TRUE(facedAsTarget) << c.targetSide;
        EXPECT_TRUE(hidden);
        // One blow for the whole wake: neither the flash out nor the flash back strikes.
        EXPECT_EQ(target->seen.size(), 1u) << c.targetSide;
        EXPECT_FLOAT_EQ(assassin->getPositionX(), 400);
        EXPECT_TRUE(assassin->isFaceToDirection(1));
        EXPECT_FALSE(assassin->isInAir());
        EXPECT_EQ(wake->getLockTarget(), nullptr);
        discard(assassin);
        discard(target);
    }
}

TEST_F(AssasinTest, AWakeWithoutTargetStrikesWhereItStandsAndAResetClearsItsFlags) {
    lua_CRVSpriteAI* assassin = unitAt("shadow", 400, 1);
    assassin->setWakeState(2);
    auto* wake = attackOf<CRVSpriteFightAssasinWake>(assassin);
    ASSERT_TRUE(assassin->fight()); // a waking role attacks without a target
    assassin->enableFightBehaviorTree(true);
    // Twelve frames are a tenth of a second, which stops the run in the middle of the flash, so
    // the reset has flags and an air state to clear.
    runFrames({assassin}, 1 / 120.0f, 12);
    EXPECT_TRUE(wake->isFlashing());
    EXPECT_TRUE(assassin->isInAir());
    wake->reset();
    EXPECT_FALSE(wake->isFlashing());
    EXPECT_FALSE(wake->isPlayingFlashAction());
    EXPECT_FALSE(assassin->isInAir());
    EXPECT_FLOAT_EQ(assassin->getPositionX(), 400);
}

} // namespace
