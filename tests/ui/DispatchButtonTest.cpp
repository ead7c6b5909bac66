// The HUD's dispatch button: its cost, the grey look while unaffordable,
// the dispatch itself with its cooldown and notice, and the press look.
#include "BattleHudFixture.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/ui/lua_CRVDispatch.h"

#include "engine/base/Integer.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ProgressTimer.h"

#include <gtest/gtest.h>

namespace {

// Only the archers have a cooldown time, 2 s. The keys differ from the "Name" values, so a test
// can tell which of the two is handed to the army.
const char* const kLevel = R"({"g":{
    "Chapter":{"LeaderShip":10},
    "archers":{"Name":"archer","CdTimeForBuild":2.0},
    "spears":{"Name":"spearman"}
}})";

// Keeps the tags of the dispatch notices.
class PutListener : public engine::Object {
public:
    // A notice whose object is not an Integer is kept as -1, so it still counts and shows up in a
    // comparison of the tags.
    void onPut(engine::Object* object) {
        auto* tag = dynamic_cast<engine::Integer*>(object);
        tags.push_back(tag ? tag->getValue() : -1);
    }
    std::vector<int> tags;
};

class DispatchButtonTest : public engine::test::BattleHudTest {
protected:
    void SetUp() override {
        BattleHudTest::SetUp();
        startBattle(kLevel);
        m_pListener = new PutListener();
        CRVNotificationCenter::sharedNotificationCenter()->addObserver(
            m_pListener, reinterpret_cast<engine::SEL_CallFuncO>(&PutListener::onPut),
            notification::PutSoldiers, nullptr);
    }
    void TearDown() override {
        // The observer is taken out before the release, so the notification centre has no entry
        // left for a listener that is gone.
        CRVNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_pListener);
        m_pListener->release();
        BattleHudTest::TearDown();
    }
    // A 100 x 60 button at (200, 100) for the soldier item, with its cost
    // and, when asked, a cooldown timer and the two bottoms with an icon.
    lua_CRVDispatch* button(const char* key, const char* cost, bool parts = false) {
        lua_CRVDispatch* made = lua_CRVDispatch::create();
        made->setTag(4);
        made->setStringTag(key);
        made->setContentSize(engine::Size(100, 60));
        made->setAnchorPoint(engine::Point(0, 0));
        made->setPosition(engine::Point(200, 100));
        if (parts) {
            engine::ProgressTimer* cooldown = engine::ProgressTimer::create(engine::Sprite::create());
            cooldown->setStringTag(lua_CRVDispatch::kCooldownTag);
            made->addChild(cooldown);
            // The pressed bottom lies 6 lower than the raised one, 24 against 30. The icon's
            // movement in the press test comes from this difference.
            addPart(made, lua_CRVDispatch::kRaisedBottom, 30);
            addPart(made, lua_CRVDispatch::kPressedBottom, 24);
            engine::Sprite* icon = engine::Sprite::create();
            icon->setPosition(engine::Point(50, 40));
            made->addChild(icon, 1, lua_CRVDispatch::kIconTag);
        }
        made->setLeaderShipForBuild(cost);
        m_pPanel->addChild(made);
        // The button compares its cost with the leadership during a frame, so one frame passes
        // before the test looks at it or taps it.
        run(1 / 60.0f);
        return made;
    }
    static void addPart(engine::Node* parent, const char* tag, float y) {
        engine::Sprite* part = engine::Sprite::create();
        part->setStringTag(tag);
        part->setPosition(engine::Point(50, y));
        parent->addChild(part);
    }

    PutListener* m_pListener = nullptr;
};

TEST_F(DispatchButtonTest, TheCostIsTheTextsNumberAndATextWithoutOneDispatchesNothing) {
    struct Row {
        const char* text;
        int cost;
        bool valid;
    };
    // The cost is the number the text begins with, so "7 men" costs 7. "0" is a valid cost that
    // dispatches for nothing, while a text without a number also reads as 0 but is invalid and
    // takes no touch.
    const Row rows[] = {
        {"3", 3, true}, {"7 men", 7, true}, {"0", 0, true}, {"", 0, false}, {"free", 0, false},
    };
    for (const Row& row : rows) {
        lua_CRVDispatch* made = button("spears", row.text);
        EXPECT_EQ(made->getCost(), row.cost) << row.text;
        EXPECT_EQ(made->isCostValid(), row.valid) << row.text;
        EXPECT_EQ(made->enableTouchForBattle(), row.valid) << row.text;
        const int before = m_pField->getLeaderShip();
        const bool claimed = tap(made, engine::Point(250, 130));
        EXPECT_EQ(claimed, row.valid) << row.text;
        EXPECT_EQ(m_pField->getLeaderShip(), before - (row.valid ? row.cost : 0)) << row.text;
        made->removeFromParent();
        // Tops the leadership up to its limit of 10 again, so each row starts with enough points
        // whatever the row before has spent.
        m_pField->modifyLeaderShip(100);
    }
    // Three rows are valid, the free one included.
    EXPECT_EQ(m_pArmy->supplied.size(), 3u);
}

TEST_F(DispatchButtonTest, LeadershipBelowTheCostGreysTheButtonAndEqualKeepsItTappable) {
    lua_CRVDispatch* made = button("spears", "4");
    // 10 - 6 leaves 4, exactly the cost. The dispatch then takes the leadership to 0, and the next
    // frame greys the button until 4 points are given back.
    m_pField->modifyLeaderShip(-6);
    run(1 / 60.0f);
    EXPECT_FALSE(made->isUnaffordable()) << "4 points for a cost of 4";
    EXPECT_EQ(made->getOpacity(), 255);
    EXPECT_TRUE(tap(made, engine::Point(250, 130)));
    EXPECT_EQ(m_pField->getLeaderShip(), 0);
    run(1 / 60.0f);
    EXPECT_TRUE(made->isUnaffordable());
    EXPECT_EQ(made->getOpacity(), 128);
    EXPECT_FALSE(tap(made, engine::Point(250, 130)));
    m_pField->modifyLeaderShip(4);
    run(1 / 60.0f);
    EXPECT_EQ(made->getOpacity(), 255);
    // Only the first tap reached the army; the one on the grey button was refused.
    EXPECT_EQ(m_pArmy->supplied.size(), 1u);
}

// The army gets the item's "Name" first and its key second, and the notice carries the button's
// tag, 4. The recording army returns null for the soldier, and the dispatch still counts as done.
TEST_F(DispatchButtonTest, ADispatchSuppliesTheArmyAnnouncesItselfAndCoolsDownWhenTheItemSays) {
    lua_CRVDispatch* archers = button("archers", "2", true);
    EXPECT_TRUE(tap(archers, engine::Point(250, 130)));
    ASSERT_EQ(m_pArmy->supplied.size(), 1u);
    EXPECT_EQ(m_pArmy->supplied[0].first, "archer");
    EXPECT_EQ(m_pArmy->supplied[0].second, "archers");
    EXPECT_EQ(m_pListener->tags, std::vector<int>{4});
    EXPECT_TRUE(archers->isCooling());
    EXPECT_FALSE(tap(archers, engine::Point(250, 130))) << "cooling";
    // Just past the archers' 2 s cooldown.
    run(2.1f);
    EXPECT_FALSE(archers->isCooling());
    archers->removeFromParent();

    lua_CRVDispatch* spears = button("spears", "2", true);
    EXPECT_TRUE(tap(spears, engine::Point(250, 130)));
    EXPECT_FALSE(spears->isCooling()) << "no cooldown time";
    EXPECT_TRUE(tap(spears, engine::Point(250, 130)));
    // Three dispatches at 2 points each take 10 down to 4. The tap during the cooldown cost
    // nothing and sent no notice.
    EXPECT_EQ(m_pField->getLeaderShip(), 4);
    EXPECT_EQ(m_pListener->tags.size(), 3u);
}

// The level data has no item "nobody". The button still claims the touch, but the dispatch ends
// before it supplies, spends or announces anything.
TEST_F(DispatchButtonTest, AnUnknownSoldierOrAFullArmyDispatchesNothingAndSpendsNothing) {
    lua_CRVDispatch* made = button("nobody", "2");
    EXPECT_TRUE(tap(made, engine::Point(250, 130))) << "the press itself is taken";
    EXPECT_TRUE(m_pArmy->supplied.empty());
    EXPECT_EQ(m_pField->getLeaderShip(), 10);
    EXPECT_TRUE(m_pListener->tags.empty());
}

// The icon moves by the pressed bottom's height less the raised one's: 40 + (24 - 30) = 34.
// Pressing twice must not add the difference twice, or the release would not bring the icon back
// to 40.
TEST_F(DispatchButtonTest, ThePressSwapsTheBottomsAndMovesTheIconByTheirDifference) {
    lua_CRVDispatch* made = button("spears", "1", true);
    engine::Node* icon = made->getChildByTag(lua_CRVDispatch::kIconTag);
    made->press(true);
    EXPECT_FLOAT_EQ(icon->getPosition().y, 34);
    made->press(true);
    EXPECT_FLOAT_EQ(icon->getPosition().y, 34) << "a second press does not sink it further";
    EXPECT_EQ(static_cast<engine::Sprite*>(icon)->getColor().r, 130);
    made->press(false);
    EXPECT_FLOAT_EQ(icon->getPosition().y, 40);
    EXPECT_EQ(static_cast<engine::Sprite*>(icon)->getColor().r, 255);
}

} // namespace

namespace {

// A battle whose rules limit dispatches to two formation units and whose
// leadership comes back one point every 2 s.
class DispatchLimitTest : public engine::test::BattleHudTest {
protected:
    // The field's own steps (it is not on stage here).
    void step(float seconds) {
        // The small tolerance absorbs the rounding of the summed 0.1 steps. Without it 1.9 s could
        // take a twentieth step, reach 2 s and bring a leadership point back too early.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f)
            m_pField->update(0.1f);
    }
    void SetUp() override {
        BattleHudTest::SetUp();
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(R"({"g":{"Stage":{"nDispatchLimit":2}}})", 2, 2), 1);
        // The hook must exist on "hud" before the field calls it. It writes to the same log that
        // hooks() reads, so a refusal appears there as "limit 2".
        runLua("function hud.showDispatchNumLimit(self, limit) log[#log + 1] = 'limit ' .. limit end");
        m_pField->setCallbackLuaObjectName("hud");
        startBattle(
            R"({"g":{"Chapter":{"LeaderShip":10,"LeaderShipResume":2},"spears":{"Name":"spearman"}}})");
    }
    void TearDown() override {
        // The configuration manager is shared by the tests, so the dispatch limit would stay in
        // force after this one if its set were left loaded.
        CRVSpriteConfigManager::share()->remove(2);
        BattleHudTest::TearDown();
    }
};

// Calls dispatch() directly, without a touch. With one unit in formation the limit of two leaves
// room; with two it is reached and the dispatch is refused.
TEST_F(DispatchLimitTest, AFullArmyRefusesTheDispatchAndTellsTheScripts) {
    lua_CRVDispatch* made = lua_CRVDispatch::create();
    made->setStringTag("spears");
    made->setLeaderShipForBuild("1");
    m_pPanel->addChild(made);
    m_pArmy->formation = 1;
    EXPECT_TRUE(made->dispatch());
    m_pArmy->formation = 2;
    EXPECT_FALSE(made->dispatch());
    EXPECT_EQ(hooks(), "limit 2");
    EXPECT_EQ(m_pField->getLeaderShip(), 9) << "the refused dispatch spends nothing";
}

TEST_F(DispatchLimitTest, LeadershipFloorsAtZeroRefillsAtTheLargestIntAndComesBackOverTime) {
    struct Step {
        int delta;
        int points;
    };
    // Starting from 10: -7 gives 3, -5 stops at 0 and not at -2, and +4 gives 4. Adding the
    // largest int to 4 must reach the limit of 10 without wrapping round to a negative number. The
    // last +5 would make 14 and is cut to 10.
    const Step steps[] = {{-7, 3}, {-5, 0}, {0, 0}, {4, 4}, {2147483647, 10}, {-1, 9}, {5, 10}};
    for (const Step& step : steps)
        EXPECT_EQ(m_pField->modifyLeaderShip(step.delta), step.points) << step.delta;
    // From 7 points, 1.9 s is just short of the 2 s resume time and 2.1 s is just past it.
    m_pField->modifyLeaderShip(-3);
    step(1.9f);
    EXPECT_EQ(m_pField->getLeaderShip(), 7);
    step(0.2f);
    EXPECT_EQ(m_pField->getLeaderShip(), 8) << "one point after the resume time";
    m_pField->modifyLeaderShip(2147483647);
    // Long enough for two more points, had the stock not been full.
    step(4.1f);
    EXPECT_EQ(m_pField->getLeaderShip(), 10) << "a full stock does not regenerate";
}

} // namespace
