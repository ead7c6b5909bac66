// Drops as nodes on the battle map: the throw with its landing offset, the
// coins' armatures, collection by a unit walking over, a tap or a notice,
// the flight into the equipment bar and its counters, and a dying role's
// drops.
#include "BattleHudFixture.h"
#include "TextKeepingLabel.h"

#include "src/battle/army/CRVGoldLabel.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/ui/CRVDropThing.h"
#include "src/ui/UiDropMaker.h"
#include "src/ui/lua_CRVDispatch.h"

#include "engine/label/LabelProtocol.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <gtest/gtest.h>

namespace {

// The soldier and the coin cartoon name the same armature, "unit", and this file writes no
// armature of its own. The tests place units under the key "soldier", so renaming a key here means
// changing the tests as well.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","sEye":"eye_plain","nType":1},
    "eye_plain":{"nType":2,"nTypeMask":3,"nLayerMask":1},
    "MoneyCartoon_JinBi":{"sCustomArm":"unit","nType":8}
}})";

const char* const kLevel = R"({"g":{"Chapter":{"LeaderShip":10}}})";

// Resource type and group key are the same for all prizes made here; the first test reads "1-1-1"
// back as GroupId. Currency 1 is counted as gold, while 2 and 3 stand for the other prizes.
CRVDropProperty prize(int currency, int amount, const char* id) {
    CRVDropProperty drop;
    drop.CurrencyType = currency;
    drop.PrizeResCount = amount;
    drop.PrizeResType = 3;
    drop.dropId = id;
    drop.groupKey = "1-1-1";
    return drop;
}

class DropThingTest : public engine::test::BattleHudTest {
protected:
    void SetUp() override {
        BattleHudTest::SetUp();
        loadUnits(kUnits);
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::sharedSpriteFrameCache();
        // Frames without a texture are enough, as the drops look them up by name and no test here
        // reads pixels.
        for (const char* name : {"ui_zhibi.png", "ui_jinbi.png"})
            frames->addSpriteFrame(engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 20, 20)), name);
        startBattle(kLevel);
        m_pScene->addChild(m_pMap);
        // The landing test seeds its own generator with the same 4242 to predict the throw, so
        // both numbers must change together. A draw added between this line and the throw would
        // shift the prediction.
        RVBattleRandom::shared()->setSeed(4242);
        // The shared totals would otherwise carry over from an earlier test, and the tests compare
        // absolute values such as 4 and 1500.
        CRVDropShared::purge();
    }
    void TearDown() override {
        // The gold label and the drop state are shared across tests, so they are dropped here,
        // before the base class takes the battle down.
        CRVGoldLabel::purge();
        CRVDropShared::purge();
        engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
        BattleHudTest::TearDown();
    }
    // The scripts' equipment bar: icons 1 (other) and 2 (gold) at
    // (100, 300) and (200, 300), the other total (3) and the gold number (4).
    void publishEquipBar() {
        // The panel holds the bar in the node tree, and the Lua global is how a drop finds it.
        // lua_setglobal pops what pushMeToLua left on the stack. Until this has run m_pBar is
        // null, so text() must not be called earlier.
        m_pBar = lua_CRVDispatch::create();
        m_pPanel->addChild(m_pBar);
        for (int tag : {1, 2}) {
            engine::Node* icon = engine::Node::create();
            icon->setPosition(engine::Point(100.0f * tag, 300));
            m_pBar->addChild(icon, 0, tag);
        }
        // These labels keep the string they were given, which lets text() read the counters back.
        for (int tag : {3, 4})
            m_pBar->addChild(engine::test::TextKeepingLabel::create(), 0, tag);
        m_pBar->pushMeToLua(L);
        lua_setglobal(L, CRVDropThing::kEquipBarGlobal);
    }
    // Throws a drop from height 100 in the map's coordinates. It is placed and added to the map
    // before drop() is called, because the landing place is worked out from where it starts. The
    // 0.15 s is the delay before it shows.
    CRVDropThing* thrown(const char* frame, const CRVDropProperty& drop, float x) {
        CRVDropThing* thing = CRVDropThing::createWithSpriteFrameName(frame, drop);
        EXPECT_NE(thing, nullptr);
        thing->setPosition(engine::Point(x, 100));
        m_pMap->addChild(thing, UiDropMaker::kDropZOrder);
        thing->drop(0.15f);
        return thing;
    }
    // The cast is unchecked, so it holds for tags 3 and 4 only; tags 1 and 2 are plain nodes.
    std::string text(int tag) {
        return static_cast<engine::test::TextKeepingLabel*>(m_pBar->getChildByTag(tag))->getString();
    }

    lua_CRVDispatch* m_pBar = nullptr;
};

TEST_F(DropThingTest, ADropJumpsToOneOfElevenPlacesLandsAndTellsTheScripts) {
    runLua("function hud.onDrop(self, t) log[#log + 1] = t.DropId .. ' ' .. t.PrizeResCount .. ' ' .. "
           "t.GroupId end");
    m_pField->setCallbackLuaObjectName("hud");
    // The callback is passed as a method name on the Lua stack and belongs to the object named
    // just before. The stack is then cleared by hand, since this is a direct C++ call and no
    // script call tidies up after it.
    lua_pushstring(L, "onDrop");
    m_pField->setDropCallBack(L);
    lua_settop(L, 0);
    // A second generator with the fixture's seed yields the same first number as the shared one,
    // which gives the expected offset without repeating the choice among the places.
    RVBattleRandom reference;
    reference.setSeed(4242);
    const float offset = CRVDropShared::landingOffsetInTiles(reference.BF_rand());

    CRVDropThing* thing = thrown("ui_zhibi.png", prize(3, 4, "prize_a"), 500);
    // The script hears of the drop from within drop(), before any time has passed.
    EXPECT_EQ(hooks(), "prize_a 4 1-1-1");
    // 0.1 s is short of the 0.15 s delay; the next run brings the total to 0.8 s, enough for the
    // delay and the whole jump.
    run(0.1f);
    EXPECT_FALSE(thing->isVisible()) << "still waiting out its delay";
    EXPECT_FALSE(thing->isLanded());
    run(0.7f);
    EXPECT_TRUE(thing->isVisible());
    EXPECT_TRUE(thing->isLanded());
    // Only x depends on the draw: an offset of 2 tiles, for example, would land at 500 + 2 * 100 =
    // 700. The expected height is 5 for any draw.
    EXPECT_NEAR(thing->getPositionX(), 500 + 100 * offset, 1e-3) << "tiles of 100 x 50";
    EXPECT_NEAR(thing->getPositionY(), -5 + 10, 1e-3);
    EXPECT_EQ(thing->getMoneyArmature(), nullptr) << "not a coin";
}

TEST_F(DropThingTest, AUnitWalkingOverCollectsItAndItFliesWhitenedIntoItsIcon) {
    publishEquipBar();
    CRVDropThing* thing = thrown("ui_zhibi.png", prize(3, 4, "prize_a"), 500);
    // The drop leaves its last parent at the end of the flight, and its scale is still read after
    // that, so the test holds a reference of its own.
    thing->retain();
    run(0.8f);
    ASSERT_TRUE(thing->isLanded());
    EXPECT_FALSE(thing->isCollected());
    // Both units stand at the same spot, 20 below the drop, so the side (-1 enemy, 1 own) is all
    // that differs between the two checks. One frame is enough for the drop to notice a unit.
    place("soldier", thing->getPositionX(), thing->getPositionY() - 20, -1);
    run(1 / 60.0f);
    EXPECT_FALSE(thing->isCollected()) << "an enemy does not collect it";
    place("soldier", thing->getPositionX(), thing->getPositionY() - 20, 1);
    run(1 / 60.0f);
    EXPECT_TRUE(thing->isCollected());
    // Collecting ends the landed state, and the counter already shows the 4 before the flight is
    // over.
    EXPECT_FALSE(thing->isLanded());
    EXPECT_EQ(text(3), "4");
    // The flight is sampled in three stages counted from the collection: whitening at about 0.08
    // s, under the icon at about 0.23 s, and removed by about 0.63 s.
    run(0.08f);
    EXPECT_GT(thing->getWhitened(), 0.3f);
    run(0.15f);
    EXPECT_EQ(thing->getParent(), m_pBar->getChildByTag(1)) << "moved into its icon";
    run(0.4f);
    EXPECT_EQ(thing->getParent(), nullptr) << "gone once it arrived";
    EXPECT_FLOAT_EQ(thing->getScaleX(), 0.5f);
    thing->release();
}

TEST_F(DropThingTest, TappedCoinsPlayTheirArmatureAndAddUpOnTheGoldCounter) {
    publishEquipBar();
    CRVDropThing* first = thrown("ui_jinbi.png", prize(1, 300, "gold_a"), 500);
    CRVDropThing* second = thrown("ui_jinbi.png", prize(1, 1200, "gold_b"), 900);
    run(0.8f);
    // The coin's armature is a child of the drop and is there once the drop has landed.
    ASSERT_NE(first->getMoneyArmature(), nullptr);
    EXPECT_EQ(first->getMoneyArmature()->getParent(), first);
    for (CRVDropThing* thing : {first, second}) {
        // A drop's position is in map coordinates while a tap is given in world coordinates, so it
        // has to be converted.
        const engine::Point world = m_pMap->convertToWorldSpace(thing->getPosition());
        EXPECT_TRUE(tap(thing, world));
        EXPECT_TRUE(thing->isGoldPending());
    }
    EXPECT_FALSE(tap(first, m_pMap->convertToWorldSpace(first->getPosition()))) << "collected once";
    // The shared bar holds 300 + 1200 = 1500 at once. The gold label is checked a second later,
    // when the coins have had time to fly.
    EXPECT_EQ(CRVDropShared::dropBar().find(CRVDropBar::kGoldType).total, 1500);
    run(1.0f);
    EXPECT_EQ(CRVGoldLabel::share()->getTargetValue(), 1500);
}

TEST_F(DropThingTest, AnEncounterEndCollectsDropsEvenInTheAirAndWithoutABarTheyStay) {
    // No bar has been published yet, so this drop is collected but has nowhere to go and stays on
    // the map.
    CRVDropThing* stays = thrown("ui_zhibi.png", prize(3, 4, "prize_a"), 500);
    run(0.8f);
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::ArmyEncounterEnd);
    EXPECT_TRUE(stays->isCollected());
    run(1.0f);
    EXPECT_EQ(stays->getParent(), m_pMap) << "no equipment bar to fly to";

    publishEquipBar();
    CRVDropThing* flying = thrown("ui_zhibi.png", prize(3, 2, "prize_b"), 700);
    flying->retain();
    // 0.3 s is past the delay but before the landing, so the notice reaches the drop in mid-air.
    // With the following 0.5 s the total is 0.8 s, by which time an uncollected drop has landed.
    run(0.3f);
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::PlotStart);
    EXPECT_TRUE(flying->isCollected());
    run(0.5f);
    EXPECT_FALSE(flying->isLanded()) << "its landing never makes it collectable again";
    // The counter shows prize_b's 2 and not 6: the 4 collected while no bar was published does not
    // appear in it.
    EXPECT_EQ(text(3), "2");
    flying->release();
}

TEST_F(DropThingTest, ADyingRolesPrizesComeOutThroughTheDropMaker) {
    // The role drops through whichever maker is installed, so this has to come before
    // dropSomething(). It is uninstalled right after the call so that later tests do not inherit
    // it.
    CRVUnitDropMaker::install(UiDropMaker::shared());
    lua_CRVSpriteRole* role = hero("soldier", "");
    ASSERT_NE(role, nullptr);
    role->setPosition(engine::Point(600, 100));
    // This prize brings its own icon, while the gold one has none set and gets its frame from the
    // amount.
    CRVDropProperty other = prize(2, 4, "other");
    other.DropIcon = "ui_zhibi.png";
    role->setDropList({prize(1, 1000, "gold_a"), other});
    role->dropSomething();
    CRVUnitDropMaker::install(nullptr);
    // The drops are found among the map's children and come in the order of the drop list. No time
    // runs after dropSomething(), so the positions checked below are still the starting ones.
    std::vector<CRVDropThing*> drops;
    for (engine::Node* child : m_pMap->getChildren())
        if (auto* thing = dynamic_cast<CRVDropThing*>(child)) drops.push_back(thing);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0]->getFrameName(), "ui_jinbi.png") << "gold of 1000 is a pile of gold coins";
    EXPECT_EQ(drops[1]->getFrameName(), "ui_zhibi.png");
    EXPECT_EQ(drops[0]->getZOrder(), UiDropMaker::kDropZOrder);
    const engine::Rect box = role->getCollisionRect(m_pMap, 0);
    EXPECT_FLOAT_EQ(drops[0]->getPositionX(), 600);
    EXPECT_FLOAT_EQ(drops[0]->getPositionY(), box.getMidY()) << "the middle of its box";
    // Guards the check above: the role stands at y 100, so a middle above 120 shows that the drops
    // start from the box and not from the role's own position.
    EXPECT_GT(box.getMidY(), 120);
    EXPECT_TRUE(role->getDropList().empty());
}

} // namespace
