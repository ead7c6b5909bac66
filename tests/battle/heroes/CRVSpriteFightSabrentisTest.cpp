// Sabrentis's and Hollistane's attacks: the last section shakes the screen
// "nShakeCount" times; Sabrentis hits the areas "Area_1", "Area_2", ... in
// turn at a share of the section's damage bonus, Hollistane hits "Area"
// once at the last shake, which lasts 2.5 intervals.
#include "HeroesBattleFixture.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/heroes/CRVSpriteFightSabrentis.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/factory/DynamicClassEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// Five areas side by side ahead of the body, and "Area" behind them.
const std::string kShakerArmature = bodyArmature("shaker") +
                                    "bone Area_1 - x=100 display=box:100x80\n"
                                    "bone Area_2 - x=200 display=box:100x80\n"
                                    "bone Area_3 - x=300 display=box:100x80\n"
                                    "bone Area_4 - x=400 display=box:100x80\n"
                                    "bone Area_5 - x=500 display=box:100x80\n"
                                    "bone Area - x=650 display=box:100x80\n" +
                                    movementLines({{"Born", 2, false},
                                                   {"Standby", 10, true},
                                                   {"Fight", 12, false},
                                                   {"Hit", 10, false},
                                                   {"Death", 10, false}});

std::string shakerItems() {
    // name, class, extra keys of its attack
    const char* const rows[][3] = {
        {"sab3", "CRVSpriteFightSabrentis", ""},
        {"sab5", "CRVSpriteFightSabrentis", ",\"nShakeCount\":5"},
        {"sab1", "CRVSpriteFightSabrentis", ",\"nShakeCount\":1"},
        {"sab6", "CRVSpriteFightSabrentis", ",\"nShakeCount\":6"},
        {"sab0", "CRVSpriteFightSabrentis", ",\"nShakeCount\":0"},
        {"sab_two", "CRVSpriteFightSabrentis", ",\"nAttackSectionLimit\":2"},
        {"hol3", "CRVSpriteFightHollistane", ""},
        {"hol1", "CRVSpriteFightHollistane", ",\"nShakeCount\":1"},
        {"hol0", "CRVSpriteFightHollistane", ",\"nShakeCount\":0"},
        {"sab_flood", "CRVSpriteFightSabrentis", ",\"nShakeCount\":1000000,\"fShakeInterval\":0.0"},
        {"hol_flood", "CRVSpriteFightHollistane", ",\"nShakeCount\":1000000,\"fShakeInterval\":0.0"},
    };
    std::string items;
    for (const auto& row : rows) {
        const std::string name = row[0];
        items +=
            ",\"" + name +
            "\":{\"sClass\":\"lua_CRVSpriteRole\",\"sCustomArm\":\"shaker\",\"sEye\":\"eye\",\"nType\":1,"
            "\"sFight\":\"" +
            name + "_fight\"}";
        items +=
            ",\"" + name + "_fight\":{\"sClass\":\"" + row[1] + "\",\"fShakeInterval\":0.2" + row[2] + "}";
    }
    return items;
}

const char* const kUnits = R"({"g":{
    "eye":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{6,2}","nUnFitGrid":3},
    "dummy":{"sCustomArm":"unit","sEye":"eye","nType":1}
}})";

const char* const kServer = R"({"g":{
    "boss":{"HP":1000,"MinAp":90,"MaxAp":90}
}})";

constexpr float kFrame = 1 / 60.0f;
constexpr float kInterval = 0.2f;

// A hit an area's dummy took: which area ("Area_k" as k, "Area" as 0,
// the map's origin as -1) and when.
struct AreaHit {
    int area;
    float time;
    float bonus;
    int minAttack;
};

// No configuration can name the one-area attack: the tests make it a module
// class for their own length.
const DynamicClassEntry kHollistane = VEK2_DYNAMIC_CLASS_ENTRY(CRVSpriteFightHollistane);
const CRVSpriteModuleClasses::Row kHollistaneModule[] = {VEK2_MODULE_CLASS_ROW(CRVSpriteFightHollistane)};

class ShakerTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        DynamicClassFactory::share()->reg(kHollistane.name, kHollistane.create);
        CRVSpriteModuleClasses::add(kHollistaneModule);
        writeResource(kShakerArmature, "shaker");
        std::string units = kUnits;
        units.insert(units.rfind("}}"), shakerItems());
        loadUnits(units);
        loadServerItems(kServer);
        enterTheMap();
    }
    void TearDown() override {
        CRVSpriteModuleClasses::remove(kHollistaneModule);
        HeroesBattleTest::TearDown();
    }

    // The attacker at (1000, 100) and a dummy in the middle of each area it
    // has (the areas 1 to 5, then "Area") and one over the map's origin.
    void place(const char* name) {
        attacker = bossAt<lua_CRVSpriteRole>(name, 1000, 100, "boss", true);
        ASSERT_NE(attacker, nullptr);
        areas.clear();
        dummies.clear();
        for (int k = 1; k <= 5; ++k)
            areas.push_back({k, "Area_" + std::to_string(k)});
        areas.push_back({0, "Area"});
        for (const Area& a : areas) {
            const engine::Rect r = attacker->getBoneRectInNode(a.bone, m_pMap);
            ASSERT_GT(r.size.width, 0) << a.bone;
            dummies.push_back(foeAt(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
        }
        areas.push_back({-1, ""});
        dummies.push_back(foeAt(0, -10)); // its box holds the origin
    }
    // The attack's real hit in each section, then the frames; every hit is
    // written down with the time since the first section's hit.
    std::vector<AreaHit> attack(int sections, float seconds) {
        stageTheField();
        CRVSpriteFight* fight = dynamic_cast<CRVSpriteFight*>(attacker->getFightModule());
        EXPECT_NE(fight, nullptr);
        if (!fight) return {};
        fight->checkFightAction();
        EXPECT_EQ(fight->getSectionsLeft(), sections);
        CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
        list->add(dummies[0]);
        fight->setSpriteTarget(list);
        std::vector<AreaHit> hits;
        std::vector<size_t> seen(dummies.size(), 0);
        float clock = 0;
        auto note = [&] {
            for (size_t i = 0; i < dummies.size(); ++i)
                for (; seen[i] < dummies[i]->seen.size(); ++seen[i]) {
                    const SeenHit& h = dummies[i]->seen[seen[i]];
                    hits.push_back({areas[i].area, clock, h.bonus, h.minAttack});
                }
        };
        fight->onRealFight();
        for (int s = 1; s < sections; ++s) {
            EXPECT_TRUE(fight->isWithinAttackSectionLimit());
            fight->onRealFight();
        }
        note();
        shakeCounts.clear();
        run({attacker}, seconds, [&] {
            clock += kFrame;
            note();
            shakeCounts.push_back(shakesRunning());
            return true;
        });
        return hits;
    }
    // How many hits each dummy took, in the order of the areas.
    std::vector<int> hitsPerArea() const {
        std::vector<int> hits;
        for (TargetDummy* d : dummies)
            hits.push_back(static_cast<int>(d->seen.size()));
        return hits;
    }
    void discardAll() {
        for (TargetDummy* d : dummies)
            discard(d);
        discard(attacker);
    }
    // How many shakes ran at that time of the attack's frames.
    unsigned shakesAt(float seconds) const {
        const size_t frame = static_cast<size_t>(std::lround(seconds / kFrame)) - 1;
        return frame < shakeCounts.size() ? shakeCounts[frame] : 0;
    }

    // The shakes of a Sabrentis or Hollistane attack, or null.
    static const ShakeSequence* shakesOf(CRVSpriteFightModule* fight) {
        if (auto* sabrentis = dynamic_cast<CRVSpriteFightSabrentis*>(fight)) return &sabrentis->getShakes();
        if (auto* hollistane = dynamic_cast<CRVSpriteFightHollistane*>(fight))
            return &hollistane->getShakes();
        return nullptr;
    }
    // Its one shake of the attack's area, or an empty function.
    static std::function<void()> shakeOf(CRVSpriteFightModule* fight) {
        if (auto* sabrentis = dynamic_cast<CRVSpriteFightSabrentis*>(fight))
            return [sabrentis] { sabrentis->shakeAttackArea(); };
        if (auto* hollistane = dynamic_cast<CRVSpriteFightHollistane*>(fight))
            return [hollistane] { hollistane->shakeAttackArea(); };
        return nullptr;
    }

    // A shaker and the hits each dummy takes (areas 1 to 5, "Area", the
    // origin).
    struct AreaCase {
        const char* unit;
        std::vector<int> hitsPerArea;
    };
    struct Area {
        int area;
        std::string bone;
    };
    lua_CRVSpriteRole* attacker = nullptr;
    std::vector<Area> areas;
    std::vector<TargetDummy*> dummies;
    std::vector<unsigned> shakeCounts; // after each frame
};

TEST_F(ShakerTest, SabrentisHitsTheNumberedAreasInTurnAtAShareOfTheLastSectionsBonus) {
    struct Case {
        const char* what;
        const char* unit;
        int sections;
        std::vector<int> areas;  // the areas hit, in order, from the last section's first shake
        float bonus;             // of each of those hits
        std::vector<int> before; // the areas hit by the sections before
    };
    const Case cases[] = {
        {"three shakes unless set", "sab3", 1, {1, 2, 3}, 1 / 3.0f, {}},
        {"five: areas 1 to 5", "sab5", 1, {1, 2, 3, 4, 5}, 1 / 5.0f, {}},
        {"one", "sab1", 1, {1}, 1.0f, {}},
        {"six: no sixth area, nothing hit", "sab6", 1, {1, 2, 3, 4, 5}, 1 / 6.0f, {}},
        {"none: an ordinary hit", "sab0", 1, {}, 1.0f, {1}},
        {"two sections: the first an ordinary hit", "sab_two", 2, {1, 2, 3}, 0.5f / 3, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.unit);
        const std::vector<AreaHit> hits = attack(c.sections, 2.0f);
        ASSERT_EQ(hits.size(), c.before.size() + c.areas.size());
        for (size_t i = 0; i < c.before.size(); ++i) {
            EXPECT_EQ(hits[i].area, c.before[i]);
            EXPECT_FLOAT_EQ(hits[i].time, 0) << "with the real hit";
        }
        for (size_t k = 0; k < c.areas.size(); ++k) {
            const AreaHit& h = hits[c.before.size() + k];
            EXPECT_EQ(h.area, c.areas[k]) << k;
            EXPECT_NEAR(h.time, kFrame + kInterval * static_cast<float>(k), 1.5f * kFrame) << k;
            EXPECT_NEAR(h.bonus, c.bonus, 1e-5f) << k;
            EXPECT_EQ(h.minAttack, static_cast<int>(std::lround(90 * c.bonus))) << k;
        }
        attacker->stopAllActions();
        for (TargetDummy* d : dummies)
            discard(d);
        discard(attacker);
        m_stage->stopAllActions();
    }
}

TEST_F(ShakerTest, HollistaneHitsItsAreaOnceAtTheLastShakeWhichLastsTwoAndAHalfIntervals) {
    struct Case {
        const char* what;
        const char* unit;
        int shakes;
        int area;    // the one area hit
        float bonus; // of that hit
    };
    const Case cases[] = {
        {"three shakes unless set", "hol3", 3, 0, 1.0f},
        {"one", "hol1", 1, 0, 1.0f},
        {"none: an ordinary hit", "hol0", 0, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(c.unit);
        const std::vector<AreaHit> hits = attack(1, 2.0f);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].area, c.area);
        EXPECT_FLOAT_EQ(hits[0].bonus, c.bonus);
        if (c.shakes > 0) {
            const float last = kFrame + kInterval * static_cast<float>(c.shakes - 1);
            EXPECT_NEAR(hits[0].time, last, 1.5f * kFrame) << "at the last shake";
            EXPECT_EQ(shakesAt(last + 2.2f * kInterval), 1u) << "still shaking past one interval";
            EXPECT_EQ(shakesAt(last + 2.8f * kInterval), 0u) << "done after 2.5 intervals";
        } else {
            EXPECT_FLOAT_EQ(hits[0].time, 0) << "with the real hit";
            EXPECT_EQ(shakesAt(kFrame), 0u);
        }
        attacker->stopAllActions();
        for (TargetDummy* d : dummies)
            discard(d);
        discard(attacker);
        m_stage->stopAllActions();
    }
}

// A whole attack through its tree: the eye finds a target, the action
// plays and its one section ends in the shakes.
TEST_F(ShakerTest, AWholeAttackEndsInTheShakesOfItsLastSection) {
    const AreaCase cases[] = {
        {"sab3", {1, 1, 1, 0, 0, 0, 0}},
        {"hol3", {0, 0, 0, 0, 0, 1, 0}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.unit);
        place(c.unit);
        ASSERT_TRUE(attacker->fight());
        attacker->enableFightBehaviorTree(true);
        auto* fight = dynamic_cast<CRVSpriteFight*>(attacker->getFightModule());
        ASSERT_NE(fight, nullptr);
        run({attacker}, 2.0f);
        EXPECT_FALSE(fight->isFighting()) << "the attack ended";
        EXPECT_EQ(hitsPerArea(), c.hitsPerArea);
        attacker->stopAllActions();
        discardAll();
    }
}

TEST_F(ShakerTest, TheShakeIntervalFollowsTheAnimationRateAndAnAttackerThatDoesNotAnimateWaitsItUnscaled) {
    struct Case {
        float rate;
        float interval;
    };
    const Case cases[] = {{1, 0.2f}, {2, 0.1f}, {0.5f, 0.4f}, {0, 0.2f}};
    place("sab3");
    auto* fight = dynamic_cast<CRVSpriteFightSabrentis*>(attacker->getFightModule());
    ASSERT_NE(fight, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        attacker->setAnimationRate(c.rate);
        fight->checkFightAction();
        fight->onRealFight();
        EXPECT_FLOAT_EQ(fight->getShakes().getInterval(), c.interval);
        EXPECT_EQ(fight->getShakes().getRemaining(), 3);
        attacker->stopAllActions();
    }
}

// A count no attack needs, without an interval between the shakes, would
// run them all in one frame: an attack shakes 64 times at most, the last
// of them still its last shake.
TEST_F(ShakerTest, AHugeShakeCountWithoutAnIntervalRunsSixtyFourShakesAtMost) {
    const AreaCase cases[] = {
        {"sab_flood", {1, 1, 1, 1, 1, 0, 0}},
        {"hol_flood", {0, 0, 0, 0, 0, 1, 0}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.unit);
        place(c.unit);
        auto* fight = dynamic_cast<CRVSpriteFight*>(attacker->getFightModule());
        ASSERT_NE(fight, nullptr);
        fight->checkFightAction();
        fight->onRealFight();
        const ShakeSequence* shakes = shakesOf(fight);
        ASSERT_NE(shakes, nullptr);
        ASSERT_FLOAT_EQ(shakes->getInterval(), 0);
        run({attacker}, 3 * kFrame);
        EXPECT_EQ(shakes->getShakeNumber(), 64);
        EXPECT_EQ(shakes->getRemaining(), 0);
        EXPECT_EQ(hitsPerArea(), c.hitsPerArea);
        attacker->stopAllActions();
        discardAll();
    }
}

TEST_F(ShakerTest, WithoutABattleMapAShakeLogsItsAssertLineAndHitsNothing) {
    std::vector<engine::RefPtr<lua_CRVSpriteRole>> shakers;
    std::vector<engine::RefPtr<TargetDummy>> keep;
    std::vector<std::function<void()>> shakes;
    for (const char* name : {"sab1", "hol1"}) {
        place(name);
        shakers.emplace_back(attacker);
        keep.insert(keep.end(), dummies.begin(), dummies.end());
        shakes.push_back(shakeOf(attacker->getFightModule()));
        ASSERT_TRUE(shakes.back()) << name;
    }
    dropMap();
    failed.clear();
    for (const std::function<void()>& shake : shakes)
        shake();
    ASSERT_EQ(failed.size(), 2u);
    for (const FailedCheck& f : failed) {
        EXPECT_EQ(f.operation, "shakeAttackArea");
        EXPECT_NE(f.file.find("CRVSpriteFightSabrentis"), std::string::npos);
    }
    for (const engine::RefPtr<TargetDummy>& d : keep)
        EXPECT_TRUE(d->seen.empty());
}

} // namespace

} // namespace engine::test
