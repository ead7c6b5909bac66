// The army variants: what each sets up at creation, the loafer's entry and
// waking, the tower's and camp's stacked slots, the arena's spacing, the
// challenge's single pending ultimate, the losses that end a battle and the
// defender's revive timers.
#include "ArmyTestSupport.h"

#include "src/battle/army/lua_CRVBoss.h"
#include "src/battle/army/lua_CRVCamp.h"
#include "src/battle/army/lua_CRVChallenge.h"
#include "src/battle/army/lua_CRVDefender.h"
#include "src/battle/army/lua_CRVDestructor.h"
#include "src/battle/army/lua_CRVDuelist.h"
#include "src/battle/army/lua_CRVFriend.h"
#include "src/battle/army/lua_CRVLoafer.h"
#include "src/battle/army/lua_CRVTower.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"

#include "TextKeepingLabel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace army_test;

namespace {

const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1},
    "jumper":{"sCustomArm":"unit","nType":1,"sMove":"walk"},
    "sitter":{"sCustomArm":"unit","nType":1,"sMove":"walk","bEnableJump":false},
    "walk":{},
    "trooper":{"sCustomArm":"unit","nType":1,"sMove":"troop"},
    "troop":{"sClass":"CRVSpriteMoveTroop"}
}})";

const char* const kServer = R"({"g":{
    "hp100":{"HP":100},
    "hero10":{"HP":100,"ResurrectionTime":10}
}})";

// A role that counts as a hero.
class HeroRole : public lua_CRVSpriteRole {
public:
    bool isHero() const override { return true; }
};

class ArmyVariantsTest : public ArmyBattleTest {
protected:
    void SetUp() override {
        ArmyBattleTest::SetUp();
        loadUnits(kUnits);
        ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
    }
    HeroRole* hero(const std::string& server, float x) {
        lua_CRVSpriteRole* model = lua_CRVSpriteRole::createRoleFromConfig("soldier");
        if (!model) return nullptr;
        auto* unit = new HeroRole();
        unit->Lua_ArmSprite::init();
        unit->autorelease();
        engine::CopyZone zone{unit};
        model->copyWithZone(&zone);
        map()->addChild(unit);
        unit->setValid(true);
        unit->recover();
        unit->recoverFromServer(server);
        unit->setHasBorn(true);
        unit->setOffensive(1);
        unit->setPosition(engine::Point(x, 100));
        unit->onFinishInit();
        return unit;
    }
    // The number of battle-generator draws the call takes.
    static int drawsOf(const std::function<void()>& call) {
        RVBattleRandom probe;
        probe.setSeed(RVBattleRandom::shared()->getSeed());
        const uint32_t after = (call(), RVBattleRandom::shared()->getSeed());
        for (int n = 0; n < 16; ++n) {
            if (probe.getSeed() == after) return n;
            probe.BF_rand();
        }
        return -1;
    }
};

// What each class sets up as it is created, for the player's side.
TEST_F(ArmyVariantsTest, EachVariantStartsWithItsOrdersAndCameraSettings) {
    struct Case {
        const char* name;
        lua_CRVArmy* army;
        int levelOrder, order;
        bool cameraFollow, followMode;
        int fightMode;
    } cases[] = {
        {"army", lua_CRVArmy::create(1), 10001, 0, false, false, 0},
        {"loafer", lua_CRVLoafer::create(1), 10002, 0, false, false, 0},
        {"boss", lua_CRVBoss::create(1), 10000, 0, false, false, 0},
        {"destructor", lua_CRVDestructor::create(1), 10001, 0, false, false, 0},
        {"duelist", lua_CRVDuelist::create(1), 10002, 0, true, false, 0},
        {"tower", lua_CRVTower::create(1), 10002, 0, false, false, 0},
        {"challenge", lua_CRVChallenge::create(1), 10001, 0, false, false, 0},
        {"friend", lua_CRVFriend::create(1), 10001, 0, false, false, 0},
        {"camp", lua_CRVCamp::create(1), 10000, 10000, false, false, 0},
        {"defender", lua_CRVDefender::create(1), 10000, 10000, false, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.army->getSide(), 1) << c.name;
        EXPECT_EQ(c.army->getLevelOrder(), c.levelOrder) << c.name;
        EXPECT_EQ(c.army->getOrder(), c.order) << c.name;
        EXPECT_EQ(c.army->getCameraFollow(), c.cameraFollow) << c.name;
        EXPECT_EQ(c.army->isCameraFollowMode(), c.followMode) << c.name;
        EXPECT_EQ(c.army->getFightMode(), c.fightMode) << c.name;
        EXPECT_FALSE(c.army->satisfyTouchCondition()) << c.name;
    }
}

TEST_F(ArmyVariantsTest, TowerAndCampStackEveryCorpsOnTheFlagBearer) {
    auto* tower = onMap(Staffed<lua_CRVTower>::make(-1), 1500);
    auto* camp = onMap(Staffed<lua_CRVCamp>::make(1), 500);
    for (lua_CRVArmy* army : {static_cast<lua_CRVArmy*>(tower), static_cast<lua_CRVArmy*>(camp)})
        for (int id = 0; id < 7; ++id)
            EXPECT_FLOAT_EQ(army->getSlotPos(id), 0) << id;
    RecordingCorps* top = tower->add(5, false);
    RecordingCorps* base = tower->add(1, false);
    tower->redress();
    EXPECT_FLOAT_EQ(top->getPositionX(), 1500);
    EXPECT_FLOAT_EQ(base->getPositionX(), 1500);
}

TEST_F(ArmyVariantsTest, TheArenaSpacesItsSlotsByItsOwnSpacing) {
    auto* duelist = onMap(Staffed<lua_CRVDuelist>::make(1), 1000);
    EXPECT_EQ(duelist->getArmyLength(), engine::Point(6, 0.5f));
    RecordingCorps* front = duelist->add(5, false);
    duelist->redress();
    EXPECT_FLOAT_EQ(front->getPositionX(), 1000 + 2 * 0.5f * 100);
}

// The empty corps is seen before a unit index is drawn from it.
TEST_F(ArmyVariantsTest, TheLoaferWakesNoUnitOfAnEmptyCorps) {
    auto* loafer = onMap(Staffed<lua_CRVLoafer>::make(-1), 2000);
    EXPECT_EQ(drawsOf([&] { EXPECT_FALSE(loafer->setWaking()); }), 0);
    loafer->add(3, false);
    EXPECT_EQ(drawsOf([&] { EXPECT_FALSE(loafer->setWaking()); }), 1);
}

// The entry's own movement may draw too: a unit that may jump draws its
// entry mode once more than one that may not.
TEST_F(ArmyVariantsTest, ALoaferUnitThatCannotJumpEntersWithoutADrawOfItsMode) {
    auto* loafer = onMap(Staffed<lua_CRVLoafer>::make(-1), 2000);
    lua_CRVSpriteRole* sitter = role("sitter", "hp100", -1, 2000);
    sitter->setTeam(loafer);
    const int walking = drawsOf([&] { loafer->unitEnter(sitter); });
    EXPECT_TRUE(sitter->isEnteredBattle());
    lua_CRVSpriteRole* jumper = role("jumper", "hp100", -1, 2000);
    jumper->setTeam(loafer);
    EXPECT_EQ(drawsOf([&] { loafer->unitEnter(jumper); }), walking + 1);
    EXPECT_TRUE(jumper->isEnteredBattle());
    // Without a team the mode is not drawn either.
    lua_CRVSpriteRole* alone = role("jumper", "hp100", -1, 2100);
    EXPECT_EQ(drawsOf([&] { loafer->unitEnter(alone); }), walking);
}

TEST_F(ArmyVariantsTest, ABossGroupWithoutAHeadUnitDoesNotEnter) {
    auto* boss = onMap(Staffed<lua_CRVBoss>::make(-1), 2000);
    EXPECT_FALSE(boss->isEnableUnitEnter());
    boss->add(5, false); // a corps without units: still no head unit
    EXPECT_FALSE(boss->isEnableUnitEnter());
}

TEST_F(ArmyVariantsTest, TheChallengeKeepsOnlyTheFirstOfTwoWakeRequests) {
    auto* challenge = onMap(Staffed<lua_CRVChallenge>::make(1), 1000);
    lua_CRVSpriteRole* first = role("soldier", "hp100", 1, 1000);
    lua_CRVSpriteRole* second = role("soldier", "hp100", 1, 1100);
    EXPECT_FALSE(challenge->setWaking());
    EXPECT_TRUE(challenge->setWaking(first));
    EXPECT_FALSE(challenge->setWaking(second));
    EXPECT_EQ(challenge->getPendingWaking(), first);
    challenge->setFightMode(1);
    EXPECT_EQ(challenge->getFightMode(), 0);
}

// Which losses end the battle: the player's last captain corps of an army
// or arena side, and the camp's last corps, unless the unit was expelled.
TEST_F(ArmyVariantsTest, AnExpelledLastUnitNeverLosesTheBattle) {
    struct Case {
        const char* name;
        std::function<lua_CRVArmy*()> make;
        bool captain;
        int reason;
        bool lost;
    } cases[] = {
        {"army, killed", [] { return Staffed<lua_CRVArmy>::make(1); }, true, 0, true},
        {"army, expelled", [] { return Staffed<lua_CRVArmy>::make(1); }, true, 2, false},
        {"duelist, killed", [] { return Staffed<lua_CRVDuelist>::make(1); }, true, 0, true},
        {"duelist, expelled", [] { return Staffed<lua_CRVDuelist>::make(1); }, true, 2, false},
        {"camp, killed", [] { return Staffed<lua_CRVCamp>::make(1); }, false, 0, true},
        {"camp, expelled", [] { return Staffed<lua_CRVCamp>::make(1); }, false, 2, false},
        {"friend, killed", [] { return Staffed<lua_CRVFriend>::make(1); }, true, 0, false},
    };
    for (const Case& c : cases) {
        m_pField->setState(lua_RVBattleField::Playing);
        m_pField->getAsyncApply().m_nState = 0;
        lua_CRVArmy* army = onMap(c.make(), 1000);
        army->setActive(true);
        auto* corps = static_cast<RecordingCorps*>(c.captain ? army->addCaptain("hero", "", 1, nullptr)
                                                             : army->addUnit("soldier", "", 1, nullptr));
        m_pField->getFriends().push_back(army);
        army->reduceMenber(nullptr, corps, c.reason);
        EXPECT_EQ(m_pField->getState() == lua_RVBattleField::Lost, c.lost) << c.name;
        EXPECT_EQ(army->getUnitNum(), 0) << c.name;
        std::erase(m_pField->getFriends(), army);
    }
}

TEST_F(ArmyVariantsTest, TheLastEnemyGroupGoneWinsTheBattle) {
    auto* loafer = onMap(Staffed<lua_CRVLoafer>::make(-1), 2000);
    loafer->setActive(true);
    RecordingCorps* corps = loafer->add(3, false);
    m_pField->getLoafers().push_back(loafer);
    engine::RefPtr<lua_CRVLoafer> keep(loafer);
    loafer->reduceMenber(nullptr, corps, 0);
    EXPECT_FALSE(loafer->isActive());
    EXPECT_TRUE(m_pField->getLoafers().empty());
    EXPECT_EQ(loafer->getParent(), nullptr);
    EXPECT_EQ(m_pField->getState(), lua_RVBattleField::Won);
}

TEST_F(ArmyVariantsTest, TheDestructorIsIntoTheFieldAndMarchesAtTwiceTheSpeed) {
    auto* destructor = onMap(Staffed<lua_CRVDestructor>::make(-1), 2000);
    lua_CRVSpriteRole* flag = role("soldier", "hp100", -1, 2000);
    destructor->setFlagman(flag);
    destructor->formationFinish();
    EXPECT_TRUE(destructor->isIntoField());
    EXPECT_FLOAT_EQ(flag->getMoveSpeedFactor(), 2.0f);
    EXPECT_TRUE(destructor->isActive());
    // Its units stand in sight and never fall back.
    lua_CRVSpriteRole* unit = role("trooper", "hp100", -1, 2000);
    auto* move = dynamic_cast<CRVSpriteMoveTroop*>(unit->getMoveModule());
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->getEnableRegress());
    destructor->initUnit(unit, 0);
    EXPECT_FALSE(move->getEnableRegress());
    EXPECT_TRUE(unit->getDetectable());
}

// A hero's delay is its resurrection time times the army's death count
// times 0.5; the label counts the seconds down and the hero comes back.
TEST_F(ArmyVariantsTest, TheDefendersHeroesComeBackOnGrowingTimers) {
    auto* defender = onMap(Staffed<lua_CRVDefender>::make(1), 1000);
    RecordingCorps* corps = defender->add(5, true);
    RecordingCorps* soldiers = defender->add(3, false); // the army keeps a corps
    HeroRole* guan = hero("hero10", 1000);
    engine::test::TextKeepingLabel* label = engine::test::TextKeepingLabel::create();
    defender->recordCaptain(guan, label);
    defender->setActive(true);
    ASSERT_NE(defender->getCaptain("soldier"), nullptr);
    EXPECT_FLOAT_EQ(defender->getCaptain("soldier")->delay, -1.0f);

    defender->reduceMenber(guan, corps, 0);
    EXPECT_EQ(defender->getDeathCount(), 1);
    EXPECT_FLOAT_EQ(defender->getCaptain("soldier")->delay, 5.0f);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(defender->isFlagmanOff()); // no captain corps left
    for (int frame = 0; frame < 51; ++frame)
        defender->update(0.1f);
    EXPECT_EQ(label->texts(), (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(label->isVisible());
    EXPECT_FLOAT_EQ(defender->getCaptain("soldier")->delay, -1.0f);
    EXPECT_TRUE(soldiers->joined.empty()); // made again, not joined yet
    for (int frame = 0; frame < 9; ++frame)
        defender->update(0.1f);
    // Joined after 0.8 s, by its name, active and visible again.
    ASSERT_EQ(soldiers->joined.size(), 1u);
    auto* back = dynamic_cast<lua_CRVSpriteAI*>(soldiers->joined.front());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->getActive());
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(defender->isFlagmanOff());

    // Each death of the army's heroes counts: the second waits 1.0, the
    // third 1.5 times the resurrection time; an expulsion does not count.
    defender->redressForReduce(guan, 0);
    EXPECT_FLOAT_EQ(defender->getCaptain("soldier")->delay, 10.0f);
    defender->redressForReduce(guan, 2);
    EXPECT_EQ(defender->getDeathCount(), 2);
    defender->redressForReduce(guan, 0);
    EXPECT_FLOAT_EQ(defender->getCaptain("soldier")->delay, 15.0f);
    // A unit that is no hero has no timer.
    defender->redressForReduce(role("soldier", "hero10", 1, 900), 0);
    EXPECT_EQ(defender->getDeathCount(), 3);
}

} // namespace
