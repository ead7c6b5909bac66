// The units' minimap flags: the three kinds, the scale by the level's
// length, the row and the place across the minimap, highlighting and
// fading.
#include "BattleFieldTestSupport.h"

#include "src/battle/field/CRVMinimapFlag.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"

#include <gtest/gtest.h>

using namespace battle_test;

namespace {

// The last group at a given tile column.
class GroupsEnd : public CRVBattleArmyServices {
public:
    // Registers itself as the army service for as long as it lives. It cannot be copied, because
    // the destruction of a copy would uninstall the service while the first object still counts on
    // it.
    GroupsEnd() { install(this); }
    ~GroupsEnd() override { install(nullptr); }
    GroupsEnd(const GroupsEnd&) = delete;
    GroupsEnd& operator=(const GroupsEnd&) = delete;
    engine::Point getLastGroupsPos() override { return last; }
    engine::Point last{0, 0};
};

class MinimapFlagTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flags' pictures are looked up by frame name, so blank 10 × 10 frames are entered
        // under those names before a flag is created.
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::sharedSpriteFrameCache();
        for (const char* name : {"SmallIcon/ui_little_hero25.png", "ui_background56.png"}) {
            engine::Texture2D* texture = engine::Texture2D::qelCreate(engine::Size(10, 10));
            frames->addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 0, 10, 10)), name);
        }
        L = newFieldState();
        m_pScene = enterScene();
        // The script creates the field and loads the map, so the Lua state and the entered scene
        // must exist by now. A script error stops the test here, before the field is used.
        ASSERT_EQ(
            luaL_dostring(
                L, ("bf = RVBattleField()\nbf:_Lua_LoadMap('" + fixture("battle_map.tmx") + "')").c_str()),
            LUA_OK);
        m_pField = lua_RVBattleField::m_pShareBattleField;
        ASSERT_NE(m_pField, nullptr);
        // The test keeps its own reference, so the field does not depend on the script's variable.
        m_pField->retain();
        m_pMinimap = engine::Node::create();
        m_pMinimap->setContentSize(engine::Size(300, 40));
        m_pScene->addChild(m_pMinimap);
    }
    void TearDown() override {
        closeFieldScene(m_pField, m_pScene, L);
        // The frame cache is shared by the whole process; the blank frames must not stay behind
        // for other tests.
        engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("ui_background56.png");
        engine::SpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName(
            "SmallIcon/ui_little_hero25.png");
    }
    // The last group's column for a level end at x (tiles of 64 pixels,
    // four more tiles to the end).
    void levelEndsAt(float x) { m_groups.last = engine::Point((x - 4 * 64) / 64, 3); }

    engine::ThreadAutoreleasePool m_pool;
    // As a member it is installed before SetUp loads the map and removed after TearDown has closed
    // it.
    GroupsEnd m_groups;
    lua_State* L = nullptr;
    engine::Scene* m_pScene = nullptr;
    lua_RVBattleField* m_pField = nullptr;
    engine::Node* m_pMinimap = nullptr;
};

TEST_F(MinimapFlagTest, KindsAndTheirScaleByTheLevelsLength) {
    // A longer level shrinks the flags by an amount that does not depend on the type: at 3600 both
    // 0.55 and 1.5 lose 0.04. At 2000 the full scale applies.
    const struct {
        int type;
        float levelEnd;
        float scale;
        int zOrder;
        bool grey;
    } cases[] = {
        {0, 2000, 0.55f, 2, false},         {1, 2000, 0.65f, 3, true}, {2, 2000, 1.5f, 1, true},
        {0, 3600, 0.55f - 0.04f, 2, false}, {2, 3600, 1.46f, 1, true}, {1, 9000, 0.65f - 0.16f, 3, true},
    };
    for (const auto& c : cases) {
        levelEndsAt(c.levelEnd);
        // Confirms that the field takes its end from the installed service; without this a wrong
        // scale could not be told from a wrong length.
        EXPECT_FLOAT_EQ(m_pField->getLevelEndPoint().x, c.levelEnd);
        CRVMinimapFlag* flag = CRVMinimapFlag::create(c.type, 1);
        ASSERT_NE(flag, nullptr);
        EXPECT_NEAR(flag->getScale(), c.scale, 1e-5) << c.type << " at " << c.levelEnd;
        EXPECT_EQ(flag->getFlagZOrder(), c.zOrder);
        EXPECT_EQ(flag->getColor().r, c.grey ? 180 : 255);
    }
    // The types run from 0 to 2; a value on either side gives no flag, so callers have to check
    // for null.
    EXPECT_EQ(CRVMinimapFlag::create(3, 1), nullptr);
    EXPECT_EQ(CRVMinimapFlag::create(-1, 1), nullptr);
}

TEST_F(MinimapFlagTest, ARowSetsTheHeightAndTheMapXTheWayAcross) {
    levelEndsAt(3600);
    CRVMinimapFlag* flag = CRVMinimapFlag::create(1, 3);
    // The flag goes onto the minimap before it is moved, as its x is a share of the minimap's
    // width of 300.
    m_pMinimap->addChild(flag, flag->getFlagZOrder());
    EXPECT_FLOAT_EQ(flag->getPosition().y, 30);
    // Half of the level's 3600 lands at half of 300, so x is 150. The map's y of 123 is ignored:
    // the height stays at the 30 that row 3 gave.
    flag->updatePosition(engine::Point(1800, 123));
    EXPECT_FLOAT_EQ(flag->getPosition().x, 150);
    flag->updatePosition(engine::Point(3600, 0));
    EXPECT_FLOAT_EQ(flag->getPosition().x, 300);
    EXPECT_FLOAT_EQ(flag->getPosition().y, 30);
}

TEST_F(MinimapFlagTest, ShowingTintsAndHidingFades) {
    levelEndsAt(2000);
    CRVMinimapFlag* flag = CRVMinimapFlag::create(1, 1);
    m_pMinimap->addChild(flag);
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    flag->show(false);
    // Ten steps of 0.02 s make 0.2 s, enough for the fade to finish.
    for (int i = 0; i < 10; ++i)
        scheduler->update(0.02f);
    EXPECT_EQ(flag->getOpacity(), 0);
    // The highlight takes the colour from the grey of 180 to 255 and leaves the opacity alone.
    flag->show(true);
    for (int i = 0; i < 10; ++i)
        scheduler->update(0.02f);
    EXPECT_EQ(flag->getColor().r, 255);
    EXPECT_EQ(flag->getColor().g, 255);
    EXPECT_EQ(flag->getOpacity(), 0) << "a highlight does not bring a faded flag back";
}

} // namespace
