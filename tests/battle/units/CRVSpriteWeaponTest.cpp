// Weapon units: the host's credit for their hits, the same-target limit
// and its per-battle counts, the starting angle and visibility, the end of
// the flight, the notifications, the trail and the energy particle, and
// the pool's weapon classes.
#include "StandInModules.h"
#include "UnitsBattleFixture.h"

#include "engine/armature/Bone.h"
#include "engine/armature/DisplayManager.h"
#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteWeaponEnergy.h"
#include "src/battle/units/CRVSpriteWeaponTrail.h"
#include "src/battle/units/CRVUnitTrailMaker.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "ParticleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Point;
using engine::test::UnitsBattleTest;

// Body, Collision and the PlugIn_0 bone are the parts the tests measure: the width of the
// Collision box gives the half width of the tilt test, and the plug-in bone is the point a trail
// follows. The Effect bone has no display of its own, so a particle found there must have been put
// there by the weapon.
const char* const kWeaponArmature = R"(
sprite body 20x40 #808080
armature blade 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
bone PlugIn_0_body body y=10
bone Effect - y=30
movement Walk frames=10 loop=1
key body start=0 dur=10
movement Born frames=2
key body start=0 dur=2
movement Death frames=4
key body start=0 dur=4
movement Disappear frames=4
key body start=0 dur=4
movement Fight frames=10
key body start=0 dur=10
)";

// Items refer to each other by key: "eye_all" is the sEye of "target" and "blade", and "tail_line"
// holds the trail values that the trail test expects back. "no_such_item" is left undefined on
// purpose. Entries without sClass, such as "glowing_tail" and "plain_energy", get their C++ class
// from the template argument of placeAs, while the pool test relies on sClass itself.
const char* const kUnits = R"({"g":{
    "shooter":{"sCustomArm":"unit","nType":1},
    "role":{"sCustomArm":"unit","nType":1,"sClass":"lua_CRVSpriteRole"},
    "target":{"sCustomArm":"unit","nType":1,"sEye":"eye_all"},
    "blade":{"sCustomArm":"blade","nType":8,"sEye":"eye_all","bDefaultVisible":true},
    "eye_all":{"nType":6,"nTypeMask":3,"nLayerMask":1},
    "dying":{"sCustomArm":"blade","nType":8,"sDeathPlugin":"Burst"},
    "far":{"sCustomArm":"blade","nType":8,"bEnableOutOfDistance":true},
    "tail":{"sCustomArm":"blade","nType":8,"sClass":"CRVSpriteWeaponTrail","sTrail":"tail_line"},
    "glowing_tail":{"sCustomArm":"blade","nType":8,"sTrail":"tail_line","bVisibleWhenDeath":true},
    "untailed":{"sCustomArm":"blade","nType":8,"sTrail":"no_such_item"},
    "tail_line":{"fFadeTime":0.3,"fWidth":8.0,"c3bColo":"{10,20,30}","sFile":"trail.png",
                 "nRelativeZIndex":3,"nPluginPositionIndex":0},
    "energy":{"sCustomArm":"blade","nType":8,"sClass":"CRVSpriteWeaponEnergy","sParticle":"spark"},
    "plain_energy":{"sCustomArm":"blade","nType":8}
}})";

// A host that writes down the visits its weapons pass on.
class RecordingHost : public lua_CRVSpriteAI {
public:
    // Turns a visit into text such as "injured target 12 #7". The value is cut to an int, so
    // fractions don't show in the record, and the base class is not called, so the host does
    // nothing more with the hit.
    void injuredVisit(lua_CRVSpriteAI* target, float value, int fightId) override {
        visits.push_back("injured " + target->getName() + " " + std::to_string(int(value)) + " #" +
                         std::to_string(fightId));
    }
    // Keeps the same text form as injuredVisit, with "attack" in front, so both kinds can be
    // compared in one list.
    void attackVisit(lua_CRVSpriteAI* target, float value, int fightId) override {
        visits.push_back("attack " + target->getName() + " " + std::to_string(int(value)) + " #" +
                         std::to_string(fightId));
    }
    // Only counts the call and leaves the list's order as it was.
    void sortTargetFromEye(CRVSpriteTargetList*, int, const CRVSpriteTargetList::SortParam*) override {
        ++sorts;
    }
    // Both kinds of visit share this list, so a comparison checks their order as well as their
    // content.
    std::vector<std::string> visits;
    int sorts = 0;
};

// Trails as plain nodes that remember how they were asked for.
class NodeTrails : public CRVUnitTrailMaker {
public:
    // The new node's single reference is handed to the autorelease pool, so the caller must retain
    // it or give it a parent if the trail is to outlive the pool's next clearing.
    engine::Node* createTrail(const CRVTrailParams& params) override {
        asked.push_back(params);
        auto* node = new engine::Node();
        node->autorelease();
        return node;
    }
    // Holds copies, so the parameters can still be read after the call that passed them has
    // returned.
    std::vector<CRVTrailParams> asked;
};

// Writes down the weapons' notifications with their senders.
class WeaponNotices : public engine::Object {
public:
    // Registers this object for both notifications at once, so it has to exist before the weapon
    // does anything that should be recorded.
    WeaponNotices() {
        auto* centre = CRVNotificationCenter::sharedNotificationCenter();
        centre->addObserver(this, callfuncO_selector(WeaponNotices::onBorn), notification::WeaponBorn,
                            nullptr);
        centre->addObserver(this, callfuncO_selector(WeaponNotices::onDeath), notification::WeaponDeath,
                            nullptr);
    }
    // Takes both registrations back, so a weapon in a later test cannot notify an object that is
    // gone. It runs when the test releases its reference.
    ~WeaponNotices() override { CRVNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    void onBorn(engine::Object* sender) { seen.push_back({"born", sender}); }
    void onDeath(engine::Object* sender) { seen.push_back({"death", sender}); }
    // Senders are kept as plain pointers and serve for comparison only; they hold no reference to
    // the weapon.
    std::vector<std::pair<std::string, engine::Object*>> seen;
};

// The same-target counts are static in CRVSpriteWeapon and outlive a single weapon or test, so the
// fixture clears them before and after each test. Its helpers put hosts at 300, weapons at 400 and
// targets further right, facing the other way.
class SpriteWeaponTest : public UnitsBattleTest {
protected:
    // The base set-up comes first because the particle file goes into its directory. The armature
    // and particle files are written before the items that name them are loaded. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override {
        UnitsBattleTest::SetUp();
        writeResource(kWeaponArmature, "blade");
        ASSERT_TRUE(engine::test::writeParticlePlist(dir() + "/map/spark.plist",
                                                     "maxParticles=10 life=1 startSize=4 texture=square:4"));
        loadUnits(kUnits);
        CRVSpriteWeapon::clearSameTarget();
    }
    // The order matters: the map lets go of its units before the pool is purged, so units that go
    // back to the pool during the removal are purged too. The base fixture is taken down last,
    // since the earlier steps still use its map.
    void TearDown() override {
        CRVSpriteWeapon::clearSameTarget();
        endFrame();
        // The map can be missing when the set-up stopped early.
        if (m_pMap) m_pMap->removeAllChildrenWithCleanup(true);
        CRVSpriteCatch::purge(); // what the dead weapons went back to
        UnitsBattleTest::TearDown();
    }
    RecordingHost* host(float x = 300) { return placeAs<RecordingHost>("shooter", x, 100, 1); }
    // W picks the C++ class whatever the item says. With a null owner setHost is not called at
    // all, which gives a weapon that never had a host. A null weapon is passed back as it is, so
    // callers that need one must check.
    template <class W = CRVSpriteWeapon> W* weaponOf(lua_CRVSpriteAI* owner, const char* name = "blade") {
        W* weapon = placeAs<W>(name, 400, 100, 1);
        if (weapon && owner) weapon->setHost(owner);
        return weapon;
    }
    lua_CRVSpriteAI* target(float x) { return place("target", x, 100, -1); }
    // A missing list counts as not seeing the unit. A test that expects false should therefore
    // also find some other unit in the same list, as the limit test does with its spared target.
    static bool sees(CRVSpriteTargetList* list, lua_CRVSpriteAI* unit) {
        return list && list->containsSprite(unit);
    }
};

// The visits are made with fight id 99 while the weapon's serial is 7. The recorded "#7" thus
// shows that the weapon puts its own serial in place of the id it was given.
TEST_F(SpriteWeaponTest, TheHostTakesTheVisitsOfItsWeaponsWithTheWeaponsAttackSerial) {
    RecordingHost* shooter = host();
    lua_CRVSpriteAI* foe = target(600);
    CRVSpriteWeapon* weapon = weaponOf(shooter);
    ASSERT_NE(weapon, nullptr);
    weapon->setAttackSerial(7);
    weapon->attackVisit(foe, 30, 99);
    weapon->injuredVisit(foe, 12, 99);
    EXPECT_EQ(shooter->visits, (std::vector<std::string>{"attack target 30 #7", "injured target 12 #7"}));
    CRVSpriteTargetList* list = CRVSpriteTargetList::create();
    weapon->sortTargetFromEye(list, 1, nullptr);
    EXPECT_EQ(shooter->sorts, 1) << "the host sorts its weapons' targets";
    EXPECT_EQ(weapon->getWakeAttackCount(), -1);
}

// The host object stays alive here and only its unit id changes. The weapon must notice from the
// id that its pointer now stands for a different unit, and from then on getHost returns null and
// visits go nowhere.
TEST_F(SpriteWeaponTest, AHostThePoolHasRecycledGetsNothingMore) {
    RecordingHost* shooter = host();
    lua_CRVSpriteAI* foe = target(600);
    CRVSpriteWeapon* weapon = weaponOf(shooter);
    EXPECT_EQ(weapon->getHost(), shooter);
    shooter->takeNewUnitID(); // what the pool does to a unit it takes back
    EXPECT_EQ(weapon->getHost(), nullptr);
    weapon->attackVisit(foe, 30, 1);
    EXPECT_TRUE(shooter->visits.empty());

    CRVSpriteWeapon* orphan = weaponOf(nullptr);
    orphan->setHost(nullptr); // asserts and keeps no host
    EXPECT_EQ(orphan->getHost(), nullptr);
    orphan->injuredVisit(foe, 1, 1); // forwards nothing
}

// Hits are counted per pair of host id and target id, not per weapon. The first weapon's two hits
// use up the limit of 2, so the next weapon of the same host, which has hit nothing yet, already
// leaves the target out.
TEST_F(SpriteWeaponTest, AfterTheLimitOfHitsTheHostsNextWeaponNoLongerSeesTheTarget) {
    RecordingHost* shooter = host();
    RecordingHost* other = host(200);
    lua_CRVSpriteAI* hit = target(600);
    lua_CRVSpriteAI* spared = target(700);
    CRVSpriteWeapon* first = weaponOf(shooter);
    first->limitSameTarget(2, false);
    // Shows that the eye reaches the target before any hit, so its absence later comes from the
    // count and not from range or type.
    ASSERT_TRUE(sees(first->getTargetFromEye(1, nullptr), hit));
    first->attackVisit(hit, 10, 1);
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHits(shooter->getUnitID(), hit->getUnitID()), 1);
    first->attackVisit(hit, 10, 1);
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHits(shooter->getUnitID(), hit->getUnitID()), 2);

    CRVSpriteWeapon* next = weaponOf(shooter);
    next->limitSameTarget(2, false);
    CRVSpriteTargetList* seen = next->getTargetFromEye(1, nullptr);
    EXPECT_FALSE(sees(seen, hit)) << "hit twice by this host's weapons";
    EXPECT_TRUE(sees(seen, spared));

    CRVSpriteWeapon* unlimited = weaponOf(shooter);
    EXPECT_TRUE(sees(unlimited->getTargetFromEye(1, nullptr), hit)) << "a weapon without a limit";
    CRVSpriteWeapon* others = weaponOf(other);
    others->limitSameTarget(2, false);
    EXPECT_TRUE(sees(others->getTargetFromEye(1, nullptr), hit)) << "another host's weapon";

    // The target is dead before the visit arrives. Without that the count would go from 2 to 3;
    // instead the entry is dropped and reads 0.
    hit->setHP(0);
    next->attackVisit(hit, 10, 1);
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHits(shooter->getUnitID(), hit->getUnitID()), 0)
        << "a target that died is no longer counted";
}

// A weapon with across 0 and a limit is armed: its across becomes -1 until one hit puts the 0
// back. Weapons with another across value, or with no limit, keep theirs throughout.
TEST_F(SpriteWeaponTest, ALimitedWeaponThatWouldStopAtItsFirstTargetPiercesUntilItsFirstHit) {
    const struct {
        const char* what;
        int across;
        int limit;
        // Expected directly after limitSameTarget, before any hit.
        int acrossArmed;
        bool armed;
        // Expected after a single attackVisit, which also disarms an armed weapon.
        int acrossAfterHit;
    } cases[] = {
        {"stops at its first target: armed", 0, 2, -1, true, 0},
        {"passes through three: unchanged", 3, 2, 3, false, 3},
        {"no limit: unchanged", 0, 0, 0, false, 0},
    };
    RecordingHost* shooter = host();
    lua_CRVSpriteAI* foe = target(600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRVSpriteWeapon* weapon = weaponOf(shooter);
        // Across must be set before the limit, because limitSameTarget looks at it to decide on
        // arming: 0 with limit 2 turns into -1, while 3 with limit 2 stays 3.
        weapon->setAcross(c.across);
        weapon->limitSameTarget(c.limit, false);
        EXPECT_EQ(weapon->getAcross(), c.acrossArmed);
        EXPECT_EQ(weapon->isArmed(), c.armed);
        weapon->attackVisit(foe, 10, 1);
        EXPECT_EQ(weapon->getAcross(), c.acrossAfterHit);
        EXPECT_FALSE(weapon->isArmed());
    }
}

// The second argument of limitSameTarget marks the last weapon of a combo. Its first hit clears
// the host's counts, so the total goes from 1 to 0 and not to 2, and its second hit starts again
// at 1.
TEST_F(SpriteWeaponTest, TheLastWeaponOfAComboClearsItsHostsCounts) {
    RecordingHost* shooter = host();
    lua_CRVSpriteAI* foe = target(600);
    CRVSpriteWeapon* counted = weaponOf(shooter);
    counted->limitSameTarget(3, false);
    counted->attackVisit(foe, 10, 1);
    ASSERT_EQ(CRVSpriteWeapon::getSameTargetHits(shooter->getUnitID(), foe->getUnitID()), 1);

    CRVSpriteWeapon* last = weaponOf(shooter);
    last->limitSameTarget(3, true);
    last->attackVisit(foe, 10, 1);
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHits(shooter->getUnitID(), foe->getUnitID()), 0);
    last->attackVisit(foe, 10, 1);
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHits(shooter->getUnitID(), foe->getUnitID()), 1)
        << "the flag clears once, then hits count again";

    CRVSpriteWeapon* unused = weaponOf(shooter);
    // The shooter still has a count of 1 from the second hit above. The host count of 0 after
    // reset therefore shows that a clear still pending is carried out even when the weapon never
    // hit.
    unused->limitSameTarget(3, true);
    unused->reset(); // went back to the pool without hitting
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHostCount(), 0u);
    // Reset also drops the host and the limit, so the weapon's next use starts without either.
    EXPECT_EQ(unused->getHost(), nullptr);
    EXPECT_EQ(unused->getSameTargetLimit(), 0);
}

// Covers both ways the table is kept small: it is emptied at the start and end of a battle, and
// within a battle the oldest entries give way once a maximum is reached.
TEST_F(SpriteWeaponTest, TheSameTargetCountsStartEmptyInEveryBattleAndStayBounded) {
    RecordingHost* shooter = host();
    lua_CRVSpriteAI* foe = target(600);
    CRVSpriteWeapon* weapon = weaponOf(shooter);
    // The limit lies far above the single hit that each pair of host and target gets between
    // clears, so it plays no part here.
    weapon->limitSameTarget(1000, false);
    weapon->attackVisit(foe, 10, 1);
    ASSERT_EQ(CRVSpriteWeapon::getSameTargetHostCount(), 1u);
    CRVBattleUnitServices::shared()->initUnitServices(nullptr); // the next battle starts
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHostCount(), 0u);
    // Makes a fresh entry, so that the clearing at the end of the battle has something to remove.
    weapon->attackVisit(foe, 10, 1);
    CRVBattleUnitServices::shared()->cleanSpritePools(); // the battle ends
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHostCount(), 0u);

    // Targets recycled by the pool come back under new ids; hosts too.
    const int64_t firstTarget = foe->getUnitID();
    // Each pass hits first and renames afterwards, so ten more targets than fit are counted. After
    // the loop the foe carries an id that was never hit, which is why the single hit below must
    // give exactly 1.
    for (size_t i = 0; i < CRVSpriteWeapon::kMaxSameTargetsPerHost + 10; ++i) {
        weapon->attackVisit(foe, 10, 1);
        foe->takeNewUnitID();
    }
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHits(shooter->getUnitID(), firstTarget), 0)
        << "the oldest target went first";
    weapon->attackVisit(foe, 10, 1);
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHits(shooter->getUnitID(), foe->getUnitID()), 1);
    const int64_t firstHost = shooter->getUnitID();
    // A new id cuts the weapon off from its host, so setHost has to be repeated in every pass.
    // Together with firstHost this makes eleven hosts more than the maximum.
    for (size_t i = 0; i < CRVSpriteWeapon::kMaxSameTargetHosts + 10; ++i) {
        shooter->takeNewUnitID();
        weapon->setHost(shooter);
        weapon->attackVisit(foe, 10, 1);
    }
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHostCount(), CRVSpriteWeapon::kMaxSameTargetHosts);
    // This pair stood at 1 before the loop, so 0 means the oldest host was dropped along with its
    // counts.
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHits(firstHost, foe->getUnitID()), 0);
    EXPECT_EQ(CRVSpriteWeapon::getSameTargetHits(shooter->getUnitID(), foe->getUnitID()), 1);
}

// Visibility is read right after placing. bDefaultVisible counts as true when left out, and an
// fDefaultAngleInHide of 15 hides the weapon even if bDefaultVisible is true.
TEST_F(SpriteWeaponTest, AWeaponStartsVisibleOnlyWhenShownByDefaultAndNotTilted) {
    const struct {
        const char* item;
        bool visible;
    } cases[] = {
        {R"({"sCustomArm":"blade","bDefaultVisible":true,"fDefaultAngleInHide":0.0})", true},
        {R"({"sCustomArm":"blade"})", true},
        {R"({"sCustomArm":"blade","bDefaultVisible":false})", false},
        {R"({"sCustomArm":"blade","bDefaultVisible":true,"fDefaultAngleInHide":15.0})", false},
        {R"({"sCustomArm":"blade","bDefaultVisible":false,"fDefaultAngleInHide":15.0})", false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Every case gets a name of its own, "shown0", "shown1" and so on, so no case depends on
        // an item loaded by an earlier one.
        const std::string name = "shown" + std::to_string(index++);
        loadUnits(R"({"g":{")" + name + "\":" + c.item + "}}");
        CRVSpriteWeapon* weapon = placeAs<CRVSpriteWeapon>(name, 400, 100, 1);
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->isVisible(), c.visible);
        EXPECT_NEAR(weapon->getScaleX(), 1.02f * 0.7f, 1e-5f) << "fAnimationScale by default";
    }
}

// The battle generator as it is specified: the seed times 214013 plus
// 2531011, bits 16 to 30.
int draw(uint32_t& seed) {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The seed is passed by
    // reference and moves on with each call; the result lies between 0 and 32767.
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
}

TEST_F(SpriteWeaponTest, EnteringTheSceneTiltsAWeaponByItsAngleAndJitter) {
    constexpr uint32_t kSeed = 4242;
    uint32_t seed = kSeed;
    // The remainder runs from 0 to 20, giving -5 to 5 in steps of 0.5. Seed 4242 becomes
    // 910374157, its upper bits give 13891, and 13891 % 21 is 10, so this jitter comes to 0.
    const float random = static_cast<float>(draw(seed) % 21) * 0.5f - 5; // the first draw's jitter
    // A second copy of the seed, because the generator is seeded again for each case and every
    // case sees the first draw.
    uint32_t spreadSeed = kSeed;
    // The same remainder of 10 gives 0.2 * 10 - 2, again 0, out of a range from -2 to 2.
    const float spreadJitter = 0.2f * static_cast<float>(draw(spreadSeed) % 21) - 2; // float 2: step 0.2
    // Facing 1 turns the angle negative and facing -1 leaves it positive. When fDefaultAngleInHide
    // is present it wins over fDefaultAngle, even as 0, and then nothing is drawn. An fAngleFloat
    // of 0.05 is used directly as the jitter: it shifts the weapon but is not added to its
    // rotation of -20.
    const struct {
        const char* keys;
        int direction;
        float rotation;
        float jitter; // degrees, moves the weapon by its half width
        // Tells a drawn jitter that happens to be 0 from a case that never asks the generator.
        bool draws;
    } cases[] = {
        {R"("fDefaultAngleInHide":30.0,"fAngleFloat":0.0)", 1, -30, 0, false},
        {R"("fDefaultAngleInHide":30.0,"fAngleFloat":0.0)", -1, 30, 0, false},
        {R"("fDefaultAngle":20.0,"fAngleFloat":0.05)", 1, -20, 0.05f, false},
        {R"("fDefaultAngleInHide":0.0,"fDefaultAngle":20.0)", 1, 0, 0, false},
        {R"("fDefaultAngleInHide":3.0)", 1, -(6 + random), random, true},
        {R"("fDefaultAngleInHide":30.0)", 1, -(30 + random), random, true},
        {R"("fDefaultAngleInHide":30.0,"fAngleFloat":2.0)", -1, 30 + spreadJitter, spreadJitter, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string name = "tilted" + std::to_string(index++);
        loadUnits(R"({"g":{")" + name + R"(":{"sCustomArm":"blade",)" + c.keys + "}}}");
        CRVSpriteWeapon* weapon = placeAs<CRVSpriteWeapon>(name, 400, 100, c.direction);
        ASSERT_NE(weapon, nullptr);
        // Position and half width are both taken before onEnter, since that call turns and moves
        // the weapon.
        const Point before = weapon->getPosition();
        const float half = weapon->getCollisionAABB(0).size.width / 2;
        // Seeded directly before onEnter, so numbers drawn while the weapon was placed cannot
        // shift the result.
        RVBattleRandom::shared()->setSeed(kSeed);
        weapon->onEnter();
        EXPECT_NEAR(weapon->getRotation(), c.rotation, 1e-4f);
        // The factor is pi / 180.
        const float radians = c.jitter * 0.017453292f;
        const Point moved = weapon->getPosition() - before;
        // The weapon moves as if swung by the jitter on a circle of its half width. With a half
        // width of 20 and 0.05 degrees, y rises by about 0.017 and x hardly changes. Only x is
        // mirrored by the direction.
        EXPECT_NEAR(moved.x, c.direction * (std::cos(radians) * half - half), 1e-3f);
        EXPECT_NEAR(moved.y, std::sin(radians) * half, 1e-3f);
        EXPECT_EQ(RVBattleRandom::shared()->getSeed() != kSeed, c.draws);
        // Balances the onEnter called by hand.
        weapon->onExit();
    }
}

// The mark and a position below the map each suffice alone. In the last case both hold and the
// answer is still false, so bEnableOutOfDistance overrides them.
TEST_F(SpriteWeaponTest, AWeaponIsOutOfDistanceByItsMarkItsMoverOrBelowTheMap) {
    const struct {
        const char* what;
        const char* name;
        bool mark;
        float y;
        bool out;
    } cases[] = {
        {"above the map", "blade", false, 100, false},
        {"below the map", "blade", false, -200, true},
        {"its throw has ended", "blade", true, 100, true},
        {"may fly on: never", "far", true, -200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRVSpriteWeapon* weapon = placeAs<CRVSpriteWeapon>(c.name, 400, c.y, 1);
        ASSERT_NE(weapon, nullptr);
        // Without a move module the answer depends only on the mark, the height and the item.
        ASSERT_EQ(weapon->getMoveModule(), nullptr);
        weapon->setOutOfDistance(c.mark);
        EXPECT_EQ(weapon->isOutOfDistance(), c.out);
    }
}

// Walks one weapon through its actions by hand. The plugin is added when action 3 starts, before
// that action is finished, and the whole run yields exactly one birth and one death notice.
TEST_F(SpriteWeaponTest, BornAndDeathAreAnnouncedAndDeathAddsTheDeathPlugin) {
    engine::test::RecordingPlugins plugins;
    CRVUnitPluginServices::install(&plugins);
    // Created before the weapon, so that no notice is missed, and on the heap because it is
    // reference counted.
    auto* notices = new WeaponNotices();
    CRVSpriteWeapon* weapon = placeAs<CRVSpriteWeapon>("dying", 400, 100, 1);
    ASSERT_NE(weapon, nullptr);
    weapon->changeAction(4);
    weapon->onActionFinish(weapon, 4);
    weapon->onActionFinish(weapon, 32);
    EXPECT_TRUE(weapon->isDisappear());
    weapon->changeAction(3);
    EXPECT_EQ(plugins.calls, std::vector<std::string>{"add Burst level 1 on host"});
    weapon->onActionFinish(weapon, 3);
    ASSERT_EQ(notices->seen.size(), 2u);
    EXPECT_EQ(notices->seen[0], (std::pair<std::string, engine::Object*>{"born", weapon}));
    EXPECT_EQ(notices->seen[1], (std::pair<std::string, engine::Object*>{"death", weapon}));
    notices->release();
    // The recorder is a local object, so the global pointer to it has to be cleared before the
    // test returns.
    CRVUnitPluginServices::install(nullptr);
}

// The trail is made while the weapon is placed, but stays without a parent until action 4 begins.
// It then becomes the weapon's sibling, not its child, so its position has to be kept in step by
// the weapon.
TEST_F(SpriteWeaponTest, ATrailIsBornBesideItsWeaponAndFollowsIt) {
    NodeTrails trails;
    // Must be installed before placing, since placing the weapon already asks for the trail.
    CRVUnitTrailMaker::install(&trails);
    auto* weapon = placeAs<CRVSpriteWeaponTrail>("tail", 400, 100, -1);
    ASSERT_NE(weapon, nullptr);
    engine::Node* trail = weapon->getTrail();
    ASSERT_NE(trail, nullptr);
    ASSERT_EQ(trails.asked.size(), 1u);
    EXPECT_FLOAT_EQ(trails.asked[0].fade, 0.3f);
    // The item has no key for this value, so -1 is what the weapon passes by default.
    EXPECT_FLOAT_EQ(trails.asked[0].minSegment, -1);
    EXPECT_FLOAT_EQ(trails.asked[0].width, 8);
    EXPECT_EQ(trails.asked[0].color, (engine::Color3B{10, 20, 30}));
    EXPECT_EQ(trails.asked[0].file, "trail.png");
    EXPECT_EQ(trail->getParent(), nullptr);

    weapon->changeAction(4);
    EXPECT_EQ(trail->getParent(), weapon->getParent());
    EXPECT_EQ(trail->getZOrder(), weapon->getZOrder() + 3);
    // Index 0 matches nPluginPositionIndex in "tail_line"; the +3 above is its nRelativeZIndex.
    const Point plugIn = weapon->getPlugInPositionInNode(0, m_pMap);
    EXPECT_EQ(trail->getPosition(), plugIn);
    // The trail follows within setPosition itself, with no frame step in between.
    weapon->setPosition(weapon->getPosition() + Point(50, 5));
    EXPECT_EQ(trail->getPosition(), plugIn + Point(50, 5));

    weapon->changeAction(3);
    EXPECT_FALSE(trail->isVisible()) << "hidden at death";
    // Keeps the node alive, so its parent can still be checked after the weapon has let go of it.
    trail->retain();
    weapon->onDeadFadeOutFinish();
    EXPECT_EQ(weapon->getTrail(), nullptr);
    EXPECT_EQ(trail->getParent(), nullptr);
    trail->release();

    auto* glowing = placeAs<CRVSpriteWeaponTrail>("glowing_tail", 400, 100, 1);
    glowing->changeAction(4);
    glowing->changeAction(3);
    EXPECT_TRUE(glowing->getTrail()->isVisible()) << "bVisibleWhenDeath";
    auto* untailed = placeAs<CRVSpriteWeaponTrail>("untailed", 400, 100, 1);
    EXPECT_EQ(untailed->getTrail(), nullptr) << "sTrail names no item";
    // Starting the action without a trail has to work as well.
    untailed->changeAction(4);
    CRVUnitTrailMaker::install(nullptr);
}

// Both weapons have the same class and armature and differ only in sParticle, so the particle
// display comes from that key.
TEST_F(SpriteWeaponTest, AnEnergyWeaponShowsItsParticleOnItsEffectBone) {
    auto* energy = placeAs<CRVSpriteWeaponEnergy>("energy", 400, 100, 1);
    auto* plain = placeAs<CRVSpriteWeaponEnergy>("plain_energy", 400, 100, 1);
    ASSERT_NE(energy, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(energy->getBone("Effect")->getDisplayManager()->getCurrentDisplayType(),
              engine::DisplayType::Particle);
    EXPECT_NE(plain->getBone("Effect")->getDisplayManager()->getCurrentDisplayType(),
              engine::DisplayType::Particle);
}

// The result depends on the item's sClass. An item of a class that is not a weapon gives null, and
// a null from the pool would also fail the casts, as dynamic_cast passes null through.
TEST_F(SpriteWeaponTest, ThePoolMakesWeaponsOfTheirClass) {
    CRVSpriteCatch* pool = CRVSpriteCatch::share();
    lua_CRVSpriteAI* blade = pool->getWeapon("blade", 1, true);
    lua_CRVSpriteAI* tail = pool->getWeapon("tail", 1, true);
    lua_CRVSpriteAI* energy = pool->getWeapon("energy", 1, true);
    EXPECT_NE(dynamic_cast<CRVSpriteWeapon*>(blade), nullptr) << "the default class";
    EXPECT_NE(dynamic_cast<CRVSpriteWeaponTrail*>(tail), nullptr);
    EXPECT_NE(dynamic_cast<CRVSpriteWeaponEnergy*>(energy), nullptr);
    EXPECT_EQ(pool->getWeapon("role", 1, true), nullptr) << "an item of another class";
}

} // namespace
