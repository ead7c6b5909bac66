/*
 * Drives the potion manager on a started field, with recorded units and effects in place of real
 * ones. A test sets a kind's figures with potion(), uses the potion at a world point, lets
 * scheduler time pass in small steps and then reads hit points, remaining seconds or what
 * m_effects noted. Damage is observed through the two notifications that the manager answers by
 * changing the hit record. The figures must be set before the use that reads them, and the manager
 * is a shared instance, so it is purged after each test.
 */
#include "src/battle/field/CRVPotionManager.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"

#include "BattleExtrasTestSupport.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>

using namespace battle_test;
using engine::Point;
using Value = CRVMapUnit::Value;

namespace {

class CRVPotionManagerTest : public BattleExtrasTest {
protected:
    void SetUp() override {
        BattleExtrasTest::SetUp();
        ASSERT_TRUE(startField(0));
        m_pManager = CRVPotionManager::share();
    }
    void TearDown() override {
        CRVPotionManager::purge();
        BattleExtrasTest::TearDown();
    }
    // Steps the shared scheduler by 0.05 seconds at a time, so that timers fire in their order.
    // The tolerance of 1e-4 keeps rounding in t from adding a step: advance(0.5) makes 10 steps,
    // not 11.
    static void advance(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
            engine::Director::sharedDirector()->getScheduler()->update(0.05f);
    }
    // A player's role on the map.
    RecordUnit* role(int side = 1, float x = 0) {
        RecordUnit* unit = RecordUnit::create(side, 0, Point(1, 1));
        unit->m_type = 1;
        unit->setPosition(Point(x, 0));
        m_pField->getMap()->addChild(unit);
        // The reference held here keeps the unit alive to the end of the test, even if it leaves
        // the map.
        m_units.emplace_back(unit);
        return unit;
    }
    // A hit of the damage on the target through the two hooks; the damage
    // the target takes.
    int hit(CRVMapUnit* target, int damage) {
        FakeHit* record = FakeHit::create(nullptr, target, damage);
        CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
        // Both hooks change the damage in the same record, the soul link first, so what is left
        // after the second is the damage taken.
        centre->postNotification(notification::AcceptingFightSoulPotion, record);
        centre->postNotification(notification::AcceptingFightDefensePotion, record);
        return record->facts.damage;
    }
    void potion(int kind, int power, int times, int scope) {
        EXPECT_TRUE(m_pManager->setPotionInfo(kind, PotionInfo{power, times, scope, 5}));
    }

    CRVPotionManager* m_pManager = nullptr;
    std::vector<engine::RefPtr<RecordUnit>> m_units;
};

TEST_F(CRVPotionManagerTest, TheShieldTakesItsReductionOffEachHit) {
    RecordUnit* shielded = role();
    RecordUnit* enemy = role(-1);
    // The units the potion will find. The enemy is left out, so its hit must go through in full.
    m_effects.found = {shielded};
    potion(Potion_Defense, 30, 2, 100);
    m_pManager->useDefensePotion(Point(0, 0));
    ASSERT_EQ(m_effects.plugins.size(), 1u);
    EXPECT_EQ(m_effects.plugins[0].name, "Potion_DefenseBuff");
    EXPECT_FLOAT_EQ(m_effects.lifeTimes[m_effects.plugins[0].node], 2);
    EXPECT_EQ(m_effects.queries.at(0).typeMask, 1);
    // The count starts one above the 2 seconds that the effect lives.
    EXPECT_EQ(m_pManager->getDefenseSeconds(), 3);
    // A hit loses 30, but at least 1 is left: 50 gives 20 and 31 gives 1, while 30 and 10, which
    // would come to 0 and -20, also give 1.
    const struct {
        CRVMapUnit* target;
        int damage, taken;
    } hits[] = {{shielded, 50, 20}, {shielded, 31, 1}, {shielded, 30, 1}, {shielded, 10, 1}, {enemy, 50, 50}};
    for (const auto& h : hits)
        EXPECT_EQ(hit(h.target, h.damage), h.taken) << h.damage;

    // A unit the pool reused is no longer shielded.
    shielded->recycle();
    EXPECT_EQ(hit(shielded, 50), 50);
}

TEST_F(CRVPotionManagerTest, TheShieldRunsOutWithItsTimes) {
    RecordUnit* shielded = role();
    m_effects.found = {shielded};
    potion(Potion_Defense, 30, 2, 100);
    m_pManager->useDefensePotion(Point(0, 0));
    // The shield holds at 0.5 and 1.5 seconds and is gone at 2.5, although the seconds still read
    // 1 then and reach 0 a second later. The field at is the time since the use, so the loop
    // advances by the difference to the step before.
    const struct {
        float at;
        int seconds, taken;
    } steps[] = {{0.5f, 3, 20}, {1.5f, 2, 20}, {2.5f, 1, 50}, {3.5f, 0, 50}};
    float t = 0;
    for (const auto& s : steps) {
        advance(s.at - t);
        t = s.at;
        EXPECT_EQ(m_pManager->getDefenseSeconds(), s.seconds) << s.at;
        EXPECT_EQ(hit(shielded, 50), s.taken) << s.at;
    }
    // No unit found: the timers are not restarted.
    m_effects.found.clear();
    m_pManager->useDefensePotion(Point(0, 0));
    EXPECT_EQ(m_pManager->getDefenseSeconds(), 0);
}

TEST_F(CRVPotionManagerTest, TheSoulLinkSharesHalfOfEachHit) {
    // The unit that is hit takes half, and the other half is split over the rest: 100 leaves 50,
    // and with three units the other two lose 50 / 2 = 25 each. A hit of 3 on six linked units
    // takes 1, and the share, which is below 1 when split by five, is raised to 1.
    const struct {
        const char* what;
        int linked;
        int damage, taken, share;
    } cases[] = {
        {"two linked units", 2, 100, 50, 50},
        {"three linked units", 3, 100, 50, 25},
        {"a share of at least 1", 6, 3, 1, 1},
        {"one linked unit: nothing shared", 1, 100, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Links and timers of the case before would carry over, so each case gets a new manager.
        CRVPotionManager::purge();
        m_pManager = CRVPotionManager::share();
        std::vector<RecordUnit*> units;
        m_effects.found.clear();
        for (int i = 0; i < c.linked; ++i) {
            // Placed from right to left, so units[0], the one that is hit, is the rightmost.
            units.push_back(role(1, 100.0f * (c.linked - i)));
            m_effects.found.push_back(units.back());
        }
        potion(Potion_Soul, 0, 5, 100);
        m_pManager->useSoulPotion(Point(0, 0));
        // Units join the link one after another; 0.4 seconds for each and one step more is enough
        // for all of them.
        advance(0.4f * c.linked + 0.05f);
        EXPECT_GT(m_pManager->getSoulSeconds(), 0);
        EXPECT_EQ(hit(units[0], c.damage), c.taken);
        EXPECT_EQ(units[0]->m_hp, 1000) << "the hook changes the hit only";
        for (size_t i = 1; i < units.size(); ++i)
            EXPECT_EQ(units[i]->m_hp, 1000 - c.share) << i;
    }
}

TEST_F(CRVPotionManagerTest, TheSoulLinkGoesLeftToRightAndIgnoresRecycledUnits) {
    RecordUnit* right = role(1, 300);
    RecordUnit* left = role(1, 100);
    RecordUnit* middle = role(1, 200);
    // Found in an order unlike their positions, so the order of the buffs below can only come from
    // sorting by x.
    m_effects.found = {right, left, middle};
    potion(Potion_Soul, 0, 5, 100);
    m_pManager->useSoulPotion(Point(0, 0));
    advance(1.25f);
    std::vector<CRVMapUnit*> buffed;
    for (const auto& plugin : m_effects.plugins)
        buffed.push_back(plugin.target);
    EXPECT_EQ(buffed, (std::vector<CRVMapUnit*>{left, middle, right}));

    middle->recycle();
    // The share is still 50 / 2 = 25: the recycled unit's part is lost and not added to the right
    // one's.
    EXPECT_EQ(hit(left, 100), 50);
    EXPECT_EQ(middle->m_hp, 1000);
    EXPECT_EQ(right->m_hp, 1000 - 25);
    right->m_active = false;
    hit(left, 100);
    EXPECT_EQ(right->m_hp, 1000 - 25) << "inactive units share nothing";
}

TEST_F(CRVPotionManagerTest, ASecondSoulPotionAddsToTheLinkAndTheLastSecondOnlyHalves) {
    RecordUnit* first = role(1, 100);
    RecordUnit* second = role(1, 200);
    m_effects.found = {first};
    potion(Potion_Soul, 0, 2, 100);
    m_pManager->useSoulPotion(Point(0, 0));
    advance(0.5f);
    m_effects.found = {second};
    potion(Potion_Soul, 0, 3, 100);
    m_pManager->useSoulPotion(Point(0, 0));
    advance(0.5f);
    EXPECT_EQ(m_pManager->getSoulLinkedCount(), 2u);
    EXPECT_EQ(hit(second, 100), 50);
    // The units of both potions are in one link, so the whole other half of 100 goes to the first.
    EXPECT_EQ(first->m_hp, 950);
    // The entries run out after 2 and 3 seconds; the link lasts 4.
    advance(3.1f);
    EXPECT_EQ(m_pManager->getSoulLinkedCount(), 0u);
    EXPECT_EQ(m_pManager->getSoulSeconds(), 1);
    // No unit is linked any more, yet the hit is still halved, and the other half goes to nobody.
    EXPECT_EQ(hit(second, 100), 50);
    EXPECT_EQ(first->m_hp, 950);
    advance(1.0f);
    EXPECT_EQ(m_pManager->getSoulSeconds(), 0);
    EXPECT_EQ(hit(second, 100), 100);
}

TEST_F(CRVPotionManagerTest, ThunderStrikesRepeatAroundTheirRingSlot) {
    potion(Potion_Thunder, 77, 3, 100);
    const float tile = CRVTMXTiledMap::share()->getTileSize().width;
    // Half the reach: scope 100 spans one tile width, so a strike lands at most half a tile to
    // either side.
    const float s = 100 * tile / 200;
    const Point world = m_pField->getMap()->convertToWorldSpace(Point(1000, 50));
    m_pManager->useThunderPotion(world);
    EXPECT_EQ(m_pManager->getScopeCenterIndex(), 1);
    // By 2.5 seconds all three strikes asked for by times have been made.
    advance(2.5f);
    ASSERT_EQ(m_effects.made.size(), 3u);
    for (const auto& strike : m_effects.made) {
        EXPECT_EQ(strike->getParent(), m_pField->getMap());
        EXPECT_GE(strike->getPositionX(), 1000 - s);
        EXPECT_LE(strike->getPositionX(), 1000 + s);
        EXPECT_FLOAT_EQ(strike->getPositionY(), 0);
        EXPECT_FLOAT_EQ(strike->getScaleX(), 0.8f);
        EXPECT_EQ(strike->m_side, 1);
        EXPECT_EQ(strike->getUnitValue(Value::MinAp), 77);
        EXPECT_EQ(strike->getUnitValue(Value::MaxAp), 77);
    }
    EXPECT_EQ(m_effects.taken.front(), "Thunder@-1");
    // Eleven uses: the eleventh takes the first slot again.
    for (int i = 1; i < 11; ++i)
        m_pManager->useThunderPotion(Point(static_cast<float>(i), 0));
    // The ring has ten slots. i = 10 was the eleventh use, counting the one before the loop, so
    // its point now stands in slot 0 and the index is where it was after the first use.
    EXPECT_EQ(m_pManager->getScopeCenterIndex(), 1);
    EXPECT_EQ(m_pManager->getScopeCenter(0), m_pField->getMap()->convertToNodeSpace(Point(10, 0)));
}

TEST_F(CRVPotionManagerTest, HealingPulsesCorrosionAndAwakening) {
    RecordUnit* unit = role();
    unit->m_values[Value::BaseHP] = 1500;
    unit->m_hp = 100;
    unit->setScale(2);
    m_effects.found = {unit};
    potion(Potion_Treatment, 10, 2, 100);
    m_pManager->useTreatmentPotion(Point(0, 0));
    advance(2.3f);
    // The power is a percentage of BaseHP: 10 percent of 1500 is 150 a pulse, and both pulses fall
    // within 2.3 seconds.
    EXPECT_EQ(unit->m_hp, 100 + 2 * 150);
    ASSERT_EQ(m_effects.plugins.size(), 2u);
    EXPECT_EQ(m_effects.plugins[0].name, "Potion_TreatBuff");
    EXPECT_FLOAT_EQ(m_effects.lifeTimes[m_effects.plugins[0].node], 2.0f);
    // The unit is at scale 2, so its buff is scaled by 0.5 to keep its own size on the map.
    EXPECT_FLOAT_EQ(m_effects.plugins[0].node->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(m_effects.plugins[0].node->getPositionY(), 0) << "healing buffs do not rise";

    potion(Potion_Corrotion, 35, 4, 100);
    m_pManager->useCorrotionPotion(Point(0, 0));
    potion(Potion_Awaken, 0, 6, 100);
    m_pManager->useAwakenPotion(Point(0, 0));
    ASSERT_EQ(m_effects.plugins.size(), 4u);
    // These are references into the vector, so no plugin may be added while they are in use.
    const auto& etch = m_effects.plugins[2];
    const auto& wake = m_effects.plugins[3];
    EXPECT_EQ(etch.name, "Potion_EtchBuff");
    EXPECT_FLOAT_EQ(m_effects.customValues[etch.node], 0.35f);
    EXPECT_FLOAT_EQ(m_effects.lifeTimes[etch.node], 4);
    // The last query is the awakening's, which asks for type 1; the one before it is the
    // corrosion's, which asks for type 2.
    EXPECT_EQ(m_effects.queries.back().typeMask, 1);
    EXPECT_EQ(m_effects.queries[m_effects.queries.size() - 2].typeMask, 2);
    EXPECT_EQ(wake.name, "Potion_WakeBuff");
    EXPECT_FLOAT_EQ(m_effects.customValues[wake.node], 40);
    EXPECT_FLOAT_EQ(m_effects.lifeTimes[wake.node], 6);
    advance(0.2f);
    EXPECT_FLOAT_EQ(wake.node->getPositionY(), CRVTMXTiledMap::share()->getTileSize().height * 0.4f);
}

TEST_F(CRVPotionManagerTest, TheAreaSpansTheScopeAroundTheReleasePoint) {
    potion(Potion_Defense, 1, 1, 80);
    // Half the width of the area: scope 80 gives 0.4 of a tile. The box reaches twice as far up
    // and down as it does to the sides.
    const float s = 80 * CRVTMXTiledMap::share()->getTileSize().width / 200;
    const Point world = m_pField->getMap()->convertToWorldSpace(Point(500, 60));
    m_pManager->useDefensePotion(world);
    ASSERT_EQ(m_effects.queries.size(), 1u);
    const engine::Rect& box = m_effects.queries[0].box;
    EXPECT_FLOAT_EQ(box.getMinX(), 500 - s);
    EXPECT_FLOAT_EQ(box.getMaxX(), 500 + s);
    EXPECT_FLOAT_EQ(box.getMinY(), 60 - 2 * s);
    EXPECT_FLOAT_EQ(box.getMaxY(), 60 + 2 * s);
    EXPECT_EQ(m_effects.queries[0].side, 1);
}

TEST_F(CRVPotionManagerTest, KindsOutsideTheTableAreRefused) {
    // 7 is the first kind past the table, whose last is 6. Setting the CD of a kind outside it has
    // no effect and reads back as false.
    for (int kind : {-1, 7, 1000}) {
        EXPECT_FALSE(m_pManager->setPotionInfo(kind, PotionInfo{1, 1, 1, 1})) << kind;
        m_pManager->setPotionCD(kind, true);
        EXPECT_FALSE(m_pManager->isPotionCD(kind)) << kind;
    }
    EXPECT_TRUE(m_pManager->setPotionInfo(6, PotionInfo{1, 2, 3, 4}));
    EXPECT_EQ(m_pManager->getPotionInfo(6).m_nScope, 3);
    m_pManager->setPotionCD(6, true);
    EXPECT_TRUE(m_pManager->isPotionCD(6));
}

TEST_F(CRVPotionManagerTest, APurgedManagerLeavesNoObserverAndPauseReachesIt) {
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    EXPECT_TRUE(centre->observerExisted(m_pManager, notification::AcceptingFightSoulPotion));
    m_pManager->setPausePotion(true);
    EXPECT_TRUE(m_pManager->getScheduler()->isTargetPaused(m_pManager));
    m_pManager->setPausePotion(false);
    EXPECT_FALSE(m_pManager->getScheduler()->isTargetPaused(m_pManager));
    const unsigned before = centre->observerCount();
    CRVPotionManager::purge();
    // The purge takes off the manager's two potion hooks, so the hit after it keeps its 40.
    EXPECT_EQ(centre->observerCount(), before - 2);
    EXPECT_EQ(hit(role(), 40), 40);
    // The instance is gone, so the pointer is cleared; the purge in TearDown() then finds no
    // manager.
    m_pManager = nullptr;
}

TEST(CompareSpritePosTest, LeftOfInWorldSpace) {
    engine::ThreadAutoreleasePool pool;
    engine::Node* parent = engine::Node::create();
    parent->setPosition(Point(100, 0));
    RecordUnit* a = RecordUnit::create(1, 0, Point());
    RecordUnit* b = RecordUnit::create(1, 0, Point());
    parent->addChild(a);
    a->setPosition(Point(-50, 0));
    b->setPosition(Point(40, 0)); // left of a only in world space
    // a is at 100 - 50 = 50 in world space and b, which has no parent, at 40. Comparing their own
    // x, -50 and 40, would give the opposite answer.
    EXPECT_TRUE(compareSpritePos(b, a));
    EXPECT_FALSE(compareSpritePos(a, b));
    // A unit is not left of itself, as a comparison used for sorting must hold.
    EXPECT_FALSE(compareSpritePos(a, a));
}

} // namespace
