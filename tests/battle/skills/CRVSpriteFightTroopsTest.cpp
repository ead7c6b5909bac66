// A battle of every troop kind: each is made from the pool by the class name
// its attack item gives and attacks an enemy by its own variant to the end
// of the attack: it hits the enemy, throws or shoots weapons, or puts its
// wake plugin (the witch doctor: her buff) on itself.
#include "TroopTestSupport.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/skills/CRVSpriteFightArcherWake.h"
#include "src/battle/skills/CRVSpriteFightArmorCavalry.h"
#include "src/battle/skills/CRVSpriteFightArtillery.h"
#include "src/battle/skills/CRVSpriteFightAssasin.h"
#include "src/battle/skills/CRVSpriteFightAssasinWake.h"
#include "src/battle/skills/CRVSpriteFightBerserker.h"
#include "src/battle/skills/CRVSpriteFightCatapult.h"
#include "src/battle/skills/CRVSpriteFightCatapultWake.h"
#include "src/battle/skills/CRVSpriteFightCavalry.h"
#include "src/battle/skills/CRVSpriteFightCavalryWake.h"
#include "src/battle/skills/CRVSpriteFightElephantSoldierWake.h"
#include "src/battle/skills/CRVSpriteFightHopliteWake.h"
#include "src/battle/skills/CRVSpriteFightIceWitch.h"
#include "src/battle/skills/CRVSpriteFightMarvecWake.h"
#include "src/battle/skills/CRVSpriteFightPoJunWake.h"
#include "src/battle/skills/CRVSpriteFightPriestWake.h"
#include "src/battle/skills/CRVSpriteFightSpearmen.h"
#include "src/battle/skills/CRVSpriteFightWitchDoctor.h"
#include "src/battle/skills/CRVSpriteFightWitchWake.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace {

using engine::test::TargetDummy;

// Only the items shared by the kinds stand here; SetUp adds a unit and an attack item for each row
// of kKinds. The two closing braces at the end must stay side by side, because the new items are
// inserted in front of them.
const char* const kUnits = R"({"g":{
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "arrow":{"sCustomArm":"unit","nType":8},
    "spear":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_flight","nType":4},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "eye_wide":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{4,2}","nUnFitGrid":3},
    "fight_flight":{"sClass":"CRVSpriteFightThrow","fVelocity":1.0},
    "note":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_note","nType":4},
    "fight_note":{"sClass":"CRVSpriteFightBouncePhysics"}
}})";

// Worn by the enemy and by the attacking unit alike. Equal minimum and maximum leave no range for
// the attack value.
const char* const kServer = R"({"g":{"troop":{"MinAp":9,"MaxAp":9,"MaxAttackDistance":300,"Location":4}}})";

// What proves that an attack worked: hits written down by the enemy, weapons found on the map, or
// one plugin recorded on the unit itself.
enum class Outcome { Hit, Weapons, Plugin };

struct Kind {
    const char* className;
    // A reference is enough, since the object typeid yields lives as long as the program.
    const std::type_info& type;
    // Pasted into the item's JSON after a comma, so it must hold at least one key and have no
    // comma at either end.
    const char* keys; // the attack item's own keys
    // Chooses wake state 2 or 0 for the unit. It has to agree with the keys: the waking rows give
    // their hit frame as fAttackFrameWake, the others as fAttackFrameFight.
    bool waking;
    Outcome outcome;
};

// A new kind needs only a row here, as its items and its run are built from it. The plugins
// "guard" and "blessing" have no items of their own, because the test only looks at what the
// recording services were asked to add.
const Kind kKinds[] = {
    {"CRVSpriteFightArcherWake", typeid(CRVSpriteFightArcherWake),
     R"("sWeaponFight":"arrow","nShootTotal":3,"fShootInterval":0.05,"nRayNum":3,"fScatterAngle":30.0,
        "fAttackFrameWake":60.0)",
     true, Outcome::Weapons},
    {"CRVSpriteFightSpearmen", typeid(CRVSpriteFightSpearmen),
     R"("sWeaponFight":"spear","fJumpHeight":1.0,"fAttackFrameFight":6.0)", false, Outcome::Weapons},
    {"CRVSpriteFightCavalry", typeid(CRVSpriteFightCavalry), R"("fChargeUnit":0.1,"fAttackFrameFight":6.0)",
     false, Outcome::Hit},
    {"CRVSpriteFightArmorCavalry", typeid(CRVSpriteFightArmorCavalry),
     R"("lsPluginsOnce":["guard"],"fAttackFrameWake":3.0)", true, Outcome::Plugin},
    {"CRVSpriteFightCavalryWake", typeid(CRVSpriteFightCavalryWake),
     R"("fAttackFrameWake":6.0,"ptAttackExpandUnitLB":"{-0.5,-1}","ptAttackExpandUnitRT":"{0.5,1}")", true,
     Outcome::Hit},
    {"CRVSpriteFightAssasin", typeid(CRVSpriteFightAssasin),
     R"("fHatredDistance":2.0,"fAttackFrameFight":3.0)", false, Outcome::Hit},
    {"CRVSpriteFightAssasinWake", typeid(CRVSpriteFightAssasinWake),
     R"("fFlashTime":0.05,"fAttackFrameWake":4.0)", true, Outcome::Hit},
    {"CRVSpriteFightBerserker", typeid(CRVSpriteFightBerserker),
     R"("fDamageToCure":0.5,"fAttackFrameFight":3.0)", false, Outcome::Hit},
    {"CRVSpriteFightHopliteWake", typeid(CRVSpriteFightHopliteWake), R"("fAttackFrameWake":3.0)", true,
     Outcome::Hit},
    {"CRVSpriteFightElephantSoldierWake", typeid(CRVSpriteFightElephantSoldierWake),
     R"("fAttackFrameWake":3.0)", true, Outcome::Hit},
    {"CRVSpriteFightPoJunWake", typeid(CRVSpriteFightPoJunWake), R"("fAttackFrameWake":3.0)", true,
     Outcome::Hit},
    {"CRVSpriteFightMarvecWake", typeid(CRVSpriteFightMarvecWake),
     R"("ptPreImpactRT":"{3,1}","fJumpFrame":6.0,"fBackFrame":6.0,"fAttackFrameWake":9.0)", true,
     Outcome::Hit},
    {"CRVSpriteFightArtillery", typeid(CRVSpriteFightArtillery),
     R"("sWeaponFight":"spear","fAttackFrameFight":3.0)", false, Outcome::Weapons},
    {"CRVSpriteFightCatapult", typeid(CRVSpriteFightCatapult),
     R"("sWeaponFight":"spear","fAttackFrameFight":3.0)", false, Outcome::Weapons},
    {"CRVSpriteFightCatapultWake", typeid(CRVSpriteFightCatapultWake),
     R"("sWeaponWake":"spear","fAttackFrameWake":3.0)", true, Outcome::Weapons},
    {"CRVSpriteFightWitchWake", typeid(CRVSpriteFightWitchWake),
     R"("sWeaponWake":"spear","fAttackFrameWake":3.0)", true, Outcome::Weapons},
    {"CRVSpriteFightIceWitch", typeid(CRVSpriteFightIceWitch), R"("fAttackFrameFight":3.0)", false,
     Outcome::Hit},
    {"CRVSpriteFightWitchDoctor", typeid(CRVSpriteFightWitchDoctor),
     R"("sPluginFight":"blessing","fAttackFrameFight":3.0)", false, Outcome::Plugin},
    {"CRVSpriteFightPriestWake", typeid(CRVSpriteFightPriestWake),
     R"("sWeaponWake1":"note","sWeaponWake2":"note","sWeaponWake3":"note","fAttackFrameWake":3.0)", true,
     Outcome::Weapons},
};

class TroopsBattleTest : public engine::test::TroopBattleTest {
protected:
    void SetUp() override {
        TroopBattleTest::SetUp();
        std::string units = kUnits;
        std::string items;
        for (const Kind& kind : kKinds) {
            const std::string name = kind.className;
            // Each item brings its own leading comma, as it follows the shared ones. The class
            // name ties the chain together: "unit_CRVSpriteFightIceWitch" names
            // "fight_CRVSpriteFightIceWitch" as its sFight, and that item gives
            // CRVSpriteFightIceWitch as its sClass.
            items += ",\"unit_" + name +
                     "\":{\"sCustomArm\":\"troop\",\"sEye\":\"eye_wide\",\"sFight\":\"fight_" + name +
                     "\",\"nType\":1}";
            items += ",\"fight_" + name + "\":{\"sClass\":\"" + name + "\",\"bAlwaysDetection\":true," +
                     kind.keys + "}";
        }
        // The last pair of braces closes "g" and the whole text, so the items land inside "g".
        // Without such a pair rfind would return npos and insert would throw.
        units.insert(units.rfind("}}"), items);
        loadUnits(units);
        loadServerItems(kServer);
    }
};

TEST_F(TroopsBattleTest, EveryTroopKindAttacksByItsOwnVariant) {
    engine::test::RecordingPlugins plugins;
    CRVUnitPluginServices::install(&plugins);
    for (const Kind& kind : kKinds) {
        // Emptied for each kind, so that the count of exactly one plugin below belongs to this
        // kind alone.
        plugins.added.clear();
        // The enemy stands 60 pixels to the right of where the unit will be and faces it.
        auto* enemy = unitAt<TargetDummy>("dummy", 560, -1);
        serve(enemy, "troop");
        // Taken from the pool by name, which is the path under test, so the preparation of the
        // unit is spelled out below: side, directions and position are set before onFinishInit(),
        // and the server values come once it is active.
        lua_CRVSpriteAI* unit =
            CRVSpriteCatch::share()->getSprite("unit_" + std::string(kind.className), "", 1, true);
        ASSERT_NE(unit, nullptr) << kind.className;
        m_pMap->addChild(unit);
        unit->setValid(true);
        unit->setHasBorn(true);
        unit->setOffensive(1);
        unit->setAttackDirection(1);
        unit->setModuleDirection(1);
        unit->setPosition(engine::Point(500, 100));
        unit->turnDirection(1);
        unit->onFinishInit();
        unit->setActive(true);
        serve(unit, "troop");
        unit->setGroundHeight(100);
        ASSERT_NE(unit->getFightModule(), nullptr) << kind.className;
        // typeid of the dereferenced module compares the exact class; a dynamic_cast would also
        // accept a class derived from it. The module must be known not to be null by then, since
        // typeid would throw for it.
        EXPECT_EQ(typeid(*unit->getFightModule()), kind.type) << kind.className;
        // Set before fight(), so that the attack already starts in the state its row asks for.
        unit->setWakeState(kind.waking ? 2 : 0);
        ASSERT_TRUE(unit->fight()) << kind.className;
        unit->enableFightBehaviorTree(true);
        auto* fight = fightOf(unit);
        // Runs until the attack closes, for 1200 frames of 1/120 second at most. A kind that never
        // closes its attack thus costs ten seconds of battle time and then fails the check on
        // isFighting() instead of hanging.
        runFrames({unit, enemy}, 1 / 120.0f, 1200, [&] { return fight->isFighting(); });
        runFrames({unit, enemy}, 1 / 120.0f, 120); // timed moves and lava after the attack
        EXPECT_FALSE(fight->isFighting()) << kind.className;
        int weapons = 0;
        // Weapons are told from the other children of the map by their type, and counted only when
        // the extra second is over.
        for (engine::Node* child : m_pMap->getChildren())
            if (dynamic_cast<CRVSpriteWeapon*>(child)) ++weapons;
        switch (kind.outcome) {
        case Outcome::Hit:
            EXPECT_FALSE(enemy->seen.empty()) << kind.className;
            break;
        case Outcome::Weapons:
            EXPECT_GT(weapons, 0) << kind.className;
            break;
        case Outcome::Plugin:
            // Has to stop the test when it fails, because the next line reads the first entry.
            ASSERT_EQ(plugins.added.size(), 1u) << kind.className;
            EXPECT_EQ(plugins.added[0].target, unit);
            break;
        }
        // A weapon left on the map would be counted for the next kind and could let it pass
        // without having thrown anything.
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* weapon = dynamic_cast<CRVSpriteWeapon*>(child)) discard(weapon);
        discard(enemy);
        unit->stopAllActions();
        // The enemy is discarded, but the unit came from the pool and goes back there. Its actions
        // are stopped by hand first, since it then leaves the map without cleanup.
        CRVSpriteCatch::share()->giveBack(unit);
        unit->removeFromParentAndCleanup(false);
    }
    // The recorder is a local of this test, so the services must let go of it before it is
    // destroyed.
    CRVUnitPluginServices::install(nullptr);
}

} // namespace
