// The bouncing projectiles on a map of 100 x 50 pixel tiles: the hops of a
// bounce (0.618 of the distance, then 0.618 of the hop before), a single
// hop to a near aim, the skipping hops and their count, and the ballistic
// bounce that ends at its least upward speed.
#include "MotionTestSupport.h"

#include "src/battle/skills/CRVSpriteFightBounce.h"
#include "src/battle/skills/CRVSpriteFightBounceLow.h"
#include "src/battle/skills/CRVSpriteFightBouncePhysics.h"
#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Point;

const char* const kUnits = R"({"g":{
    "stone3":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"bounce3","nType":4},
    "stone1":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"bounce1","nType":4},
    "skipper":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"bounce_low","nType":4},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "ball":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"bounce_physics","nType":4},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "bounce3":{"sClass":"CRVSpriteFightBounce","fAttackDistance":2.0,"nBounceTimes":3,"fLiveTime":1.0},
    "bounce1":{"sClass":"CRVSpriteFightBounce","fAttackDistance":2.0,"nBounceTimes":1,"fLiveTime":1.0},
    "bounce_low":{"sClass":"CRVSpriteFightBounceLow","ptBounceSpan":"{1,0.5}","fLiveTime":0.5},
    "flat":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"bounce_flat","nType":4},
    "bounce_flat":{"sClass":"CRVSpriteFightBounceLow","fLiveTime":0.5},
    "bounce_physics":{"sClass":"CRVSpriteFightBouncePhysics","ptSpeed":"{1,4}","fGravityAcceleration":10.0}
}})";

// A unit that writes down every place it is put.
class TrackedUnit : public lua_CRVSpriteAI {
public:
    using lua_CRVSpriteAI::setPosition;
    void setPosition(const Point& position) override {
        lua_CRVSpriteAI::setPosition(position);
        path.push_back(position);
    }
    std::vector<Point> path;
};

class SpriteFightBounceTest : public engine::test::MotionBattleTest {
protected:
    void SetUp() override {
        MotionBattleTest::SetUp();
        loadUnits(kUnits);
    }
    template <class T> static T* attackOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<T*>(unit->getFightModule());
    }
    // Where the host stood at the ends of its hops: the lowest places of
    // its path (it lands on half its box's height, which its tumble
    // changes) before the end took it to the map's origin.
    static std::vector<float> landings(TrackedUnit* unit, CRVSpriteFightBounce* bounce) {
        unit->path.clear();
        runFrames({unit}, 1 / 240.0f, 2400, [&] { return bounce->isBouncing(); });
        std::vector<Point> path = unit->path;
        while (!path.empty() && path.back() == Point(0, 0))
            path.pop_back();
        std::vector<float> xs;
        for (std::size_t i = 1; i < path.size(); ++i)
            if (path[i].y < path[i - 1].y && (i + 1 == path.size() || path[i + 1].y >= path[i].y))
                xs.push_back(path[i].x);
        return xs;
    }
};

TEST_F(SpriteFightBounceTest, EveryHopCoversTheGoldenShareOfTheHopBefore) {
    struct Case {
        const char* unit;
        float aimX;
        std::vector<float> shares; // of the attack distance, 2 tiles
        int opacity;               // at the end: the fade runs from 0.618 s to 1 s
    } cases[] = {
        {"stone3", 2500, {0.618f, 0.618f * 0.618f, 0.618f * 0.618f * 0.618f}, 0},
        {"stone1", 2500, {0.618f}, 255},
        {"stone3", -1500, {-0.618f, -0.618f * 0.618f, -0.618f * 0.618f * 0.618f}, 0},
    };
    for (const Case& c : cases) {
        auto* unit = placeAs<TrackedUnit>(c.unit, 500, 20, 1);
        auto* bounce = attackOf<CRVSpriteFightBounce>(unit);
        ASSERT_NE(bounce, nullptr) << c.unit;
        unit->setScale(0.5f);
        bounce->setNewTargetPos(Point(c.aimX, 0));
        bounce->onBouncing();
        EXPECT_TRUE(bounce->isBouncing());
        const std::vector<float> xs = landings(unit, bounce);
        ASSERT_EQ(xs.size(), c.shares.size()) << c.unit;
        float x = 500;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            x += c.shares[i] * 200;
            EXPECT_NEAR(xs[i], x, 0.05f) << c.unit << " hop " << i;
        }
        // The end put it at the map's origin with its scale.
        EXPECT_FALSE(bounce->isBouncing());
        EXPECT_EQ(unit->getPosition(), Point(0, 0));
        EXPECT_FLOAT_EQ(unit->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(unit->getScaleY(), 0.5f);
        EXPECT_EQ(unit->getOpacity(), c.opacity) << c.unit;
        unit->removeFromParentAndCleanup(true);
    }
}

TEST_F(SpriteFightBounceTest, AnAimWithinTheFirstHopIsReachedByOneHopWithoutFading) {
    for (uint32_t seed : {7u, 1234u, 99999u}) {
        lua_CRVSpriteAI* unit = place("stone3", 500, 40, 1);
        auto* bounce = attackOf<CRVSpriteFightBounce>(unit);
        bounce->setNewTargetPos(Point(550, 0)); // half a tile away
        RVBattleRandom::shared()->setSeed(seed);
        uint32_t copy = seed;
        const float jitter = 100 * ((engine::test::nextBattleRandom(copy) % 21) * 0.05f - 0.5f);
        bounce->onBouncing();
        float lastX = 0;
        bool faded = false;
        runFrames({unit}, 1 / 240.0f, 1200, [&] {
            faded = faded || unit->getOpacity() < 255;
            if (!bounce->isBouncing()) return false;
            lastX = unit->getPositionX();
            return true;
        });
        EXPECT_FALSE(bounce->isBouncing()) << seed;
        EXPECT_EQ(bounce->getBounces(), 0) << seed;
        EXPECT_NEAR(lastX, 550 + jitter, 0.05f) << seed; // to the aim, on the ground
        EXPECT_FALSE(faded) << seed;
        unit->removeFromParentAndCleanup(true);
    }
}

TEST_F(SpriteFightBounceTest, SkippingHopsCoverTheHostsReachWithASpanDrawnPerThrow) {
    for (uint32_t seed : {3u, 4242u, 77777u}) {
        lua_CRVSpriteAI* unit = place("skipper", 500, 40, -1);
        unit->setMaxAttackDistance(350);
        auto* low = attackOf<CRVSpriteFightBounceLow>(unit);
        ASSERT_NE(low, nullptr);
        RVBattleRandom::shared()->setSeed(seed);
        uint32_t copy = seed;
        const float height = (0.5f + (engine::test::nextBattleRandom(copy) % 6) * 0.02f - 0.05f) * 50;
        const float g = (engine::test::nextBattleRandom(copy) % 9) * 0.05f - 0.3f;
        const float width = (g + 1) * 100; // facing left: the span goes left
        low->onBouncing();
        EXPECT_NEAR(low->getSpan().x, -width, 1e-3f) << seed;
        EXPECT_NEAR(low->getSpan().y, height, 1e-3f) << seed;
        EXPECT_EQ(low->getHops(), static_cast<int>(std::ceil(350 / width))) << seed;
        EXPECT_NEAR(low->getHopTime(), 0.5f + g / 10, 1e-5f) << seed;
        // The throw ends after t x reach / span, faded.
        const float total = (0.5f + g / 10) * 350 / width;
        int frames = 0;
        runFrames({unit}, 1 / 100.0f, 1000, [&] {
            ++frames;
            return low->isBouncing();
        });
        EXPECT_NEAR(frames / 100.0f, total, 0.03f) << seed;
        EXPECT_EQ(unit->getPosition(), Point(0, 0));
        unit->removeFromParentAndCleanup(true);
    }
}

// The gate of the bounce's tree: a target seen stops nothing and becomes
// the main target; seeing none ends the fight only once the bounce is over.
TEST_F(SpriteFightBounceTest, TheEyeLetsTheHitGoAndNoTargetEndsTheFightOnceTheBounceIsOver) {
    struct Case {
        bool target, bouncing;
        bool hits, fighting;
    } cases[] = {
        {true, true, true, true},
        {true, false, true, true},
        {false, true, false, true},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = place("stone3", 500, 100, 1);
        auto* bounce = attackOf<CRVSpriteFightBounce>(unit);
        auto* dummy = c.target ? placeAs<engine::test::TargetDummy>("dummy", 520, 100, -1) : nullptr;
        if (c.bouncing) bounce->onBouncing();
        bounce->setFighting(true);
        EXPECT_EQ(bounce->enableFight(), c.hits) << c.target << c.bouncing;
        EXPECT_EQ(bounce->isFighting(), c.fighting) << c.target << c.bouncing;
        EXPECT_EQ(bounce->getTargetList() && bounce->getTargetList()->get(0) == dummy, c.target);
        bounce->reset();
        unit->setHP(0);
        unit->removeFromParentAndCleanup(true);
        if (dummy) {
            dummy->setHP(0);
            dummy->removeFromParentAndCleanup(true);
        }
    }
}

// Without a configured span the drawn width may come out 0: the throw is
// one hop then, not a division by zero.
TEST_F(SpriteFightBounceTest, ASkipOfNoWidthIsOneHop) {
    uint32_t seed = 0;
    for (uint32_t s = 1; s < 1000; ++s) {
        uint32_t copy = s;
        engine::test::nextBattleRandom(copy);
        if (engine::test::nextBattleRandom(copy) % 9 == 6) { // g = 0
            seed = s;
            break;
        }
    }
    ASSERT_NE(seed, 0u);
    lua_CRVSpriteAI* unit = place("flat", 500, 40, 1);
    unit->setMaxAttackDistance(350);
    auto* low = attackOf<CRVSpriteFightBounceLow>(unit);
    RVBattleRandom::shared()->setSeed(seed);
    low->onBouncing();
    EXPECT_FLOAT_EQ(low->getSpan().x, 0);
    EXPECT_EQ(low->getHops(), 1);
    runFrames({unit}, 1 / 100.0f, 200, [&] { return low->isBouncing(); });
    EXPECT_FALSE(low->isBouncing());
}

TEST_F(SpriteFightBounceTest, TheBallisticBounceEndsAtTheFirstBounceLeftWithTooLittleUpwardSpeed) {
    struct Case {
        float coefficient, least; // least upward speed, tiles per second
        int bounces;
    } cases[] = {
        {0.5f, 1.5f, 2},   // 200 px/s up: about 108, then 62 (below 75)
        {0.5f, 2.4f, 1},   // 108 is below 120 already
        {0.618f, 1.0f, 4}, // 134, 92, 66, then 46 (below 50)
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = place("ball", 500, 0.02f, 1);
        unit->turnDirection(1);
        auto* ball = attackOf<CRVSpriteFightBouncePhysics>(unit);
        ASSERT_NE(ball, nullptr);
        // The coefficient is configuration only: the test's item has none,
        // so the case's value goes in through a fresh item.
        CRVSpriteConfigItem* item = ball->getConfigItem();
        item->setData("fBounceCoefficient", &c.coefficient, kConfigFloat);
        ball->setConfig(item);
        ball->setMinYSpeed(c.least);
        ball->updateBouncing();
        EXPECT_FLOAT_EQ(ball->getVelocity().x, 100);
        EXPECT_FLOAT_EQ(ball->getVelocity().y, 200);
        std::vector<float> ups;
        float before = ball->getVelocity().y;
        runFrames({unit}, 1 / 60.0f, 2000, [&] {
            const float now = ball->getVelocity().y;
            if (before < 0 && now > 0) ups.push_back(now);
            before = now;
            return ball->isBouncing();
        });
        EXPECT_FALSE(ball->isBouncing());
        ASSERT_EQ(static_cast<int>(ups.size()), c.bounces) << c.coefficient << " " << c.least;
        for (std::size_t i = 0; i + 1 < ups.size(); ++i)
            EXPECT_GT(ups[i], c.least * 50) << i;
        EXPECT_LE(ups.back(), c.least * 50);
        unit->removeFromParentAndCleanup(true);
    }
}

} // namespace
