// The unit pool: templates per name, reuse and the delete pool, booking,
// typed requests, the script globals and a unit's round trip through a
// battle and back.
#include "UnitsBattleFixture.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteBookManager.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteCatchGlobals.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/binding/Lunar.h"
#include "src/binding/LunarUserdata.h"
#include "src/core/config/CRVUserInfo.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// Each test drives the shared unit pool through requests, give-backs and removals and reads its
// template, reuse and delete counters after each stage. The items below feed those requests:
// "soldier" has an eye and "archer" has none, both use the armature "unit", "odd" names a class
// that cannot be made, and names differ by case. The template capacity decides the path of a
// returned unit: with -1 it goes to the reuse pool, while with the default 0 and no template it
// goes to the delete pool, which a scheduler tick empties. The pool is shared state, so the
// fixture purges it after each test, and a derived fixture repeats the cycle from Lua.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","sEye":"eye","nType":1},
    "archer":{"sCustomArm":"unit","nType":1},
    "odd":{"sCustomArm":"unit","sClass":"CRVSpriteNobody","nType":1},
    "sworn":{"sCustomArm":"unit","sClass":"lua_CRVSpriteRole","nType":1},
    "eye":{"sClass":"CRVSpriteEye"},
    "Archer":{"sCustomArm":"unit","nType":1},
    "Priest":{"sCustomArm":"unit","nType":1}
}})";

class SpriteCatchTest : public UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
    }
    // The singletons are purged before the base fixture is torn down, in the reverse of the set-up
    // order; otherwise pooled units, templates or observers would carry over into the next test's
    // counts.
    void TearDown() override {
        CRVSpriteBookManager::purge();
        CRVSpriteCatch::purge();
        CRVNotificationCenter::purgeNotificationCenter();
        UnitsBattleTest::TearDown();
    }
    static CRVSpriteCatch* pool() { return CRVSpriteCatch::share(); }
    // Advances the scheduler by one step of about a sixtieth of a second, which is enough for the
    // delete pool to be emptied.
    static void tick() { Director::sharedDirector()->getScheduler()->update(0.016f); }
};

TEST_F(SpriteCatchTest, BookingMakesEightByDefaultAndRequestsTakeTheBookedOnes) {
    // The default capacity of 0 keeps no template, so without this line the bookings below would
    // not fill the reuse pool.
    pool()->setTemplateMaxCapacity(-1);
    // A count of 0 asks for the default number, eight; the archer's 3 is taken as given.
    pool()->book("soldier", 0);
    EXPECT_EQ(pool()->reuseCount("soldier"), 8u);
    EXPECT_TRUE(pool()->hasTemplate("soldier"));
    pool()->book("archer", 3);
    EXPECT_EQ(pool()->reuseCount("archer"), 3u);

    std::vector<int64_t> ids;
    for (int i = 0; i < 8; ++i) {
        // The third argument asks for a recovered unit, which comes out active; the script test
        // shows a unit taken without recovery staying inactive.
        lua_CRVSpriteAI* unit = pool()->getSprite("soldier", 2, true);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getLevel(), 2);
        EXPECT_TRUE(unit->getValid());
        EXPECT_TRUE(unit->getActive());
        EXPECT_FALSE(unit->getDead());
        EXPECT_NE(unit->getEye(), nullptr);
        ids.push_back(unit->getUnitID());
    }
    EXPECT_EQ(pool()->reuseCount("soldier"), 0u);
    // std::unique only finds neighbouring duplicates, so the ids are sorted first; getting end()
    // back proves that all eight differ.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    // The ninth is a fresh copy of the template.
    EXPECT_NE(pool()->getSprite("soldier", 1, false), nullptr);
    endFrame();
}

TEST_F(SpriteCatchTest, WithoutATemplateAGivenBackUnitWaitsForTheNextTickOnly) {
    // The rest of the test depends on the default capacity, so a changed default stops it here.
    ASSERT_EQ(pool()->getTemplateMaxCapacity(), 0);
    // The reference keeps the unit alive while it is in the delete pool, so comparing its pointer
    // below is meaningful.
    RefPtr<lua_CRVSpriteAI> unit(pool()->getSprite("soldier", 1, true));
    ASSERT_NE(unit.get(), nullptr);
    EXPECT_EQ(pool()->templateCount(), 0u);
    // The result tells where the unit went: false for the delete pool, true for the reuse pool, as
    // in the next test.
    EXPECT_FALSE(pool()->giveBack(unit.get()));
    EXPECT_EQ(pool()->deleteCount("soldier"), 1u);
    // Requested again before the tick: the same object.
    EXPECT_EQ(pool()->getSprite("soldier", 1, true), unit.get());
    EXPECT_EQ(pool()->deleteCount("soldier"), 0u);

    EXPECT_FALSE(pool()->giveBack(unit.get()));
    // The test's own reference goes before the tick, so it does not prolong the unit's life. After
    // that only non-null is checked, because a new object may get the old address.
    unit.reset();
    tick();
    EXPECT_EQ(pool()->deleteCount("soldier"), 0u);
    EXPECT_NE(pool()->getSprite("soldier", 1, true), nullptr);
    endFrame();
}

TEST_F(SpriteCatchTest, AUnitGivenBackTwiceIsPooledOnce) {
    pool()->setTemplateMaxCapacity(-1);
    RefPtr<lua_CRVSpriteAI> unit(pool()->getSprite("soldier", 1, true));
    EXPECT_TRUE(pool()->giveBack(unit.get()));
    // The repeated call still reports success, though the unit is already in the pool and the
    // count stays 1.
    EXPECT_TRUE(pool()->giveBack(unit.get()));
    EXPECT_EQ(pool()->reuseCount("soldier"), 1u);
    EXPECT_EQ(pool()->getSprite("soldier", 1, true), unit.get());
    // A unit pooled twice would be handed out to both requests; the second must therefore bring a
    // different object.
    EXPECT_NE(pool()->getSprite("soldier", 1, true), unit.get());
    endFrame();
}

TEST_F(SpriteCatchTest, LevelsWrongNamesAndUnknownClasses) {
    // The lambda runs at once and yields the roster's bytes. A requested level of -1 then resolves
    // to 7 for the soldier, and to 0 for the archer, which the roster lacks.
    CRVUserInfo::share()->reloadFrom([] {
        const std::string roster =
            "<set><user><human><soldier><nLevel>7</nLevel></soldier></human></user></set>";
        return std::vector<char>(roster.begin(), roster.end());
    }());
    struct Case {
        const char* name;
        int level;
        bool made;
        int expectedLevel;
    } cases[] = {
        {"soldier", -1, true, 7},                          // the roster's level
        {"soldier", 3, true, 3},  {"archer", -1, true, 0}, // not in the roster
        {"nobody", 1, false, 0},                           // no item
        {"", 1, false, 0},        {"odd", 1, false, 0},    // a class the pool cannot make
        {"odd", 1, false, 0},                              // and never can
    };
    // "odd" is requested twice in a row to show that a failed attempt leaves nothing behind that a
    // later request could receive.
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = pool()->getSprite(c.name, c.level, false);
        EXPECT_EQ(unit != nullptr, c.made) << c.name;
        if (unit) EXPECT_EQ(unit->getLevel(), c.expectedLevel) << c.name;
    }
    // A unit is no weapon, plugin or prop (an item without a class is made
    // of the class asked for).
    EXPECT_EQ(pool()->getWeapon("sworn", 1, false), nullptr);
    EXPECT_EQ(pool()->getPlug("soldier", 1, false), nullptr);
    EXPECT_EQ(pool()->getProp("soldier", 1, false), nullptr);
    // The fixture does not purge the user info, so the roster is replaced with empty data to keep
    // level 7 out of later tests.
    CRVUserInfo::share()->reloadFrom({});
    endFrame();
}

TEST_F(SpriteCatchTest, TheBookManagerBooksOneOfEachConfiguredDefaultSoldier) {
    pool()->setTemplateMaxCapacity(-1);
    CRVSpriteBookManager::share()->book();
    EXPECT_EQ(pool()->reuseCount("Archer"), 1u);
    EXPECT_EQ(pool()->reuseCount("Priest"), 1u);
    EXPECT_EQ(pool()->reuseCount("Defender"), 0u); // not in this package
    // A name without an item leaves no template either, so only Archer and Priest count.
    EXPECT_EQ(pool()->templateCount(), 2u);
    // Removal by name takes the pooled unit and the template together; clear() then does the same
    // for the remaining Priest.
    pool()->removeSpriteFromPoolByName("Archer");
    EXPECT_EQ(pool()->reuseCount("Archer"), 0u);
    EXPECT_FALSE(pool()->hasTemplate("Archer"));
    pool()->clear();
    EXPECT_EQ(pool()->templateCount(), 0u);
    EXPECT_EQ(pool()->reuseCount("Priest"), 0u);
}

TEST_F(SpriteCatchTest, RemovingAnArmatureTakesEveryTemplateAndPooledUnitOfIt) {
    pool()->setTemplateMaxCapacity(-1);
    pool()->book("soldier", 2);
    pool()->book("archer", 1);
    // One of the two booked soldiers is taken out, so one stays in the reuse pool for the armature
    // removal to find.
    RefPtr<lua_CRVSpriteAI> waiting(pool()->getSprite("soldier", 1, true));
    pool()->setTemplateMaxCapacity(0);
    // The archer's template has to go as well as the capacity, so that the next booking lands in
    // the delete pool. The removal by armature then has both pools to clean.
    pool()->removeSpriteFromPoolByName("archer");
    pool()->book("archer", 1); // no template now: it waits in the delete pool
    ASSERT_EQ(pool()->deleteCount("archer"), 1u);
    pool()->removeSpriteFromPoolByArmature("unit");
    EXPECT_EQ(pool()->templateCount(), 0u);
    EXPECT_EQ(pool()->reuseCount("soldier"), 0u);
    EXPECT_EQ(pool()->deleteCount("archer"), 0u);
    EXPECT_EQ(waiting->getParent(), nullptr); // a unit in use is not the pool's
}

// A unit dies on the map and comes back for the next request as a unit
// that nothing of its first life still holds.
TEST_F(SpriteCatchTest, AUnitGoesThroughABattleBackToThePoolAndIsReused) {
    pool()->setTemplateMaxCapacity(-1);
    lua_CRVSpriteAI* unit = pool()->getSprite("soldier", 1, true);
    ASSERT_NE(unit, nullptr);
    unit->setValid(true);
    unit->setHasBorn(true);
    unit->setOffensive(1);
    unit->setPosition(Point(200, 100));
    m_pMap->addToMap(unit);
    unit->onFinishInit();
    // Gives the eye a proxy, so that the -1 checked after the death shows a real release.
    unit->updateEyePosition();
    ASSERT_GE(unit->getEye()->getProxyId(0), 0);

    lua_CRVSpriteAI* watcher = pool()->getSprite("archer", 1, true);
    // The watcher's target list, a free-standing list and the notification centre now all refer to
    // the unit; its death must clear each of them.
    watcher->addTargetSprite(unit);
    RefPtr<CRVSpriteTargetList> held(CRVSpriteTargetList::create());
    held->add(unit);
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(unit, nullptr, "Notification_Test",
                                                                   nullptr);

    // Without a Death movement the death ends at once; a late second end
    // changes nothing.
    unit->changeAction(3);
    EXPECT_EQ(unit->getParent(), nullptr);
    EXPECT_EQ(pool()->reuseCount("soldier"), 1u);
    // Were this late end not ignored, the unit would be pooled again and the count would read 2.
    unit->onActionFinish(nullptr, 3);
    EXPECT_EQ(pool()->reuseCount("soldier"), 1u);
    EXPECT_EQ(m_pMap->getMapCount().getSpriteCount("soldier"), 0);
    EXPECT_EQ(unit->getEye()->getProxyId(0), -1);
    EXPECT_EQ(held->get(0u), nullptr);
    EXPECT_EQ(watcher->getTargetSprite()->get(0u), nullptr);
    EXPECT_EQ(CRVNotificationCenter::sharedNotificationCenter()->observerCount(), 0u);

    lua_CRVSpriteAI* again = pool()->getSprite("soldier", 1, true);
    EXPECT_EQ(again, unit);
    EXPECT_FALSE(again->getDead());
    EXPECT_EQ(again->getHP(), 1);
    EXPECT_TRUE(again->getValid());
    EXPECT_EQ(pool()->reuseCount("soldier"), 0u);
    endFrame();
    pool()->clear();
}

// A unit taken from the pool for a show (never on the map) goes back to the
// pool off its parent without the map counting off a unit that stands on it.
TEST_F(SpriteCatchTest, AUnitThatNeverStoodOnTheMapGoesBackUncounted) {
    pool()->setTemplateMaxCapacity(-1);
    lua_CRVSpriteAI* standing = pool()->getSprite("soldier", 1, true);
    ASSERT_NE(standing, nullptr);
    standing->setHasBorn(true);
    m_pMap->addToMap(standing);
    ASSERT_EQ(m_pMap->getMapCount().getSpriteCount("soldier"), 1);
    // Both units share one name on purpose: a wrong decrement for this one would turn the map's
    // count for "soldier" from 1 into 0.
    lua_CRVSpriteAI* figure = pool()->getSprite("soldier", 1, true);
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure, standing);
    RefPtr<engine::Node> show(engine::Node::create());
    show->addChild(figure);
    // The reference keeps the figure readable after it has left its parent, whatever the pool does
    // with it.
    RefPtr<lua_CRVSpriteAI> keep(figure);
    // Later counts are compared with this baseline: one more after the figure returns, still one
    // after the repeated call, two after the standing unit.
    const std::size_t pooled = pool()->reuseCount("soldier");

    figure->trashOffMap();
    EXPECT_FALSE(figure->getValid());
    EXPECT_EQ(figure->getHP(), -1);
    EXPECT_EQ(figure->getParent(), nullptr);
    EXPECT_EQ(pool()->reuseCount("soldier"), pooled + 1);
    EXPECT_EQ(m_pMap->getMapCount().getSpriteCount("soldier"), 1);
    figure->trashOffMap();
    EXPECT_EQ(pool()->reuseCount("soldier"), pooled + 1) << "given back once";

    standing->trashNow();
    EXPECT_EQ(m_pMap->getMapCount().getSpriteCount("soldier"), 0) << "a unit on the map is still counted off";
    EXPECT_EQ(pool()->reuseCount("soldier"), pooled + 2);
    endFrame();
    pool()->clear();
}

// Adds a Lua state to the pool fixture, with the unit classes and the two pool functions
// registered as script globals, so that tests can run script text and inspect the resulting units
// from C++.
class SpriteCatchScriptTest : public SpriteCatchTest {
protected:
    void SetUp() override {
        SpriteCatchTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        Lunar<Lua_ArmSprite>::Register_noGc(L);
        // The pool's units are fighting roles.
        Lunar<lua_CRVSpriteRole>::Register_noGc(L);
        lua_register(L, "getSpriteFromSpriteCatch", getSpriteFromSpriteCatch);
        lua_register(L, "giveBackToSpriteCatch", giveBackToSpriteCatch);
    }
    void TearDown() override {
        // The state refers to pooled units, so it is closed before the base fixture purges the
        // pool.
        lua_close(L);
        SpriteCatchTest::TearDown();
    }
    // On failure Lua leaves its message on top of the stack, and the assertion prints it. A fatal
    // failure here returns from this helper only; the calling test goes on.
    void script(const char* text) { ASSERT_EQ(luaL_dostring(L, text), 0) << lua_tostring(L, -1); }
    // Returns null when the global holds no unit, such as nil, and pops the value so that the
    // stack stays balanced.
    lua_CRVSpriteAI* global(const char* name) {
        lua_getglobal(L, name);
        auto* unit = dynamic_cast<lua_CRVSpriteAI*>(getLunarEngineObject(L, -1));
        lua_pop(L, 1);
        return unit;
    }
    lua_State* L = nullptr;
};

TEST_F(SpriteCatchScriptTest, ScriptsTakeUnitsAtLevelZeroUnrecoveredAndGiveThemBack) {
    pool()->setTemplateMaxCapacity(-1);
    // A wrong or absent name must give nil without raising an error, since script() also asserts
    // that the whole chunk succeeds.
    script("u = getSpriteFromSpriteCatch('soldier') none = getSpriteFromSpriteCatch('nobody')"
           " missing = getSpriteFromSpriteCatch()");
    lua_CRVSpriteAI* unit = global("u");
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(dynamic_cast<lua_CRVSpriteRole*>(unit), nullptr); // a role, as scripts know it
    EXPECT_EQ(global("none"), nullptr);
    EXPECT_EQ(global("missing"), nullptr);
    EXPECT_EQ(unit->getLevel(), 0);
    EXPECT_FALSE(unit->getActive()); // not recovered
    EXPECT_TRUE(unit->getValid());

    // The parent, position, scale and action are changed so that giving back has something to
    // undo: scale 2 returns to 1 and (300, 20) to the origin.
    m_pMap->addChild(unit);
    unit->setPosition(Point(300, 20));
    unit->setScale(2);
    unit->changeAction(0);
    script("giveBackToSpriteCatch(u)");
    EXPECT_EQ(unit->getParent(), nullptr);
    EXPECT_EQ(pool()->reuseCount("soldier"), 1u);
    EXPECT_EQ(unit->getPosition(), Point(0, 0));
    EXPECT_FLOAT_EQ(unit->getScaleX(), 1);
    EXPECT_FALSE(unit->getActive());

    // Anything else is refused and changes nothing.
    script("giveBackToSpriteCatch({}) giveBackToSpriteCatch(3) giveBackToSpriteCatch()");
    EXPECT_EQ(pool()->reuseCount("soldier"), 1u);
    endFrame();
}

} // namespace
} // namespace engine::test
