// The unit core: module creation by configuration, copies and ids,
// counted pause, the server record and action rates.
#include "UnitsBattleFixture.h"

#include "src/battle/field/CRVMapGround.h"
#include "src/battle/units/CRVActionRateConfig.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVUnitHitServices.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Units name their eye and attack items by key. The eye items cover the ways a module can be made
// or refused, while fight_plain names no class at all and so depends on the default class that the
// fixture registers.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","sEye":"eye_named","sFight":"fight_plain","nType":1},
    "bare":{"sCustomArm":"unit","nType":1},
    "stranger":{"sCustomArm":"unit","sEye":"eye_unknown","nType":1},
    "grounded":{"sCustomArm":"unit","sEye":"eye_ground","nType":1},
    "slow":{"sCustomArm":"unit","nType":1},
    "eye_named":{"sClass":"CRVSpriteEye","nType":2},
    "eye_plain":{"nType":1},
    "eye_unknown":{"sClass":"CRVSpriteEyeOfNobody"},
    "eye_ground":{"sClass":"CRVMapGround"},
    "fight_plain":{},
    "fighter":{"sCustomArm":"unit","sFight":"fight_plain","nType":1}
}})";

// The attacks live above the units: a stand-in under the default class
// name, which answers what it is told and counts what it is asked.
class StandInFight : public CRVSpriteFightModule {
public:
    // Gives the class its own createDynamicClass, which SetUp registers under the default attack
    // class name.
    VEK2_DYNAMIC_CLASS(StandInFight)

    void interrupt() override {}
    // Counted rather than flagged, so a death that is forwarded twice would show.
    void onDeadBegin() override { ++deaths; }
    bool isFighting() const override { return false; }
    bool isPlayingFightingAction() const override { return playing; }
    // Always true, so a false answer from a unit without an attack module cannot have come from
    // here.
    bool isCooldown() override { return true; }
    void notifyWeaponFightFinish() override {}
    // Lets a test decide whether an attack starts, which in turn decides whether the unit advances
    // its fight id.
    bool executeFight() override { return starts; }
    void enableBehaviorTree(bool enable) override { enabled = enable; }
    void endFightActionNotify(int action) override { ended.push_back(action); }
    int getFightAction() const override { return 1; }
    bool storePreTargetFromEye() override { return false; }

    bool starts = false;
    bool playing = false;
    bool enabled = false;
    int deaths = 0;
    std::vector<int> ended;
};

// Making a module takes two entries under one name: the factory creates the object, and this row
// casts it to the module type. CRVMapGround gets only the first, which is why eye_ground yields
// nothing.
const CRVSpriteModuleClasses::Row kStandInRows[] = {
    {CRVSpriteFightModule::kDefaultClass, &castModuleFromFactory<StandInFight>},
};

class SpriteAITest : public engine::test::UnitsBattleTest {
protected:
    void SetUp() override {
        UnitsBattleTest::SetUp();
        loadUnits(kUnits);
        // Registered so that eye_ground is refused for not being a module, and not merely because
        // its class is unknown.
        DynamicClassFactory::share()->reg("CRVMapGround", &CRVMapGround::createDynamicClass);
        DynamicClassFactory::share()->reg(CRVSpriteFightModule::kDefaultClass,
                                          &StandInFight::createDynamicClass);
        CRVSpriteModuleClasses::add(kStandInRows);
    }
    // The class rows and the action rates are shared by the whole process and would otherwise
    // reach the tests that follow.
    void TearDown() override {
        CRVSpriteModuleClasses::remove(kStandInRows);
        CRVActionRateConfig::purge();
        UnitsBattleTest::TearDown();
    }
};

// The default class only fills in for an item that names no class. It does not rescue an
// unregistered class name, a missing item or an empty item name.
TEST_F(SpriteAITest, ModulesAreMadeByTheClassTheirItemNames) {
    lua_CRVSpriteAI* host = place("bare", 100, 100, 1);
    struct Case {
        const char* item;
        const char* defaultClass;
        bool made;
    } cases[] = {
        {"eye_named", "", true},
        {"eye_plain", "", true},                // no class: the template's own
        {"eye_plain", "CRVSpriteEye", true},    // the default class
        {"eye_unknown", "CRVSpriteEye", false}, // an unregistered class, default or not
        {"eye_ground", "", false},              // a registered class that is no module
        {"no_such_item", "", false},
        {"", "CRVSpriteEye", false},
    };
    for (const Case& c : cases) {
        CRVSpriteEye* eye = createModule<CRVSpriteEye>(host, c.item, c.defaultClass);
        EXPECT_EQ(eye != nullptr, c.made) << c.item << " / " << c.defaultClass;
        if (!eye) continue;
        // A module that was made is already a child of its host and carries the item name as its
        // tag. All eyes made in this loop gather on the same host.
        EXPECT_EQ(eye->getParent(), host);
        EXPECT_EQ(eye->getHost(), host);
        EXPECT_EQ(eye->getStringTag(), c.item);
    }
}

TEST_F(SpriteAITest, AUnitBuildsItsModulesFromItsItemAndCopiesTakeFreshIds) {
    lua_CRVSpriteAI* model = lua_CRVSpriteAI::createFromConfig("soldier");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->getEye(), nullptr);
    // The mode comes from the item: eye_named has nType 2.
    EXPECT_EQ(model->getEye()->getMode(), CRVSpriteEye::RectCollision);
    EXPECT_NE(model->getFightModule(), nullptr);
    EXPECT_EQ(model->getMoveModule(), nullptr);
    // copy hands over a reference that the caller owns, hence the two releases at the end of the
    // test.
    auto* a = static_cast<lua_CRVSpriteAI*>(model->copy());
    auto* b = static_cast<lua_CRVSpriteAI*>(model->copy());
    EXPECT_NE(a->getUnitID(), b->getUnitID());
    // A copy has an eye of its own, with the copy as parent, so switching one unit's eye leaves
    // the model's alone.
    EXPECT_NE(a->getEye(), model->getEye());
    EXPECT_EQ(a->getEye()->getParent(), a);
    const int64_t before = a->getUnitID();
    a->reset();
    // A reset unit counts as a new one: whoever remembered the old id no longer matches it.
    EXPECT_NE(a->getUnitID(), before);
    EXPECT_EQ(lua_CRVSpriteAI::createFromConfig("nobody"), nullptr);
    // A module that cannot be made does not stop the unit from being created; only its pointer
    // stays null. An unknown unit item, by contrast, gives no unit.
    EXPECT_EQ(lua_CRVSpriteAI::createFromConfig("stranger")->getEye(), nullptr);
    EXPECT_EQ(lua_CRVSpriteAI::createFromConfig("grounded")->getEye(), nullptr);
    a->release();
    b->release();
}

TEST_F(SpriteAITest, TheAttackModuleComesByTheDefaultClassAndTheUnitForwardsToIt) {
    lua_CRVSpriteAI* unit = place("fighter", 100, 100, 1);
    auto* fight = dynamic_cast<StandInFight*>(unit->getFightModule());
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->getParent(), unit);
    EXPECT_EQ(fight->getStringTag(), "fight_plain");

    // Only an attack that started advances the fight id.
    const int id = unit->getFightID();
    EXPECT_FALSE(unit->fight());
    EXPECT_EQ(unit->getFightID(), id);
    fight->starts = true;
    EXPECT_TRUE(unit->fight());
    EXPECT_EQ(unit->getFightID(), id + 1);

    unit->enableFightBehaviorTree(true);
    EXPECT_TRUE(fight->enabled);
    fight->playing = true;
    EXPECT_TRUE(unit->isPlayingFightingAction());
    unit->OnDeadBegin();
    EXPECT_EQ(fight->deaths, 1);
    // The end of an attack animation reaches the module; death and birth
    // do not.
    for (int action : {1, 3, 4, 7})
        unit->onActionFinish(unit, action);
    // Of the four finished actions 1, 3, 4 and 7, the unit holds back 3 and 4.
    EXPECT_EQ(fight->ended, (std::vector<int>{1, 7}));

    // A hit on a plain unit is refused.
    CRVSpriteFightParam hit;
    EXPECT_FALSE(unit->acceptFight(&hit));

    // A replacement takes over the last target position and the side.
    auto* other = static_cast<StandInFight*>(StandInFight::createDynamicClass());
    // Handed to the pool at once, so this test has nothing to release for either module.
    other->autorelease();
    // The target is set on the old module and the side on the unit, both before the exchange, so
    // the new module can only have them from the handover.
    fight->setNewTargetPos(engine::Point(300, 40));
    unit->setOffensive(-1);
    // The return value is the module taken out. It is switched off but still alive, as the checks
    // below read it.
    EXPECT_EQ(unit->replaceFight(other), fight);
    EXPECT_EQ(unit->getFightModule(), other);
    EXPECT_FALSE(fight->getActive());
    EXPECT_TRUE(other->getActive());
    EXPECT_EQ(other->getDirection(), -1);
    EXPECT_EQ(other->getNewTargetPos().x, 300);
    // Passing null also returns the module that was in place until then.
    EXPECT_EQ(unit->replaceFight(nullptr), other);
}

TEST_F(SpriteAITest, WithoutAnAttackModuleTheUnitNeitherFightsNorCoolsDown) {
    lua_CRVSpriteAI* unit = place("bare", 100, 100, 1);
    const int id = unit->getFightID();
    EXPECT_FALSE(unit->fight());
    EXPECT_EQ(unit->getFightID(), id);
    EXPECT_FALSE(unit->isFightCooldown());
    EXPECT_FALSE(unit->isFighting());
}

// The hit table lives above the units and answers through the services it
// installs: by the custom armature when the item names one.
TEST_F(SpriteAITest, TheArmourMaterialComesFromTheHitTableByArmature) {
    struct Table : CRVUnitHitServices {
        int getArmorMaterial(const std::string& armature) override {
            asked.push_back(armature);
            // Only the armature name gives 3. A lookup by the item name "bare" would come back as
            // 0.
            return armature == "unit" ? 3 : 0;
        }
        std::vector<std::string> asked;
    } table;
    EXPECT_EQ(place("bare", 100, 100, 1)->getArmourMaterial(), 0); // no table installed
    CRVUnitHitServices::install(&table);
    lua_CRVSpriteAI* unit = place("bare", 200, 100, 1);
    // Removed before the material is read: the 3 below was fetched while the unit was being made
    // and is kept by the unit. The table is also a local, so it must not stay installed past this
    // test.
    CRVUnitHitServices::install(nullptr);
    EXPECT_EQ(unit->getArmourMaterial(), 3);
    ASSERT_FALSE(table.asked.empty());
    EXPECT_EQ(table.asked.back(), "unit");
}

TEST_F(SpriteAITest, PausesAreCountedAndOnlyTheLastResumeResumes) {
    lua_CRVSpriteAI* unit = place("soldier", 100, 100, 1);
    CRVSpriteEye* eye = unit->getEye();
    ASSERT_TRUE(eye->getActive());
    struct Step {
        bool pause;
        // What setPause returns: true only when the count leaves 0 or comes back to it. Pausing
        // twice goes 0, 1, 2 and the second call returns false; of the two resumes, only the one
        // from 1 to 0 returns true.
        bool changed;
        int count;
        bool modulesActive;
    } steps[] = {
        {false, false, 0, true}, // resuming an unpaused unit
        {true, true, 1, false},  {true, false, 2, false}, {false, false, 1, false},
        {false, true, 0, true},  {false, false, 0, true},
    };
    // The steps build on each other through the one unit, so their order matters. A resume at 0
    // leaves the count at 0 and never makes it negative, so a later pause still takes effect.
    for (const Step& s : steps) {
        EXPECT_EQ(unit->setPause(s.pause), s.changed);
        EXPECT_EQ(unit->getPauseCount(), s.count);
        EXPECT_EQ(eye->getActive(), s.modulesActive);
        if (s.count > 0) EXPECT_TRUE(unit->getAnimation()->isPause());
    }
}

TEST_F(SpriteAITest, AnEmptyServerNameStillTakesTheInitialRecord) {
    lua_CRVSpriteAI* unit = place("bare", 100, 100, 1);
    unit->recoverFromServer("");
    ASSERT_NE(unit->getInitialRecord(), nullptr);
    // The record taken for an empty name has 1 HP, and the unit starts out full.
    EXPECT_EQ(unit->getMaxHP(), 1);
    EXPECT_EQ(unit->getHP_Percent(), 1.0f);
}

TEST_F(SpriteAITest, ActionRatesNeverFallBelowAFifth) {
    CRVActionRateConfig::share()->loadText("<action_rate><g><name>unit</name><Walk>0.5</Walk></"
                                           "g><g><name>Base</name><GlobalRate>2</GlobalRate></g>"
                                           "</action_rate>",
                                           "rates");
    // The rates are found by armature: the slow item has the custom armature "unit", which is the
    // name of the first group. Base supplies the global rate.
    lua_CRVSpriteAI* unit = place("slow", 100, 100, 1);
    EXPECT_FLOAT_EQ(unit->getActionRate(0), 1.0f); // 0.5 x the global 2
    EXPECT_FLOAT_EQ(unit->getActionRate(1), 2.0f); // the global rate alone
    unit->setActionRateFactor(0);
    // A factor of 0 would make the product 0; the floor lifts it to 0.2, so the action still moves
    // on.
    EXPECT_FLOAT_EQ(unit->getActionRate(0), 0.2f);
    // Back to 1, as a factor of 0 would hold the next results at the floor too.
    unit->setActionRateFactor(1);
    unit->dynamicModifyActionRate(1, 3, false);
    // The global 2 times the dynamic 3.
    EXPECT_FLOAT_EQ(unit->getActionRate(1), 6.0f);
    unit->dynamicModifyActionRate(1, 0, true);
    // With the last argument true the dynamic change is dropped and the 0 is not multiplied in,
    // otherwise the floor of 0.2 would show here.
    EXPECT_FLOAT_EQ(unit->getActionRate(1), 2.0f);
}

TEST_F(SpriteAITest, RandomVariantsNeedTheMovementInTheArmature) {
    lua_CRVSpriteAI* unit = place("slow", 100, 100, 1);
    // "Walk" has no numbered variant: always the base action.
    for (int i = 0; i < 6; ++i) {
        // Starts at -1, so a call that left the index unwritten would fail the check.
        int index = -1;
        EXPECT_EQ(unit->getRandAction(0, index), 0);
        EXPECT_EQ(index, 0);
    }
    // "Fight2" exists, "Fight3" does not: k = 2 halves to 1.
    bool sawVariant = false;
    for (int i = 0; i < 12; ++i) {
        int index = -1;
        const int action = unit->getRandAction(1, index);
        // Action and index have to agree: the base action 1 goes with index 0, its variant 24 with
        // index 1. No other pair may appear, as there is no third movement.
        EXPECT_TRUE((action == 1 && index == 0) || (action == 24 && index == 1)) << action << " " << index;
        sawVariant |= action == 24;
    }
    // The loop alone would also pass if the base action came up each time, so at least one of the
    // twelve draws has to be the variant.
    EXPECT_TRUE(sawVariant);
}

} // namespace
