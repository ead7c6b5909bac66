// The unit's rising numbers and pictures, and the free functions on units.
#include "StandInModules.h"
#include "UnitsBattleFixture.h"

#include "SheetFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureHooks.h"
#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {
namespace {

// The closer and the shooter are the same item data; they only come to fight differently once the
// last test gives each its own server record. The three nType values matter to getRole, which
// returns the unit itself for 1 but null for 2 and for a 4 without a host.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1},
    "closer":{"sCustomArm":"unit","nType":1},
    "shooter":{"sCustomArm":"unit","nType":1},
    "tower":{"sCustomArm":"unit","nType":2},
    "arrow":{"sCustomArm":"unit","nType":4}
}})";

// Army services that keep the numbers they are asked to show.
class RecordingArmies : public CRVBattleArmyServices {
public:
    // Keeps a copy of each request instead of drawing it, so a test can count the requests and
    // read their fields after riseBloodLabel has returned.
    void riseNumber(const RiseNumber& number) override { numbers.push_back(number); }
    std::vector<RiseNumber> numbers;
};

class SpriteAILabelsTest : public UnitsBattleTest {
protected:
    // Both services are installed as plain pointers to members of this fixture, so TearDown has to
    // take them out again before the fixture is destroyed.
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
        CRVBattleArmyServices::install(&m_armies);
        CRVUnitPluginServices::install(&m_plugins);
    }
    // The services go first, while the base fixture still stands. The frame cache and the path
    // hook are shared by the whole process, so they are cleared after every test, even though only
    // the picture test sets the hook.
    void TearDown() override {
        CRVUnitPluginServices::install(nullptr);
        CRVBattleArmyServices::install(nullptr);
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureHooks::get().fullPath = nullptr;
        UnitsBattleTest::TearDown();
    }
    RecordingArmies m_armies;
    RecordingPlugins m_plugins;
};

// The rows fix which kind wins when several apply. A positive value is a cure even with both flags
// set, the bonus beats the critical hit, and only plain damage looks at the side to choose between
// type 0 and type 1.
TEST_F(SpriteAILabelsTest, NumbersRiseInTheControlOfTheirKindWithTheirPicture) {
    struct Case {
        const char* what;
        int value;
        int side;
        bool critical;
        bool bonus;
        // Passed through unchanged as the scale of the number. A negative one suppresses the
        // number altogether, just as a value of 0 does.
        float labelScale;
        bool shown;
        int type;
        int motion;
        int level;
        const char* decoration;
        // The expected x of the decoration's side, with y always 0. In the rows that have a
        // picture it equals the side of the unit.
        float decorationSide;
        float decorationScale;
    } cases[] = {
        {"damage to side 1", -30, 1, false, false, 1, true, 0, 0, 0, nullptr, 0, 1},
        {"damage to the other side", -30, -1, false, false, 1, true, 1, 0, 0, nullptr, 0, 1},
        {"critical", -30, 1, true, false, 1, true, 2, 0, 1, "DecorateDanger.png", 1, 0.35f},
        {"bonus before critical", -30, 1, true, true, 1, true, 4, 2, 0, "DecorateBonus.png", 1, 1},
        {"a cure", 12, -1, true, true, 1, true, 3, 2, 0, "DecorateCure.png", -1, 0.35f},
        {"scaled by the hit", -5, 1, false, false, 0.5f, true, 0, 0, 0, nullptr, 0, 1},
        {"nothing for 0", 0, 1, false, false, 1, false, 0, 0, 0, nullptr, 0, 1},
        {"nothing for a negative scale", -30, 1, false, false, -1, false, 0, 0, 0, nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        // Units of earlier rows stay on the map, but their numbers are dropped here, so entry 0
        // belongs to this row.
        m_armies.numbers.clear();
        lua_CRVSpriteAI* unit = place("soldier", 200, 100, c.side);
        CRVSpriteFightParam hit;
        hit.m_bCritical = c.critical;
        hit.m_bSpecialBonus = c.bonus;
        hit.m_fLabelScale = c.labelScale;
        unit->riseBloodLabel(c.value, &hit);
        // This must stop the test on a mismatch, because the lines below read entry 0.
        ASSERT_EQ(m_armies.numbers.size(), c.shown ? 1u : 0u) << c.what;
        if (!c.shown) continue;
        const CRVBattleArmyServices::RiseNumber& n = m_armies.numbers[0];
        EXPECT_EQ(n.type, c.type) << c.what;
        EXPECT_EQ(n.number, c.value) << c.what;
        EXPECT_EQ(n.motion, c.motion) << c.what;
        EXPECT_EQ(n.level, c.level) << c.what;
        EXPECT_FLOAT_EQ(n.scale, c.labelScale) << c.what;
        EXPECT_EQ(n.direction, c.side) << c.what;
        // The top centre of the unit's box.
        const Rect box = unit->getCollisionAABB(0);
        EXPECT_FLOAT_EQ(n.mapPoint.x, box.getMidX()) << c.what;
        EXPECT_FLOAT_EQ(n.mapPoint.y, box.getMaxY()) << c.what;
        // A missing picture is a null pointer on either side. Both are turned into an empty
        // string, which keeps null out of std::string and compares the text rather than the
        // addresses.
        EXPECT_EQ(n.decoration ? std::string(n.decoration) : "", c.decoration ? c.decoration : "") << c.what;
        if (!c.decoration) continue;
        EXPECT_EQ(n.decorationSide, Point(c.decorationSide, 0)) << c.what;
        EXPECT_FLOAT_EQ(n.decorationScale, c.decorationScale) << c.what;
    }
    // Without a hit record: a plain number at scale 1.
    m_armies.numbers.clear();
    // Side -1 with a loss gives type 1, the same as in the second row of the table.
    place("soldier", 200, 100, -1)->riseBloodLabel(-7, nullptr);
    ASSERT_EQ(m_armies.numbers.size(), 1u);
    EXPECT_EQ(m_armies.numbers[0].type, 1);
    EXPECT_FLOAT_EQ(m_armies.numbers[0].scale, 1);
}

TEST_F(SpriteAILabelsTest, APicturePopsUpOverThePlugInPointAndGoes) {
    writeSheet(dir());
    TextureHooks::get().fullPath = [](const std::string& path) {
        return FileUtils::sharedFileUtils()->fullPathForFilename(path);
    };
    lua_CRVSpriteAI* unit = place("soldier", 200, 100, 1);
    // A known z order for the unit shows that the picture is placed two above it, at 42.
    m_pMap->reorderChild(unit, 40);
    // Taken before the call, so that the replay below can repeat the very draw that riseCharacter
    // makes.
    const uint32_t seed = RVBattleRandom::shared()->getSeed();
    const size_t before = m_pMap->getChildrenCount();
    unit->riseCharacter("sheet.png", 0.5f, true, 2.0f);
    ASSERT_EQ(m_pMap->getChildrenCount(), before + 1);
    auto* picture = dynamic_cast<Sprite*>(m_pMap->getChildren().back());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getZOrder(), 42);
    EXPECT_EQ(picture->getOpacity(), 0);
    RVBattleRandom replay;
    replay.setSeed(seed);
    // The draw shifts the scale by -0.1 to 0.04 in steps of 0.02. A draw of 3 gives 0.06 - 0.1 =
    // -0.04, so the picture starts at 0.4 - 0.04 = 0.36 and grows to 2.0 - 0.04 = 1.96.
    const float h = static_cast<float>(replay.BF_rand() % 8) * 0.02f - 0.1f;
    EXPECT_FLOAT_EQ(picture->getScale(), h + 2.0f * 0.2f);
    const Point plugIn = unit->getPlugInPositionInNode(1, m_pMap);
    EXPECT_FLOAT_EQ(picture->getPositionX(), plugIn.x);
    // The factor 0.5 scales only the height above the unit's own y of 100: a plug-in point at y
    // 160 would put the picture at 130.
    EXPECT_FLOAT_EQ(picture->getPositionY(), 100 + (plugIn.y - 100) * 0.5f);

    ActionManager* actions = Director::sharedDirector()->getActionManager();
    actions->resumeTarget(picture); // the fixture's map is on no running scene
    actions->update(0);
    for (int i = 0; i < 50; ++i)
        actions->update(0.01f);
    // After fifty steps, 0.5 seconds, the picture has its full scale. The tolerance allows for the
    // rounding of the summed steps.
    EXPECT_NEAR(picture->getScale(), 2.0f + h, 1e-3f);
    for (int i = 0; i < 60; ++i)
        actions->update(0.01f);
    // 1.1 seconds have passed in total. The picture pointer must not be used from here on, since
    // the map has let go of its child.
    EXPECT_EQ(m_pMap->getChildrenCount(), before); // removed itself

    // A frame that does not exist shows nothing.
    unit->riseCharacter("no_such_frame.png", 1, false, 1);
    EXPECT_EQ(m_pMap->getChildrenCount(), before);
}

TEST_F(SpriteAILabelsTest, FreeFunctionsOnUnits) {
    // How a unit fights is a server value.
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(
                  R"({"g":{"close":{"ClosePressing":1},"remote":{"ClosePressing":2}}})", 5, 2),
              1);
    lua_CRVSpriteAI* a = place("closer", 100, 100, 1);
    lua_CRVSpriteAI* b = place("shooter", 200, 100, 1);
    a->recoverFromServer("close");
    b->recoverFromServer("remote");
    lua_CRVSpriteAI* enemy = place("soldier", 300, 100, -1);
    EXPECT_TRUE(isSameSide(a, b));
    EXPECT_FALSE(isSameSide(a, enemy));
    EXPECT_FALSE(isSameSide(a, nullptr));
    EXPECT_TRUE(isCloseFighter(a) && !isRemoteFighter(a));
    EXPECT_TRUE(isRemoteFighter(b) && !isCloseFighter(b));
    // The enemy never took a server record, so it is neither kind of fighter.
    EXPECT_FALSE(isCloseFighter(enemy) || isRemoteFighter(enemy));

    // HP ratios against the initial record's HP (1 here).
    a->setHP(0);
    // The ratios are 0 / 1 for a and 1 / 1 for b. A missing second unit makes the answer false,
    // even with a at 0.
    EXPECT_TRUE(isFirstHpRatioLess(a, b));
    EXPECT_FALSE(isFirstHpRatioLess(b, a));
    EXPECT_FALSE(isFirstHpRatioLess(a, nullptr));

    EXPECT_FLOAT_EQ(mulGrowthFactor(a, 5), 5); // no growth factor
    EXPECT_FLOAT_EQ(getHenshinTime(nullptr), 0);
    EXPECT_EQ(getHeroPriorityReverse(a), a->getPriorityValue());

    // A soldier is its own role; an attached object stands for its host
    // (none: no role); a tower is none.
    EXPECT_EQ(getRole(a), a);
    // The arrow was placed without a host, so there is no unit it could stand for.
    EXPECT_EQ(getRole(place("arrow", 100, 100, 1)), nullptr);
    EXPECT_EQ(getRole(place("tower", 100, 100, 1)), nullptr);
    EXPECT_EQ(getRole(nullptr), nullptr);

    // The global items of set 2.
    EXPECT_FALSE(isAddFuryByPriority());
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(
                  R"({"g":{"Army":{"bAddFuryByPriority":true},"all_debuff":{"po2Debuff":[2,5]}}})", 2, 2),
              1);
    EXPECT_TRUE(isAddFuryByPriority());
    // Each listed id sets the bit of its own number: 2 and 5 give 4 + 32 = 36.
    EXPECT_EQ(getAllDebuffId(), 1u << 2 | 1u << 5);
    cleanupAllDebuff(a);
    // The clean-up reaches the plug-ins as one removal by type, not as one call for each id in the
    // list above.
    EXPECT_EQ(m_plugins.calls, std::vector<std::string>{"remove type 128"});
}

} // namespace
} // namespace engine::test
