// Tiberane: the double-barrelled gun, and while waking a force field that
// falls amid the enemies on screen, gives the units in it its plugins ten
// times over its time (never to a slowed unit), then hits once.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightTiberane.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// A soldier under Slow (status 9).
class SlowedRole : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(SlowedRole)
    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyRoleAs<SlowedRole>(zone); }
    // Only status 9 is forced on; other kinds are still answered by the role's real state.
    bool hasStatus(int kind) const override { return kind == 9 || lua_CRVSpriteRole::hasStatus(kind); }
};
const CRVSpriteCatchClasses::Row kSlowed[] = {VEK2_POOL_CLASS_ROW(SlowedRole)};

// The two fields differ only in "fAttackTimer": 2 s gives a pass every 0.2 s, while 0.000001 s
// makes the interval far shorter than a frame. Both reach three tiles to either side, 300 px.
const char* const kUnits = R"({"g":{
    "tiberane":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"t_fight",
                "lsAdapt":["t_adapt"]},
    "t_fight":{"sClass":"CRVSpriteFightTiberane","sWeaponFight":"bullet","fPosOffset":0.5,"nComboNum":1},
    "t_adapt":{"nAdaptType":2,"sFight":"t_wake"},
    "t_wake":{"sClass":"CRVSpriteFightTiberane","sWeaponFight":"field","fAttackFrameWake":3.0,"nComboNum":1},
    "field":{"sCustomArm":"hero","sEye":"eye","nType":4,"sFight":"field_fight"},
    "field_fight":{"sClass":"CRVSpriteFightTiberaneWeaponWake","fAttackTimer":2.0,"nAttackType":2,
                   "ptAttackExpandUnitLB":"{-3,-1}","ptAttackExpandUnitRT":"{3,1}","lsPluginsOnce":["Field_Slow"]},
    "field_brief":{"sCustomArm":"hero","sEye":"eye","nType":4,"sFight":"brief_fight"},
    "brief_fight":{"sClass":"CRVSpriteFightTiberaneWeaponWake","fAttackTimer":0.000001,"nAttackType":2,
                   "ptAttackExpandUnitLB":"{-3,-1}","ptAttackExpandUnitRT":"{3,1}","lsPluginsOnce":["Field_Slow"]},
    "bullet":{"sCustomArm":"unit","nType":4},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "slowed":{"sClass":"SlowedRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "tiberane1":{"HP":1000,"MinAp":50,"MaxAp":50},
    "hp1000":{"HP":1000}
}})";

class TiberaneTest : public SupportWakeTest {
protected:
    // The class and its pool row are registered before the configuration whose "slowed" unit names
    // SlowedRole; TearDown removes the row only after the fixture has let its units go.
    void SetUp() override {
        SupportWakeTest::SetUp();
        DynamicClassFactory::share()->reg("SlowedRole", &SlowedRole::createDynamicClass);
        CRVSpriteCatchClasses::add(kSlowed);
        loadConfig(kUnits, kServer);
    }
    void TearDown() override {
        SupportWakeTest::TearDown();
        CRVSpriteCatchClasses::remove(kSlowed);
    }
    // The force field on the map, or null.
    lua_CRVSpriteAI* fieldOnMap() const {
        // Matches the exact config name, so bullets, soldiers and the "field_brief" weapon are not
        // taken for the field.
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == "field")
                return unit;
        return nullptr;
    }
};

TEST_F(TiberaneTest, TheWakesFieldFallsAmidTheEnemiesAndKeepsGivingItsPlugins) {
    lua_CRVSpriteAI* hero = spawn("tiberane", "tiberane1", 500, 100, 1);
    lua_CRVSpriteAI* near = spawn("soldier", "hp1000", 530, 100, -1);
    lua_CRVSpriteAI* slowed = spawn("slowed", "hp1000", 600, 100, -1);
    lua_CRVSpriteAI* far = spawn("soldier", "hp1000", 1270, 100, -1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 450, 100, 1);
    ASSERT_TRUE(wakeAndFight(hero));
    // Runs until the field appears, for two seconds at most; the null check below then tells a
    // field that never came.
    runFrames({hero, near, slowed, far}, 1 / 60.0f, 120, [&] { return fieldOnMap() == nullptr; });
    lua_CRVSpriteAI* field = fieldOnMap();
    ASSERT_NE(field, nullptr);
    // The mean of the three enemies on screen, at the host's height, one
    // above the host.
    EXPECT_FLOAT_EQ(field->getPositionX(), (530 + 600 + 1270) / 3.0f);
    EXPECT_FLOAT_EQ(field->getPositionY(), 100);
    EXPECT_EQ(field->getZOrder(), hero->getZOrder() + 1);
    auto* fight = dynamic_cast<CRVSpriteFightTiberaneWeaponWake*>(field->getFightModule());
    ASSERT_NE(fight, nullptr);
    EXPECT_FLOAT_EQ(fight->getFieldTime(), 2.0f);
    // Its brain starts it: it stands, the field is up for 2 s, then the hit.
    field->setPosition(engine::Point(560, 100));
    ASSERT_TRUE(field->fight());
    field->enableFightBehaviorTree(true);
    EXPECT_TRUE(fight->isInForceField());
    EXPECT_EQ(field->getCurrentAction(), 2);
    int passes = 0;
    for (int frame = 0; frame < 60 * 3 && fight->isInForceField(); ++frame) {
        runFrames({field, near, slowed, far}, 1 / 60.0f, 1);
        // Twelve frames of 1/60 s make 0.2 s, a tenth of the field's 2 s, so the first pass comes
        // on frame 11. Asking again whether the field is up avoids counting a pass that would give
        // nothing.
        if (frame % 12 == 11 && fight->isInForceField()) {
            fight->forceField(0.2f); // the scheduled pass, every tenth of the time
            ++passes;
        }
    }
    EXPECT_FALSE(fight->isInForceField()) << "the field's hit took it down";
    // The tenth pass falls on frame 119, just as the 2 s run out. Whether the hit or the pass
    // comes first there decides between 9 and 10.
    EXPECT_GE(passes, 9);
    EXPECT_LE(passes, 10);
    // Equal to the number of passes, so each pass gives the plugin once and the closing hit adds
    // none.
    EXPECT_EQ(m_plugins.count("Field_Slow", near), passes);
    EXPECT_EQ(m_plugins.count("Field_Slow", slowed), 0) << "never to a slowed unit";
    EXPECT_EQ(m_plugins.count("Field_Slow", far), 0) << "outside the field";
    EXPECT_EQ(m_plugins.count("Field_Slow", ally), 0);
    EXPECT_LT(near->getHP(), 1000) << "the field's own hit";
    // Down, it gives nothing more.
    fight->forceField(0.2f);
    EXPECT_EQ(m_plugins.count("Field_Slow", near), passes);
}

TEST_F(TiberaneTest, WithoutEnemiesOnScreenTheFieldFallsFourTilesAhead) {
    lua_CRVSpriteAI* hero = spawn("tiberane", "tiberane1", 500, 100, 1);
    // Waking alone switches him to the wake's fight module; no attack is started, so
    // adjustWakeWeapon can be called directly on a weapon from the pool.
    ASSERT_TRUE(hero->setWaking(true));
    auto* wake = fightAs<CRVSpriteFightTiberane>(hero);
    ASSERT_NE(wake, nullptr);
    lua_CRVSpriteAI* field = CRVSpriteCatch::share()->getWeapon("field", 1, true);
    ASSERT_NE(field, nullptr);
    wake->adjustWakeWeapon(field);
    // With no enemy spawned there is no mean to take, and the field falls ahead of the host
    // instead: 500 + 4 tiles of 100 px = 900.
    EXPECT_FLOAT_EQ(field->getPositionX(), 500 + 4 * 100);
    EXPECT_FLOAT_EQ(field->getPositionY(), 100);
    EXPECT_EQ(field->getParent(), m_pMap);
    EXPECT_EQ(field->getZOrder(), hero->getZOrder() + 1);
}

// The field's passes come from the scheduler, which catches up on every
// interval a frame held: however short the field, it gives its plugins
// ten times at most.
TEST_F(TiberaneTest, TheScheduledFieldGivesItsPluginsTenTimesAtMostHoweverShortItIs) {
    struct Case {
        const char* field;
        int fewest;
    };
    // "fewest" allows for the frame on which a field ends: 9 of 10 passes for the long one, and at
    // least one for the brief one, which is over almost at once.
    const Case cases[] = {{"field", 9}, {"field_brief", 1}};
    lua_CRVSpriteAI* hero = spawn("tiberane", "tiberane1", 500, 100, 1);
    ASSERT_TRUE(hero->setWaking(true));
    auto* wake = fightAs<CRVSpriteFightTiberane>(hero);
    ASSERT_NE(wake, nullptr);
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new soldier for each case, as the plugin counts are kept per target.
        lua_CRVSpriteAI* near = spawn("soldier", "hp1000", 530, 100, -1);
        lua_CRVSpriteAI* field = CRVSpriteCatch::share()->getWeapon(c.field, 1, true);
        ASSERT_NE(field, nullptr);
        wake->adjustWakeWeapon(field);
        field->setPosition(engine::Point(560, 100));
        auto* fight = dynamic_cast<CRVSpriteFightTiberaneWeaponWake*>(field->getFightModule());
        ASSERT_NE(fight, nullptr);
        ASSERT_TRUE(field->fight());
        field->enableFightBehaviorTree(true);
        ASSERT_TRUE(fight->isInForceField());
        runFrames({field, near}, 1 / 60.0f, 60 * 3, [&] {
            // The scheduler is driven by hand once per frame. For the brief field one such step of
            // 1/60 s spans over 160000 intervals of 0.0000001 s, so without a limit on the passes
            // the catching up would go far beyond ten.
            scheduler->update(1 / 60.0f);
            return fight->isInForceField();
        });
        EXPECT_FALSE(fight->isInForceField()) << "the field's hit took it down";
        EXPECT_GE(m_plugins.count("Field_Slow", near), c.fewest);
        EXPECT_LE(m_plugins.count("Field_Slow", near), 10);
        // Taken off the map so that the first field plays no part in the second case.
        field->removeFromParentAndCleanup(true);
    }
}

TEST_F(TiberaneTest, TheNormalAttackIsTheDoubleBarrelledGun) {
    lua_CRVSpriteAI* hero = spawn("tiberane", "tiberane1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    auto* gun = fightAs<CRVSpriteFightTiberane>(hero);
    ASSERT_NE(gun, nullptr);
    // Two shots alternate the barrels: half a tile up, then half a tile down.
    EXPECT_FLOAT_EQ(gun->checkWeaponPos(), 0.5f);
    EXPECT_FLOAT_EQ(gun->checkWeaponPos(), -0.5f);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    // A full second of the normal attack. Its weapon is "bullet", so a unit named "field" on the
    // map could only have come from the wake's configuration.
    runFrames({hero, enemy}, 1 / 60.0f, 60);
    EXPECT_EQ(fieldOnMap(), nullptr) << "no field without the wake";
}

} // namespace

} // namespace engine::test
