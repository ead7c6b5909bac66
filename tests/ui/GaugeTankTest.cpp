// The timing gauge: its markers from the scene layout, cursors on the red
// and blue lines, the two runs and the combo count.
#include "UiFixture.h"

#include "src/ui/CRVGaugeCursor.h"
#include "src/ui/lua_RVGaugeTank.h"

#include "engine/director/Scheduler.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"

namespace {

class GaugeTankTest : public UiFixture {
protected:
    // A gauge 300 wide: the red marker on y 10, the blue on y 30, the combo
    // marker at x 200 and the combo zone from x 220 to 260.
    void SetUp() override {
        Lunar<lua_RVGaugeTank>::Register_noGc(L);
        run("gauge = RVGaugeTank()");
        lua_getglobal(L, "gauge");
        gauge = dynamic_cast<lua_RVGaugeTank*>(getLunarEngineObject(L, -1));
        lua_pop(L, 1);
        ASSERT_NE(gauge, nullptr);
        gauge->retain();
        gauge->setContentSize(engine::Size(300, 40));
        red = marker("red_pos", 8, engine::Point(0, 10));
        blue = marker("blue_pos", 12, engine::Point(0, 30));
        marker("com_pos", 2, engine::Point(200, 20));
        engine::Sprite* zone = marker("combo_tank", 40, engine::Point(240, 20));
        zone->setAnchorPoint(engine::Point(0.5f, 0.5f));
        gauge->onEnter();
    }
    void TearDown() override {
        gauge->onExit();
        gauge->release();
    }
    engine::Sprite* marker(const char* tag, float width, const engine::Point& at) {
        engine::Texture2D* texture = engine::Texture2D::qelCreate(engine::Size(width, 6));
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setStringTag(tag);
        sprite->setPosition(at);
        gauge->addChild(sprite);
        return sprite;
    }
    static void frames(float seconds, float dt = 1 / 60.0f) {
        engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            scheduler->update(dt);
    }

    lua_RVGaugeTank* gauge = nullptr;
    engine::Sprite* red = nullptr;
    engine::Sprite* blue = nullptr;
};

TEST_F(GaugeTankTest, ACursorShowsItsColoursFrameOnItsTypesLine) {
    const struct {
        const char* colour;
        int type;
        float width, y;
    } cases[] = {
        {"red", 0, 8, 10},
        {"blue", 0, 12, 10}, // the blue frame on the red line
        {"blue", 1, 12, 30},
        {"green", 1, 12, 30}, // any name but "red" is blue
    };
    for (const auto& c : cases) {
        CRVGaugeCursor* cursor = gauge->addCursor(c.colour, c.type);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->getParent(), gauge);
        EXPECT_EQ(cursor->getContentSize().width, c.width) << c.colour << " " << c.type;
        EXPECT_EQ(cursor->getPosition(), engine::Point(0, c.y)) << c.colour << " " << c.type;
    }
    // A wrong type is made but stays where it was created.
    CRVGaugeCursor* wrong = gauge->addCursor("red", 5);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->getPosition(), engine::Point(0, 0));
}

TEST_F(GaugeTankTest, TheComboZoneIsOpenAtItsLeftEdge) {
    gauge->initTank();
    EXPECT_EQ(gauge->getComPos(), engine::Point(200, 20));
    const struct {
        float x;
        bool at;
    } cases[] = {{220, false}, {220.5f, true}, {259.5f, true}, {260, false}, {100, false}};
    for (const auto& c : cases)
        EXPECT_EQ(gauge->isAtCombo(engine::Point(c.x, 0)), c.at) << c.x;
}

// 1 s to the combo marker, 0.5 s on to the right end; combo checks only in
// the second run, a miss resets the count.
TEST_F(GaugeTankTest, ACursorRunsToTheComboMarkerAndOnToTheEnd) {
    CRVGaugeCursor* cursor = gauge->addCursor("red", 0);
    cursor->setGaugeTime(1, 0.5f);
    cursor->runComGauge();
    EXPECT_FALSE(cursor->isReady());
    frames(0.5f);
    EXPECT_NEAR(cursor->getPosition().x, 100, 4);
    EXPECT_FALSE(cursor->checkCombo()) << "not in the act phase yet";
    EXPECT_EQ(cursor->getComboCount(), 0);
    frames(0.55f);
    EXPECT_TRUE(cursor->isInActPhase());
    EXPECT_FALSE(cursor->isActEnded());
    // 200 + 100 px/0.5 s: inside the zone from about 0.1 s to 0.3 s.
    frames(0.15f);
    EXPECT_TRUE(cursor->checkCombo()) << cursor->getPosition().x;
    frames(0.05f);
    EXPECT_TRUE(cursor->checkCombo()) << cursor->getPosition().x;
    EXPECT_EQ(cursor->getComboCount(), 2);
    frames(0.2f);
    EXPECT_FALSE(cursor->checkCombo()) << cursor->getPosition().x;
    EXPECT_EQ(cursor->getComboCount(), 0);
    frames(0.2f);
    EXPECT_TRUE(cursor->isActEnded());
    EXPECT_FLOAT_EQ(cursor->getPosition().x, 300);
    EXPECT_FLOAT_EQ(cursor->getPosition().y, 10);
}

TEST_F(GaugeTankTest, ARerunPulsesAndStartsFromTheLeftEnd) {
    CRVGaugeCursor* cursor = gauge->addCursor("red", 0);
    cursor->setGaugeTime(1, 0.5f);
    cursor->runComGauge();
    frames(1.2f);
    ASSERT_TRUE(cursor->isInActPhase());
    cursor->reRunComGauge();
    EXPECT_FALSE(cursor->isInActPhase());
    frames(0.2f);
    EXPECT_NEAR(cursor->getScale(), 1.3f, 0.05f);
    const float held = cursor->getPosition().x;
    frames(0.21f);
    EXPECT_NEAR(cursor->getScale(), 1.0f, 0.05f);
    EXPECT_LT(cursor->getPosition().x, held) << "the new run starts at the left end";
    EXPECT_FALSE(cursor->isReady());
    cursor->trash();
    const float stopped = cursor->getPosition().x;
    frames(0.3f);
    EXPECT_FALSE(cursor->isVisible());
    EXPECT_EQ(cursor->getPosition().x, stopped);
}

TEST_F(GaugeTankTest, PauseHoldsEveryCursor) {
    CRVGaugeCursor* cursor = gauge->addCursor("blue", 1);
    cursor->setGaugeTime(1, 1);
    cursor->runComGauge();
    frames(0.2f);
    gauge->onPause(true);
    const float held = cursor->getPosition().x;
    frames(0.5f);
    EXPECT_EQ(cursor->getPosition().x, held);
    gauge->onPause(false);
    frames(0.2f);
    EXPECT_GT(cursor->getPosition().x, held);
}

} // namespace
