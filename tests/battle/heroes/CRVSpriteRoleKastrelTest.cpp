// Kastrel: 0.1 s after his Wake action the evil form takes over for his
// keeping time, far stronger, while he is hidden and paused; it hands back
// its HP and place, is removed a second later, and its early death kills
// Kastrel where it fell. His normal attack grows 10 % per hit on the same
// target up to 30 %; the evil form's last section lays four maladies.
#include "HeroesBattleFixture.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/CRVSpriteRoleKastrel.h"
#include "src/battle/units/CRVSpriteFightParam.h"

#include "engine/actions/ActionManager.h"

namespace engine::test {

namespace {

// The evil form is found by its item name KastrelEvil, and without that item no swap takes place.
// Its nAttackSectionLimit of 2 gives the maladies test one section that lays nothing and a last
// one that does.
const char* const kUnits = R"({"g":{
    "kastrel":{"sCustomArm":"hero","sClass":"CRVSpriteRoleKastrel","sEye":"eye","sFight":"ka_fight","nType":1},
    "KastrelEvil":{"sCustomArm":"hero","sClass":"CRVSpriteRoleKastrelEvil","sEye":"eye","sFight":"ke_fight",
                   "nType":1},
    "ka_fight":{"sClass":"CRVSpriteFightKastrel"},
    "ke_fight":{"sClass":"CRVSpriteFightKastrelEvil","nAttackSectionLimit":2},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "foe":{"sCustomArm":"unit","sEye":"eye","nType":1}
}})";
// The same without the evil form's item.
const char* const kUnitsWithoutForm = R"({"g":{
    "kastrel":{"sCustomArm":"hero","sClass":"CRVSpriteRoleKastrel","sEye":"eye","sFight":"ka_fight","nType":1},
    "ka_fight":{"sClass":"CRVSpriteFightKastrel"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// These numbers are the base of the form's expected values: attack 20 to 30, odds of 10 and
// critical damage of 1.5. The timer of 4.0 agrees with the 4 s after which the form hands back.
const char* const kServer = R"({"g":{"kas":{"SkillInjuryTimer":4.0,"GrowthFactor":1.0,"HP":800,"MinAp":20,
    "MaxAp":30,"CriticalStrike":10,"CritDamageDouble":1.5}}})";

// A team that takes roles in and out and writes down who joins and leaves.
class RecordingTeam : public CRVGangUp {
public:
    // The event is written down for whatever unit comes in, but only a role gets its team pointer
    // set.
    void joinUnit(CRVMapUnit* unit) override {
        events.push_back({true, unit});
        if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit)) role->setTeam(this);
    }
    // The pointer is cleared only if it still names this team, so a role that has meanwhile joined
    // another one keeps its new team.
    void expelUnit(CRVMapUnit* unit) override {
        events.push_back({false, unit});
        auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
        if (role && role->getTeam() == this) role->setTeam(nullptr);
    }
    // The defaulted comparison checks the flag and the unit's address, which lets whole event
    // lists be compared in order with EXPECT_EQ.
    struct Event {
        bool joined;
        CRVMapUnit* unit;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
};

class KastrelTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        // units() is virtual and is called from SetUp, when the object is complete, so a derived
        // fixture can put in its own items here.
        loadUnits(units());
        loadServerItems(kServer);
        logPlugins();
        m_pTeam = new RecordingTeam();
        m_pTeam->init();
    }
    void TearDown() override {
        // The team was made with new, so the fixture holds a reference of its own and gives it
        // back here.
        m_pTeam->release();
        HeroesBattleTest::TearDown();
    }
    virtual const char* units() const { return kUnits; }
    CRVSpriteRoleKastrel* kastrel() {
        auto* hero = fromPool<CRVSpriteRoleKastrel>("kastrel", 500, 100, m_pField->getPlayerSide(), "kas");
        // Sets the pointer directly and not through joinUnit, so the hero's first entry leaves no
        // event and the lists below begin with the swap.
        if (hero) hero->setTeam(m_pTeam);
        return hero;
    }
    // Goes through the map's children and passes over forms that are no longer valid, so a removed
    // form does not count. Null means that none is in play.
    CRVSpriteRoleKastrelEvil* evilOnMap() const {
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* evil = dynamic_cast<CRVSpriteRoleKastrelEvil*>(child); evil && evil->getValid())
                return evil;
        return nullptr;
    }
    // Frames for the units and the battle field's own actions.
    void frames(std::initializer_list<lua_CRVSpriteAI*> units, float seconds) {
        // The field is resumed in each frame because its actions would otherwise stand still.
        // handOver relies on this when it lets time pass without naming any unit.
        run(units, seconds, [&] {
            engine::Director::sharedDirector()->getActionManager()->resumeTarget(m_pField);
            return true;
        });
    }
    // Kastrel's Wake action to its end and the hand-over 0.1 s later.
    CRVSpriteRoleKastrelEvil* handOver(CRVSpriteRoleKastrel* hero) {
        // Action 8 is the Wake action. The first second lets it run out, and the following 0.15 s
        // go past the 0.1 s delay of the hand-over. The result is null if no form appeared.
        hero->changeAction(8);
        frames({hero}, 1.0f);
        frames({}, 0.15f);
        return evilOnMap();
    }

    RecordingTeam* m_pTeam = nullptr;
};

TEST_F(KastrelTest, TheEvilFormTakesOverForTheKeepingTimeAndHandsBack) {
    CRVSpriteRoleKastrel* hero = kastrel();
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->getMinAp(), 20);
    // 640 differs from the 800 of the server item, so finding it on the form shows that the
    // current HP is taken over and not the configured one.
    hero->setHP(640);
    CRVSpriteRoleKastrelEvil* evil = handOver(hero);
    ASSERT_NE(evil, nullptr);
    EXPECT_EQ(hero->getEvil(), evil);
    EXPECT_EQ(evil->getKastrel(), hero);
    EXPECT_EQ(plugins.of("KastrelEvil_WakeEffect").size(), 1u) << "0.1 s into the Wake action";
    // The form: Kastrel's place and HP, 3.5 times his attack, his odds + 30,
    // its own critical damage + 0.2, no fury, attacks back to back.
    EXPECT_FLOAT_EQ(evil->getPositionX(), 500);
    EXPECT_EQ(evil->getHP(), 640);
    // Worked from the server item: 20 x 3.5 = 70, 30 x 3.5 = 105, odds 10 + 30 = 40 and critical
    // damage 1.5 + 0.2 = 1.7. The initial record must hold the raised attack and odds too, not
    // just the live fields.
    EXPECT_EQ(evil->getMinAp(), 70);
    EXPECT_EQ(evil->getMaxAp(), 105);
    EXPECT_EQ(evil->getInitialRecord()->getMinAp(), 70);
    EXPECT_EQ(evil->getCriticalStrike(), 40);
    EXPECT_EQ(evil->getInitialRecord()->getCriticalStrike(), 40);
    EXPECT_FLOAT_EQ(evil->getCritDamageDouble(), 1.7f);
    EXPECT_FLOAT_EQ(evil->getGethitAwakening(), 0);
    EXPECT_FLOAT_EQ(evil->getAttackAwakening(), 0);
    auto* evilFight = dynamic_cast<CRVSpriteFightKastrelEvil*>(evil->getFightModule());
    ASSERT_NE(evilFight, nullptr);
    EXPECT_FLOAT_EQ(evilFight->getCooldownBonus(), 0);
    // Kastrel: hidden, paused, undetectable, out of his team.
    EXPECT_FALSE(hero->isVisible());
    EXPECT_FALSE(hero->getDetectable());
    EXPECT_GT(hero->getPauseCount(), 0);
    // The form joins before Kastrel leaves, so the team is not left empty between the two steps.
    EXPECT_EQ(m_pTeam->events, (std::vector<RecordingTeam::Event>{{true, evil}, {false, hero}}));
    // The form fights on, moves and is hurt; after 4 s it hands back.
    evil->setPositionX(900);
    evil->setHP(300);
    // The two runs lie around the end of the 4 s keeping time: after 3.9 s nothing may have
    // changed, and the further 0.15 s go past it.
    frames({evil}, 3.9f);
    EXPECT_FALSE(hero->isVisible());
    frames({evil}, 0.15f);
    EXPECT_EQ(plugins.of("KastrelEvil_WakeEffect").size(), 2u);
    // Kastrel takes the form's 300 HP in place of his own 640, so damage done to the form stays
    // with him.
    EXPECT_EQ(hero->getHP(), 300);
    EXPECT_FLOAT_EQ(hero->getPositionX(), 900);
    EXPECT_FLOAT_EQ(hero->getPositionY(), 100) << "on his ground line";
    // From here the form can no longer be detected but stays for one more second, the time the
    // next run covers.
    EXPECT_FALSE(evil->getDetectable());
    // A second later the form is gone and Kastrel is back.
    frames({evil}, 1.0f);
    EXPECT_TRUE(hero->isVisible());
    EXPECT_TRUE(hero->getDetectable());
    EXPECT_EQ(hero->getPauseCount(), 0);
    EXPECT_EQ(hero->getEvil(), nullptr);
    EXPECT_FALSE(evil->getValid()) << "removed at once";
    // The way back keeps the same order as the way in: Kastrel joins first and the form leaves
    // after him.
    EXPECT_EQ(m_pTeam->events,
              (std::vector<RecordingTeam::Event>{{true, evil}, {false, hero}, {true, hero}, {false, evil}}));
}

TEST_F(KastrelTest, TheFormsEarlyDeathKillsKastrelWhereItFell) {
    CRVSpriteRoleKastrel* hero = kastrel();
    ASSERT_NE(hero, nullptr);
    CRVSpriteRoleKastrelEvil* evil = handOver(hero);
    ASSERT_NE(evil, nullptr);
    // Moving the form away from x = 500 makes it visible in the result that Kastrel dies at its
    // place and not at his own.
    evil->setPositionX(1200);
    frames({evil}, 1.0f);
    evil->setHP(0);
    // Action 3 is the Death action. Its start on the form, 1 s into the 4 s keeping time, is what
    // passes the death on, and Kastrel then plays the same action.
    evil->changeAction(3);
    EXPECT_FLOAT_EQ(hero->getPositionX(), 1200);
    EXPECT_EQ(hero->getCurrentAction(), 3);
    EXPECT_TRUE(hero->isVisible()) << "his death is seen";
    EXPECT_EQ(hero->getPauseCount(), 0);
    EXPECT_EQ(hero->getEvil(), nullptr);
}

// A form taken out of the battle without dying (a script handing it back
// to the pool, its removal at once) neither hands back nor kills: Kastrel
// comes back where it stood, with his own HP, in his team.
TEST_F(KastrelTest, AFormTakenOutOfTheBattleWithoutDyingLetsKastrelBackWhereItStood) {
    struct Case {
        const char* what;
        void (*takeOut)(CRVSpriteRoleKastrelEvil*);
    };
    const Case cases[] = {
        {"removed at once", [](CRVSpriteRoleKastrelEvil* e) { e->trashNow(); }},
        {"handed back to the pool", [](CRVSpriteRoleKastrelEvil* e) { e->onDeadFadeOutFinish(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRVSpriteRoleKastrel* hero = kastrel();
        ASSERT_NE(hero, nullptr);
        // The references on Kastrel and, further down, on the form keep both objects readable
        // after the form has been taken out.
        engine::RefPtr<CRVSpriteRoleKastrel> keep(hero);
        hero->setHP(640);
        CRVSpriteRoleKastrelEvil* evil = handOver(hero);
        ASSERT_NE(evil, nullptr);
        engine::RefPtr<CRVSpriteRoleKastrelEvil> keepEvil(evil);
        // Drops the events of the hand-over, so that the later comparison sees just those caused
        // by taking the form out.
        m_pTeam->events.clear();
        evil->setPositionX(1100);
        // With 300 HP on the form and 640 on Kastrel the two outcomes can be told apart: a regular
        // hand-back would leave him with 300.
        evil->setHP(300);
        frames({evil}, 1.0f);
        c.takeOut(evil);
        EXPECT_FALSE(evil->getValid());
        EXPECT_EQ(hero->getEvil(), nullptr);
        EXPECT_TRUE(hero->isVisible());
        EXPECT_TRUE(hero->getDetectable());
        EXPECT_EQ(hero->getPauseCount(), 0);
        EXPECT_FALSE(hero->isDead());
        EXPECT_EQ(hero->getHP(), 640);
        EXPECT_FLOAT_EQ(hero->getPositionX(), 1100);
        EXPECT_FLOAT_EQ(hero->getPositionY(), 100) << "on his ground line";
        EXPECT_EQ(m_pTeam->events, (std::vector<RecordingTeam::Event>{{true, hero}, {false, evil}}));
        // 5 s are as long as the keeping time and the removal delay together, so a timer left over
        // from the swap would show itself here.
        frames({hero}, 5.0f);
        EXPECT_TRUE(hero->isVisible()) << "nothing of the swap comes later";
        hero->onDeadFadeOutFinish();
    }
}

// Runs on the same fixture, changing nothing but the items, so the Wake action and the waiting
// times are those of the other tests.
class KastrelWithoutFormTest : public KastrelTest {
protected:
    const char* units() const override { return kUnitsWithoutForm; }
};

TEST_F(KastrelWithoutFormTest, NothingOfTheSwapHappens) {
    CRVSpriteRoleKastrel* hero = kastrel();
    ASSERT_NE(hero, nullptr);
    // handOver plays the Wake action and lets the delay pass as usual. Kastrel must then stay
    // visible, unpaused and in his team, since no form exists that could bring him back.
    EXPECT_EQ(handOver(hero), nullptr);
    EXPECT_TRUE(hero->isVisible());
    EXPECT_TRUE(hero->getDetectable());
    EXPECT_EQ(hero->getPauseCount(), 0);
    EXPECT_TRUE(m_pTeam->events.empty());
}

TEST_F(KastrelTest, EachFurtherHitOnOneTargetDealsTenPercentMoreUpToThirty) {
    CRVSpriteRoleKastrel* hero = kastrel();
    ASSERT_NE(hero, nullptr);
    auto* fight = dynamic_cast<CRVSpriteFightKastrel*>(hero->getFightModule());
    ASSERT_NE(fight, nullptr);
    auto* foe = placeAs<TargetDummy>("foe", 600, 100, 1);
    // Each call starts from a fresh 100 to 150, so growth in the result comes from the count kept
    // in the module and not from an already raised hit.
    auto hitOnce = [&](int action) {
        fight->changeSpriteAction(action);
        CRVSpriteFightParam hit;
        hit.m_nMinAttack = 100;
        hit.m_nMaxAttack = 150;
        fight->targetAcceptFight(foe, hit);
        return std::make_pair(foe->seen.back().minAttack, foe->seen.back().maxAttack);
    };
    struct Case {
        const char* what;
        int action;
        int min, max;
    };
    // The order of the cases matters, as the count carries over from one to the next. The bonus is
    // 10 % for each earlier hit: 100, 110, 120, 130, and then it stays at 130. Action 24 counts
    // like action 1, while action 7 gets no bonus even after five hits.
    const Case cases[] = {{"first", 1, 100, 150},  {"second", 1, 110, 165}, {"third", 24, 120, 180},
                          {"fourth", 1, 130, 195}, {"fifth", 1, 130, 195},  {"a critical", 7, 100, 150}};
    for (const Case& c : cases)
        EXPECT_EQ(hitOnce(c.action), std::make_pair(c.min, c.max)) << c.what;
    // A unit that died and came back from the pool starts plain again.
    foe->takeNewUnitID();
    EXPECT_EQ(hitOnce(1), std::make_pair(100, 150)) << "recycled";
    EXPECT_EQ(hitOnce(1), std::make_pair(110, 165));
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::RoleDead, foe);
    EXPECT_EQ(fight->getHitCount(foe), 0) << "forgotten at its death";
    fight->reset();
    // After a reset the module must no longer listen for deaths, or it would go on being notified
    // while its hero is out of play.
    EXPECT_FALSE(
        CRVNotificationCenter::sharedNotificationCenter()->observerExisted(fight, notification::RoleDead));
}

TEST_F(KastrelTest, TheThunderComesAtTheNinthFrameOfTheFirstFightAction) {
    CRVSpriteRoleKastrel* hero = kastrel();
    ASSERT_NE(hero, nullptr);
    auto* fight = dynamic_cast<CRVSpriteFightKastrel*>(hero->getFightModule());
    struct Case {
        int action;
        size_t thunders;
    };
    for (const Case& c : {Case{1, 1}, Case{24, 0}}) {
        plugins.calls.clear();
        // The action has to be set first, because waitForCreateThunder goes by it: action 1 brings
        // a thunder, action 24 none.
        fight->changeSpriteAction(c.action);
        fight->waitForCreateThunder();
        frames({hero}, 0.28f);
        EXPECT_TRUE(plugins.of("Kastrel_EffectNorLei1").empty()) << c.action;
        frames({hero}, 0.1f); // 9 frames of 30 a second: 0.3 s
        EXPECT_EQ(plugins.of("Kastrel_EffectNorLei1").size(), c.thunders) << c.action;
    }
    // The calls were last cleared before the turn with action 24, which added no thunder, so the
    // count of 0 at the end speaks for this attempt alone.
    fight->changeSpriteAction(1);
    fight->waitForCreateThunder();
    fight->interrupt();
    frames({hero}, 0.5f);
    EXPECT_EQ(plugins.of("Kastrel_EffectNorLei1").size(), 0u) << "stopped by the interrupt";
}

TEST_F(KastrelTest, TheFormsLastSectionLaysFourMaladiesOnEveryListedUnit) {
    CRVSpriteRoleKastrel* hero = kastrel();
    ASSERT_NE(hero, nullptr);
    CRVSpriteRoleKastrelEvil* evil = handOver(hero);
    ASSERT_NE(evil, nullptr);
    auto* fight = dynamic_cast<CRVSpriteFightKastrelEvil*>(evil->getFightModule());
    auto* a = placeAs<TargetDummy>("foe", 600, 100, 1);
    auto* b = placeAs<TargetDummy>("foe", 650, 100, 1);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    list->add(a);
    list->add(b);
    fight->changeSpriteAction(1);
    // Sets up the section count before the first strike; the 2 comes from the form's
    // nAttackSectionLimit.
    fight->checkDamageBonus();
    ASSERT_EQ(fight->getSectionsLeft(), 2);
    plugins.calls.clear();
    fight->fightAttackList(list);
    EXPECT_TRUE(plugins.calls.empty()) << "not before the last section";
    ASSERT_TRUE(fight->isWithinAttackSectionLimit());
    fight->fightAttackList(list);
    std::vector<std::pair<std::string, lua_CRVSpriteAI*>> laid;
    for (const auto& call : plugins.calls) {
        laid.push_back({call.name, call.target});
        EXPECT_EQ(call.host, evil);
        EXPECT_EQ(call.second, nullptr);
    }
    // The order is part of the check: a gets its four maladies first, then b, which makes 2 x 4 =
    // 8 calls in list order.
    const std::vector<std::pair<std::string, lua_CRVSpriteAI*>> expected = {
        {"Plugin_KastrelComa", a},     {"Plugin_KastrelPoisoning", a}, {"Plugin_KastrelSlow", a},
        {"Plugin_KastrelDisorder", a}, {"Plugin_KastrelComa", b},      {"Plugin_KastrelPoisoning", b},
        {"Plugin_KastrelSlow", b},     {"Plugin_KastrelDisorder", b},
    };
    EXPECT_EQ(laid, expected);
}

TEST_F(KastrelTest, APooledKastrelLetsGoOfHisFormWhichLeavesByItself) {
    CRVSpriteRoleKastrel* hero = kastrel();
    ASSERT_NE(hero, nullptr);
    CRVSpriteRoleKastrelEvil* evil = handOver(hero);
    ASSERT_NE(evil, nullptr);
    engine::RefPtr<CRVSpriteRoleKastrel> keep(hero);
    // The swap has paused Kastrel, so the pause is lifted before he goes back to the pool.
    hero->setPause(false);
    hero->onDeadFadeOutFinish();
    EXPECT_EQ(hero->getEvil(), nullptr);
    EXPECT_EQ(evil->getKastrel(), nullptr) << "the unit is another one now";
    // The form's 4 s and the second until its removal end within 5.2 s. Its timer has to run on
    // without Kastrel, because the link between the two is cut on both sides.
    frames({evil}, 5.2f);
    EXPECT_FALSE(evil->getValid()) << "the form's timer removes it";
}

} // namespace

} // namespace engine::test
