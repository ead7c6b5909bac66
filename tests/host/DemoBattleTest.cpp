// The demo's battle, as a player sees it: a tap on the title starts the
// battle scene, the army marches, the camera rides along, the scene pans
// and zooms, and the scenery rows are spliced so that they always fill the
// screen.

#include "src/battle/army/CRVRiseLabelControl.h"
#include "src/battle/army/lua_CRVArmy.h"
#include "src/battle/field/CRVBackgroundSplice.h"
#include "src/battle/field/CRVBossCartoon.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/CRVSpriteBossThunderDragon.h"
#include "src/battle/heroes/CRVSpriteFightGrendamor.h"
#include "src/battle/heroes/CRVSpriteFightWesterhalWake.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/skills/CRVSpriteFightHeavy.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/CRVSpriteRoleCitadel.h"
#include "src/battle/units/CRVSpriteWatchTower.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/ui/CRVDropThing.h"
#include "src/ui/CRVWakeButton.h"
#include "tests/host/ShellSession.h"

#include "engine/armature/Bone.h"
#include "engine/base/Array.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/transitions/TransitionScene.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1366, kHeight = 768;
constexpr double kFrame = 1.0 / 60;

class DemoBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("vek2_demo_battle_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        shell_test::startAndTapTheTitle(m_root, VEK2_DEMO_DIR, kWidth, kHeight, kFrame);
        frames(2);
        // The battle starts once its HUD is built from its scene file, a
        // few frames later.
        for (int i = 0; i < 5 * 60 && !battleStarted(); ++i)
            frames(1);
    }
    static bool battleStarted() {
        lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
        return field && field->getArmy();
    }
    void TearDown() override { shell_test::stopShell(m_root); }

    static void frames(int n) { shell_test::frames(n, kFrame); }
    static void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    static lua_CRVParallaxNode* camera() {
        engine::Scene* scene = engine::Director::sharedDirector()->getRunningScene();
        // The battle comes in through a transition, and runs while it lasts.
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
            scene = transition->getInScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* node = dynamic_cast<lua_CRVParallaxNode*>(child)) return node;
        return nullptr;
    }
    static engine::Node* army() {
        CRVCamera* cam = CRVCamera::existing();
        return cam ? cam->getTrackTarget() : nullptr;
    }
    static float screenX(engine::Node* node) { return node->convertToWorldSpace(engine::Point(0, 0)).x; }

    // The screen span that a scenery row leaves uncovered, in pixels.
    static float uncovered(int layer) {
        engine::Array* pieces = CRVBackgroundSplice::share()->getLayer(layer);
        if (!pieces) return kWidth;
        std::vector<std::pair<float, float>> spans;
        for (unsigned i = 0; i < pieces->count(); ++i) {
            auto* piece = static_cast<CRVBackgroundSplice::CRVSpliceElement*>(pieces->objectAtIndex(i));
            const engine::Point left = piece->m_pNode->convertToWorldSpace(engine::Point(0, 0));
            const engine::Point right =
                piece->m_pNode->convertToWorldSpace(engine::Point(piece->m_pNode->getContentSize().width, 0));
            spans.emplace_back(left.x, right.x);
        }
        std::sort(spans.begin(), spans.end());
        float gap = 0, covered = 0;
        for (const auto& [left, right] : spans) {
            if (left > covered) gap += std::min<float>(left, kWidth) - covered;
            covered = std::max(covered, right);
            if (covered >= kWidth) break;
        }
        if (covered < kWidth) gap += kWidth - covered;
        return gap;
    }

    // The live plugin of that name on the battle map, or null.
    static CRVPlugin* pluginOnMap(const std::string& name) {
        CRVTMXTiledMap* map = CRVTMXTiledMap::share();
        if (!map) return nullptr;
        for (engine::Node* child : map->getChildren())
            if (auto* plugin = dynamic_cast<CRVPlugin*>(child); plugin && plugin->getName() == name)
                return plugin;
        return nullptr;
    }

    // The live plugin of that name on the unit, or null.
    static CRVPlugin* pluginOn(engine::Node* unit, const std::string& name) {
        for (engine::Node* child : unit->getChildren())
            if (auto* plugin = dynamic_cast<CRVPlugin*>(child); plugin && plugin->getName() == name)
                return plugin;
        return nullptr;
    }

    fs::path m_root;
};

} // namespace

namespace {

lua_CRVArmy* playerArmy() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return field ? dynamic_cast<lua_CRVArmy*>(field->getArmy()) : nullptr;
}

// The enemy groups on the field, in the order they came.
std::vector<lua_CRVArmy*> enemyGroups() {
    std::vector<lua_CRVArmy*> groups;
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField)
        for (CRVGangUp* gang : field->getLoafers())
            if (auto* group = dynamic_cast<lua_CRVArmy*>(gang)) groups.push_back(group);
    return groups;
}

std::vector<lua_CRVSpriteRole*> unitsOf(lua_CRVArmy* army) {
    std::vector<lua_CRVSpriteRole*> units;
    CRVGangUp::UnitList all;
    if (army) army->getAllUnits(all);
    for (CRVMapUnit* unit : all)
        if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit)) units.push_back(role);
    return units;
}

// Whether the node is the army, one of its corps or one of its units.
bool isOfArmy(engine::Node* node, lua_CRVArmy* army) {
    if (!node || !army) return false;
    if (node == army) return true;
    for (const auto& corps : army->getCaptainCorps())
        if (corps.get() == node) return true;
    for (CRVGangUp* corps : army->getFormationCorps())
        if (corps == node) return true;
    for (lua_CRVSpriteRole* unit : unitsOf(army))
        if (unit == node) return true;
    return false;
}

bool fighting(const std::vector<lua_CRVSpriteRole*>& units) {
    return std::any_of(units.begin(), units.end(), [](lua_CRVSpriteRole* unit) {
        return unit->getFightModule() && unit->getFightModule()->isFighting();
    });
}

} // namespace

namespace {

TEST_F(DemoBattleTest, TheBattleOpensWithAZoomOutAndTheCameraRidesTheMarchingArmy) {
    lua_CRVParallaxNode* node = camera();
    ASSERT_NE(node, nullptr) << "the tap did not start the battle scene";
    ASSERT_NE(lua_RVBattleField::m_pShareBattleField, nullptr);
    EXPECT_TRUE(lua_CRVParallaxNode::m_bIsEnter);
    EXPECT_GT(node->getScaleX(), 1.0f);

    seconds(3);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    // Once the army has entered the battle the camera follows it (the army,
    // one of its corps or its leading hero), and the scene pans left as the
    // army marches.
    lua_CRVArmy* marching = playerArmy();
    ASSERT_NE(marching, nullptr);
    for (int i = 0; i < 8 * 60 && !isOfArmy(army(), marching); ++i)
        frames(1);
    engine::Node* troop = army();
    ASSERT_TRUE(isOfArmy(troop, marching));
    const float x0 = troop->getPositionX(), pan0 = node->getPositionX();
    seconds(0.5);
    EXPECT_GT(troop->getPositionX() - x0, 25);
    EXPECT_LT(node->getPositionX() - pan0, -10);
    EXPECT_GT(screenX(CRVCamera::existing()), 0);
    EXPECT_LT(screenX(CRVCamera::existing()), kWidth);
}

TEST_F(DemoBattleTest, BothSceneryRowsAreSplicedAndAlwaysFillTheScreen) {
    ASSERT_NE(camera(), nullptr);
    CRVBackgroundSplice* splice = CRVBackgroundSplice::share();
    ASSERT_EQ(splice->getLayerCount(), 2);
    // Thirty-six seconds of marching and fighting: the army passes ground
    // pieces, the far hills scroll at half the speed.
    for (int second = 0; second < 36; ++second) {
        seconds(1);
        EXPECT_LT(uncovered(0), 1) << "hills after " << second + 1 << " s";
        EXPECT_LT(uncovered(1), 1) << "ground after " << second + 1 << " s";
    }
    // The army has marched past at least a piece of ground.
    EXPECT_GE(splice->getCurrentPiece(1), 1);
}

} // namespace

// The player's army of the level data: two heroes (each a captain corps)
// and three kinds of troops (two spearmen, two archers, a rider) behind
// their flag bearer, marching right by the army's level order.
TEST_F(DemoBattleTest, ThePlayersArmyIsFormedFromTheLevelDataAndMarches) {
    ASSERT_NE(camera(), nullptr);
    lua_CRVArmy* army = playerArmy();
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->getCaptainsNum(), 2);
    EXPECT_EQ(army->getUnitNum(), 5);
    EXPECT_EQ(army->getTotalNum(), 7);
    ASSERT_NE(army->getFlagman(), nullptr);
    const std::vector<lua_CRVSpriteRole*> units = unitsOf(army);
    std::vector<std::pair<std::string, int>> seen;
    for (lua_CRVSpriteRole* unit : units)
        seen.emplace_back(unit->getName(), unit->getMaxHP()); // the level data's server values
    std::sort(seen.begin(), seen.end());
    const std::vector<std::pair<std::string, int>> expected{
        {"DemoArcher", 1200},   {"DemoArcher", 1200},   {"DemoGuan", 3000}, {"DemoRider", 2400},
        {"DemoVanguard", 2000}, {"DemoVanguard", 2000}, {"DemoZhang", 3500}};
    EXPECT_EQ(seen, expected);
    // It enters the battle and marches by its level order.
    const float x0 = army->getPositionX();
    for (int i = 0; i < 8 * 60 && army->isCheckEnter(); ++i)
        frames(1);
    EXPECT_GT(army->getPositionX(), x0 + 400);
    EXPECT_FALSE(army->isCheckEnter());
    for (int i = 0; i < 60 && army->getOrder() != TeamOrder_March; ++i)
        frames(1);
    EXPECT_EQ(army->getOrder(), TeamOrder_March);
    for (lua_CRVSpriteRole* unit : units)
        EXPECT_EQ(unit->getOrder(), TeamOrder_March);
}

// The guards' group waits hidden ahead; the army meets it, the encounter
// begins, the guards come out and the two sides see each other.
TEST_F(DemoBattleTest, TheArmyMeetsTheGuardsWhoComeOutAndBothSidesSeeEachOther) {
    ASSERT_NE(camera(), nullptr);
    lua_CRVArmy* army = playerArmy();
    ASSERT_NE(army, nullptr);
    lua_CRVArmy* guards = nullptr;
    for (int i = 0; i < 12 * 60 && !guards; ++i) {
        frames(1);
        if (!enemyGroups().empty()) guards = enemyGroups().front();
    }
    ASSERT_NE(guards, nullptr);
    engine::RefPtr<lua_CRVArmy> keep(guards);
    const std::vector<lua_CRVSpriteRole*> enemies = unitsOf(guards);
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_FALSE(enemies.front()->isVisible()); // waiting hidden
    bool met = false, out = false, theySee = false, weSee = false;
    for (int i = 0; i < 20 * 60 && !(met && out && theySee && weSee); ++i) {
        frames(1);
        met |= army->isIntoField() && army->isEncounter();
        out |= guards->isIntoField() && enemies.front()->isVisible();
        for (lua_CRVSpriteRole* unit : unitsOf(army))
            weSee |= unit->getEye() && unit->getEye()->getAttackTarget() &&
                     unit->getEye()->getAttackTarget()->get() != nullptr;
        for (lua_CRVSpriteRole* unit : unitsOf(guards))
            theySee |= unit->getEye() && unit->getEye()->getAttackTarget() &&
                       unit->getEye()->getAttackTarget()->get() != nullptr;
    }
    EXPECT_TRUE(met);
    EXPECT_TRUE(out);
    EXPECT_TRUE(weSee);
    EXPECT_TRUE(theySee);
}

// Met, the army is ordered to fight: each side's attack modules run their
// attacks.
TEST_F(DemoBattleTest, BothSidesAttackOnceTheyMeet) {
    ASSERT_NE(camera(), nullptr);
    lua_CRVArmy* army = playerArmy();
    ASSERT_NE(army, nullptr);
    bool ordered = false, ours = false, theirs = false;
    for (int i = 0; i < 25 * 60 && !(ordered && ours && theirs); ++i) {
        frames(1);
        ordered |= army->getOrder() == TeamOrder_Fight;
        ours |= fighting(unitsOf(army));
        for (lua_CRVArmy* group : enemyGroups())
            theirs |= fighting(unitsOf(group));
    }
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(ours);
    EXPECT_TRUE(theirs);
}

// The first guards' group, once the army has come near enough to make it.
lua_CRVArmy* waitForGuards(double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
        if (!enemyGroups().empty()) return enemyGroups().front();
        shell_test::frames(1, kFrame);
    }
    return nullptr;
}

// A quarter of the soldiers' blows knock the struck unit back along the
// army's way and stun it as it lands.
TEST_F(DemoBattleTest, TheSoldiersBlowsKnockAnEnemyBackAndStunIt) {
    ASSERT_NE(camera(), nullptr);
    ASSERT_NE(waitForGuards(12), nullptr);
    bool stunned = false;
    float knockedBy = 0;
    for (int attempt = 0; attempt < 40 * 60 && !stunned; ++attempt) {
        lua_CRVSpriteRole* knocked = nullptr;
        float start = 0;
        std::vector<std::pair<lua_CRVSpriteRole*, float>> before;
        for (lua_CRVArmy* group : enemyGroups())
            for (lua_CRVSpriteRole* unit : unitsOf(group))
                before.emplace_back(unit, unit->getPositionX());
        frames(1);
        for (const auto& [unit, x] : before) {
            CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(unit);
            if (!knocked && unit->getValid() && control && control->hasStatus(status_kind::Repel)) {
                knocked = unit;
                start = x;
            }
        }
        if (!knocked) continue;
        engine::RefPtr<lua_CRVSpriteRole> hold(knocked);
        seconds(0.6);
        CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(knocked);
        // A unit the blow killed is not stunned; look for the next one.
        if (!knocked->getValid() || knocked->getHP() <= 0 || !control) continue;
        stunned = !control->hasStatus(status_kind::Repel) && control->hasStatus(status_kind::Coma) &&
                  control->isHitRecover();
        knockedBy = knocked->getPositionX() - start;
    }
    ASSERT_TRUE(stunned);
    EXPECT_GT(knockedBy, CRVTMXTiledMap::share()->getTileSize().width);
}

// The stun brings the struck unit its daze, a configured plugin whose
// enter halves the unit's defence 2 and attack 10 .. 15 (the guards' and
// the raider's) and whose exit, when the stun's time is over, gives them
// back.
TEST_F(DemoBattleTest, TheStunnedGuardIsWeakenedByItsDazeUntilTheStunEnds) {
    ASSERT_NE(camera(), nullptr);
    lua_CRVArmy* guards = waitForGuards(12);
    ASSERT_NE(guards, nullptr);
    const auto values = [](lua_CRVSpriteAI* unit) {
        return std::vector<int>{unit->getDp(), unit->getMinAp(), unit->getMaxAp()};
    };
    for (lua_CRVSpriteRole* unit : unitsOf(guards))
        EXPECT_EQ(values(unit), (std::vector<int>{2, 10, 15}));
    lua_CRVSpriteRole* dazed = nullptr;
    for (int i = 0; i < 40 * 60 && !dazed; ++i) {
        frames(1);
        for (lua_CRVArmy* group : enemyGroups())
            for (lua_CRVSpriteRole* unit : unitsOf(group)) {
                CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(unit);
                if (!dazed && control && control->hasStatus(status_kind::Coma) && pluginOnMap("DemoDaze") &&
                    values(unit) == std::vector<int>{1, 5, 7})
                    dazed = unit;
            }
    }
    ASSERT_NE(dazed, nullptr);
    engine::RefPtr<lua_CRVSpriteRole> hold(dazed);
    // The daze goes with the stun (or with the unit, fallen meanwhile).
    for (int i = 0; i < 3 * 60 && pluginOnMap("DemoDaze"); ++i)
        frames(1);
    EXPECT_EQ(pluginOnMap("DemoDaze"), nullptr);
    if (dazed->getValid() && dazed->getHP() > 0) EXPECT_EQ(values(dazed), (std::vector<int>{2, 10, 15}));
}

// The fight costs HP: numbers rise over the struck guards, each blade hit
// flashes the struck guard red (the hit table's plugin, built from its
// item's keys), they die, fall and fade, leaving their ghosts (plugins on
// the map that play the fall once more and go back to the pool), and go
// back to the unit pool; their group, emptied, leaves the field and the
// army marches on to the raider's group.
TEST_F(DemoBattleTest, TheGuardsDieUnderRisingNumbersAndTheArmyMarchesOn) {
    ASSERT_NE(camera(), nullptr);
    lua_CRVArmy* army = playerArmy();
    ASSERT_NE(army, nullptr);
    lua_CRVArmy* guards = nullptr;
    for (int i = 0; i < 12 * 60 && !guards; ++i) {
        frames(1);
        if (!enemyGroups().empty()) guards = enemyGroups().front();
    }
    ASSERT_NE(guards, nullptr);
    engine::RefPtr<lua_CRVArmy> keep(guards);
    std::vector<engine::RefPtr<lua_CRVSpriteRole>> enemies;
    for (lua_CRVSpriteRole* unit : unitsOf(guards))
        enemies.emplace_back(unit);
    ASSERT_EQ(enemies.size(), 2u);
    const int full = enemies.front()->getHP();
    EXPECT_EQ(full, 60);
    bool struck = false, numbers = false, dying = false, ghost = false, flashed = false;
    auto listed = [&] {
        const std::vector<lua_CRVArmy*> groups = enemyGroups();
        return std::find(groups.begin(), groups.end(), guards) != groups.end();
    };
    for (int i = 0; i < 40 * 60 && listed(); ++i) {
        frames(1);
        for (const auto& unit : enemies) {
            if (pluginOn(unit.get(), "DemoHitFlash"))
                flashed |= unit->getColor() == engine::Color3B{255, 96, 96};
            struck |= unit->getHP() < full;
            dying |= unit->getDead() && unit->getCurrentAction() == 3; // the falling, fading Death
        }
        if (CRVPlugin* plugin = pluginOnMap("Ghost")) ghost |= plugin->getCurrentAction() == 3;
        CRVRiseLabelControl* labels = CRVRiseLabelControl::node(CRVRiseLabelControl::kDamage);
        numbers |= labels && labels->getChildrenCount() > 0;
    }
    EXPECT_TRUE(struck);
    EXPECT_TRUE(numbers);
    EXPECT_TRUE(dying);
    EXPECT_TRUE(flashed);
    ASSERT_FALSE(listed());
    const float x0 = army->getPositionX(); // where the army stood as the group left
    EXPECT_FALSE(guards->isActive());
    EXPECT_EQ(guards->getParent(), nullptr);
    auto backInPool = [&] {
        return std::none_of(enemies.begin(), enemies.end(),
                            [](const auto& unit) { return unit->getValid(); });
    };
    for (int i = 0; i < 5 * 60 && !backInPool(); ++i)
        frames(1);
    EXPECT_TRUE(backInPool());
    for (const auto& unit : enemies)
        EXPECT_EQ(pluginOn(unit.get(), "DemoHitFlash"), nullptr);
    for (int i = 0; i < 2 * 60 && !ghost; ++i) {
        frames(1);
        if (CRVPlugin* plugin = pluginOnMap("Ghost")) ghost |= plugin->getCurrentAction() == 3;
    }
    EXPECT_TRUE(ghost);
    seconds(1.5);
    EXPECT_EQ(pluginOnMap("Ghost"), nullptr);
    EXPECT_GE(CRVSpriteCatch::share()->reuseCount("Ghost") + CRVSpriteCatch::share()->deleteCount("Ghost"),
              1u); // the ghosts went back to the pool
    // The army marches on (towards the watch tower further on).
    seconds(3);
    EXPECT_GT(army->getPositionX(), x0 + 100);
    EXPECT_EQ(unitsOf(army).size(), 7u);
}

namespace {

// The first drop node on the battle map, or null.
CRVDropThing* dropOnMap() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map) return nullptr;
    for (engine::Node* child : map->getChildren())
        if (auto* thing = dynamic_cast<CRVDropThing*>(child)) return thing;
    return nullptr;
}

TEST_F(DemoBattleTest, TheHudHasItsButtonsAndTheDyingGuardThrowsItsGoldIntoTheBar) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->getSkillLayer(), nullptr);
    auto* wake = dynamic_cast<CRVWakeButton*>(field->getSkillLayer()->getChildByTag(1));
    ASSERT_NE(wake, nullptr);
    EXPECT_NE(wake->getHost(), nullptr) << "the army's hero took it";
    EXPECT_TRUE(wake->isVisible());
    std::string frame;
    int thrown = 0;
    for (int i = 0; i < 60 * 70 && thrown == 0; ++i) {
        frames(1);
        if (CRVDropThing* thing = dropOnMap()) {
            frame = thing->getFrameName();
            ++thrown;
        }
    }
    EXPECT_EQ(frame, "ui_tongbi.png") << "300 gold is a pile of copper coins";
    seconds(1.0);
    // A soldier of the player's row may walk over the drop and collect it;
    // otherwise the player taps it once it has landed.
    if (CRVDropThing* thing = dropOnMap()) {
        ASSERT_TRUE(thing->isLanded());
        // The player dismisses the tutorial (a tap on the banner), then taps
        // the drop (the view is the frame, y from the top).
        vek2_touch(VEK2_TOUCH_BEGAN, 3, kWidth / 2.0f, 62);
        frames(1);
        vek2_touch(VEK2_TOUCH_ENDED, 3, kWidth / 2.0f, 62);
        frames(1);
        const engine::Point at = thing->getParent()->convertToWorldSpace(thing->getPosition());
        vek2_touch(VEK2_TOUCH_BEGAN, 2, at.x, kHeight - at.y);
        frames(1);
        vek2_touch(VEK2_TOUCH_ENDED, 2, at.x, kHeight - at.y);
    }
    seconds(1.5);
    EXPECT_EQ(CRVDropShared::dropBar().find(CRVDropBar::kGoldType).total, 300);
    EXPECT_EQ(dropOnMap(), nullptr) << "it flew into the bar";
}

} // namespace

namespace {

// The unit of that configuration name among the enemy groups, or null.
lua_CRVSpriteRole* enemyNamed(const std::string& name) {
    for (lua_CRVArmy* group : enemyGroups())
        for (lua_CRVSpriteRole* unit : unitsOf(group))
            if (unit->getName() == name) return unit;
    return nullptr;
}

// The watch tower and the citadel stand in the army's way as groups of
// their own. The army's soldiers strike them until they fall: the tower
// sheds debris and crumbles ("Death"), the citadel plays its collapse
// ("Defeat") once, shakes the map and leaves its group, and both go back
// to the unit pool.
TEST_F(DemoBattleTest, TheWatchTowerAndTheCitadelTakeHitsAndFall) {
    ASSERT_NE(camera(), nullptr);
    const struct {
        const char* name;
        bool (*isOfClass)(lua_CRVSpriteRole*);
        int fallAction;
    } buildings[] = {
        {"DemoTower", [](lua_CRVSpriteRole* u) { return dynamic_cast<CRVSpriteWatchTower*>(u) != nullptr; },
         3},
        {"DemoCitadel",
         [](lua_CRVSpriteRole* u) { return dynamic_cast<CRVSpriteRoleCitadel*>(u) != nullptr; }, 9},
    };
    for (const auto& building : buildings) {
        SCOPED_TRACE(building.name);
        lua_CRVSpriteRole* found = nullptr;
        for (int i = 0; i < 60 * 60 && !found; ++i) {
            frames(1);
            found = enemyNamed(building.name);
        }
        ASSERT_NE(found, nullptr);
        engine::RefPtr<lua_CRVSpriteRole> unit(found);
        EXPECT_TRUE(building.isOfClass(unit.get()));
        const int full = unit->getHP();
        bool struck = false, fell = false, debris = false;
        int falls = 0, lastAction = -2;
        for (int i = 0; i < 60 * 60 && unit->getValid(); ++i) {
            frames(1);
            struck |= unit->getHP() < full && unit->getHP() > 0;
            if (unit->getCurrentAction() == building.fallAction && lastAction != building.fallAction) ++falls;
            lastAction = unit->getCurrentAction();
            fell |= unit->getHP() <= 0;
            debris |= pluginOnMap("WatchTower_Damaged1") || pluginOnMap("WatchTower_Damaged2");
        }
        EXPECT_TRUE(struck);
        EXPECT_TRUE(fell);
        EXPECT_EQ(falls, 1) << "the fall plays once";
        EXPECT_FALSE(unit->getValid()) << "it went back to the pool";
        EXPECT_EQ(enemyNamed(building.name), nullptr);
        if (std::string(building.name) == "DemoTower") EXPECT_TRUE(debris);
    }
}

} // namespace

namespace {

// The HUD's wake button of that tag, or null.
CRVWakeButton* wakeButton(int tag) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Node* panel = field ? field->getSkillLayer() : nullptr;
    return panel ? dynamic_cast<CRVWakeButton*>(panel->getChildByTag(tag)) : nullptr;
}

// A tap on a node's centre (the view is the frame, y from the top).
void tapOn(engine::Node* node, int id) {
    const engine::Size size = node->getContentSize();
    const engine::Point at = node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    vek2_touch(VEK2_TOUCH_BEGAN, id, at.x, kHeight - at.y);
    shell_test::frames(1, kFrame);
    vek2_touch(VEK2_TOUCH_ENDED, id, at.x, kHeight - at.y);
}

// The HUD comes from its scene file, frame by frame: the two heroes take
// the wake buttons 1 and 2 of its panel and wear their talents. As a
// hero's fury fills his button lights; a tap on it wakes him: the battle
// pauses for his cut-in (the light rising round him and the inset across
// the window) and he strikes his wake attack.
TEST_F(DemoBattleTest, TheHeroesWakeFromTheirLitButtonsWithTheirCutInAndTalents) {
    ASSERT_NE(camera(), nullptr);
    for (int i = 0; i < 5 * 60 && !(wakeButton(1) && wakeButton(1)->getHost()); ++i)
        frames(1);
    const struct {
        int tag;
        const char* hero;
        const char* talent;
    } buttons[] = {{1, "DemoZhang", "DemoIronHide"}, {2, "DemoGuan", "DemoWarCry"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.hero);
        CRVWakeButton* button = wakeButton(b.tag);
        ASSERT_NE(button, nullptr) << "the HUD's scene file has the button";
        auto* hero = dynamic_cast<lua_CRVSpriteRole*>(button->getHost());
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getName(), b.hero);
        EXPECT_TRUE(hero->isHero());
        EXPECT_NE(pluginOn(hero, b.talent), nullptr) << "the hero wears his talent";
    }
    // The player first dismisses the tutorial (a tap on the banner, once
    // its highlight has come up).
    seconds(4);
    vek2_touch(VEK2_TOUCH_BEGAN, 3, kWidth / 2.0f, 62);
    frames(1);
    vek2_touch(VEK2_TOUCH_ENDED, 3, kWidth / 2.0f, 62);
    bool woke = false, cutIn = false, light = false, wakeAction = false;
    for (int i = 0; i < 50 * 60 && !(woke && cutIn && light && wakeAction); ++i) {
        frames(1);
        for (const auto& b : buttons) {
            CRVWakeButton* button = wakeButton(b.tag);
            auto* hero = button ? dynamic_cast<lua_CRVSpriteRole*>(button->getHost()) : nullptr;
            if (!hero) continue;
            if (button->isLit() && !hero->isWaking()) tapOn(button, 5 + b.tag);
            woke |= hero->isWaking();
            wakeAction |= hero->isWaking() && hero->getCurrentAction() == 8;
            cutIn |=
                pluginOnMap("EffectAwakeCutIn") != nullptr || pluginOn(hero, "EffectAwakeCutIn") != nullptr;
            light |=
                pluginOnMap("EffectAwakeLight") != nullptr || pluginOn(hero, "EffectAwakeLight") != nullptr;
        }
    }
    EXPECT_TRUE(woke);
    EXPECT_TRUE(wakeAction) << "the wake strike";
    EXPECT_TRUE(cutIn);
    EXPECT_TRUE(light);
    // The wake ends after its strike, and the battle's darkening goes with it.
    const auto anyWaking = [&] {
        for (const auto& b : buttons)
            if (CRVWakeButton* button = wakeButton(b.tag))
                if (auto* hero = dynamic_cast<lua_CRVSpriteRole*>(button->getHost());
                    hero && hero->isWaking())
                    return true;
        return false;
    };
    for (int i = 0; i < 10 * 60 && anyWaking(); ++i)
        frames(1);
    ASSERT_FALSE(anyWaking());
    seconds(1);
    engine::LayerColor* dark = lua_RVBattleField::m_pShareBattleField->getLowerDarkLayer();
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->getOpacity(), 0);
}

} // namespace

namespace {

// The units on the battle map of that configuration name.
std::vector<lua_CRVSpriteAI*> mapUnitsNamed(const std::string& name) {
    std::vector<lua_CRVSpriteAI*> units;
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share())
        for (engine::Node* child : map->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == name)
                units.push_back(unit);
    return units;
}

// The heroes are heroes of two classes. Guan Yu's attack drops his blade
// on one of the units it strikes, and his wake strikes every enemy on the
// screen half a second after its moment; Zhang Fei's wake heals the army
// three times a second apart and then wards it, so that a hit on a warded
// unit deals 1. Each hero wakes from his lit button with his class's wake.
TEST_F(DemoBattleTest, EachHeroWakesWithTheWakeOfHisClass) {
    ASSERT_NE(camera(), nullptr);
    for (int i = 0; i < 5 * 60 && !(wakeButton(2) && wakeButton(2)->getHost()); ++i)
        frames(1);
    struct Hero {
        int tag;
        const char* name;
        bool (*normal)(CRVSpriteFightModule*);
        bool (*wake)(CRVSpriteFightModule*);
        bool woke = false, wakeRan = false;
    } heroes[] = {
        {2, "DemoGuan",
         [](CRVSpriteFightModule* m) { return dynamic_cast<CRVSpriteFightGrendamor*>(m) != nullptr; },
         [](CRVSpriteFightModule* m) { return dynamic_cast<CRVSpriteFightGrendamorWake*>(m) != nullptr; }},
        {1, "DemoZhang",
         [](CRVSpriteFightModule* m) { return dynamic_cast<CRVSpriteFightHeavy*>(m) != nullptr; },
         [](CRVSpriteFightModule* m) { return dynamic_cast<CRVSpriteFightWesterhalWake*>(m) != nullptr; }},
    };
    for (Hero& h : heroes) {
        CRVWakeButton* button = wakeButton(h.tag);
        ASSERT_NE(button, nullptr);
        auto* hero = dynamic_cast<lua_CRVSpriteRole*>(button->getHost());
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getName(), h.name);
        EXPECT_TRUE(h.normal(hero->getFightModule())) << h.name << "'s attack";
    }
    seconds(4);
    vek2_touch(VEK2_TOUCH_BEGAN, 3, kWidth / 2.0f, 62);
    frames(1);
    vek2_touch(VEK2_TOUCH_ENDED, 3, kWidth / 2.0f, 62);
    bool bladeFell = false, delayedHit = false, healed = false, warded = false, wardHolds = false;
    engine::RefPtr<CRVSpriteFightWesterhalWake> ward;
    for (int i = 0; i < 60 * 60 && !(heroes[0].wakeRan && heroes[1].wakeRan && bladeFell); ++i) {
        frames(1);
        bladeFell |= !mapUnitsNamed("DemoGuanBlade").empty();
        for (Hero& h : heroes) {
            CRVWakeButton* button = wakeButton(h.tag);
            auto* hero = button ? dynamic_cast<lua_CRVSpriteRole*>(button->getHost()) : nullptr;
            if (!hero) continue;
            if (button->isLit() && !hero->isWaking()) tapOn(button, 5 + h.tag);
            if (!hero->isWaking() || !h.wake(hero->getFightModule())) continue;
            h.woke = true;
            if (std::string(h.name) == "DemoGuan")
                delayedHit |= hero->getActionByTag(CRVSpriteFightGrendamorWake::kDelayTag) != nullptr;
            else
                ward = static_cast<CRVSpriteFightWesterhalWake*>(hero->getFightModule());
        }
        heroes[0].wakeRan = delayedHit;
        // Zhang Fei's heals and ward outlast his wake's strike.
        if (!ward) continue;
        for (lua_CRVSpriteRole* ally : unitsOf(playerArmy())) {
            healed |= pluginOnMap("Potion_TreatBuff") || pluginOn(ally, "Potion_TreatBuff");
            if (!ward->isBuffed(ally) || !pluginOn(ally, "Westerhal_WakeBuff")) continue;
            warded = true;
            CRVSpriteFightParam hit;
            hit.m_pTarget = ally;
            hit.m_nMinAttack = hit.m_nMaxAttack = hit.m_nDamage = 500;
            ward->executeBuffEffect(&hit);
            wardHolds |= hit.m_nDamage == 1;
        }
        heroes[1].wakeRan = healed && warded;
    }
    for (const Hero& h : heroes) {
        EXPECT_TRUE(h.woke) << h.name;
        EXPECT_TRUE(h.wakeRan) << h.name;
    }
    EXPECT_TRUE(bladeFell) << "Guan Yu's blade";
    EXPECT_TRUE(delayedHit);
    EXPECT_TRUE(healed);
    EXPECT_TRUE(warded);
    EXPECT_TRUE(wardHolds);
}

} // namespace

namespace {

// The live plugin of that name among the battle field's children, or null.
CRVPlugin* pluginOnField(const std::string& name) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field) return nullptr;
    for (engine::Node* child : field->getChildren())
        if (auto* plugin = dynamic_cast<CRVPlugin*>(child); plugin && plugin->getName() == name)
            return plugin;
    return nullptr;
}

// The children of a plugin's bone.
std::vector<engine::Node*> onBone(CRVPlugin* plugin, const char* bone) {
    engine::Bone* found = plugin ? plugin->getBone(bone) : nullptr;
    return found ? found->getChildren() : std::vector<engine::Node*>();
}

// The boss, the thunder dragon, stays hidden in its group until its
// entrance: the battle freezes but for the dragon, the camera travels to
// it, it is born, and the cut-in shows its figure over its background with
// its name. Then the battle resumes, and the dragon fights the army, its
// supers among its attacks, until it falls and the battle is won.
TEST_F(DemoBattleTest, TheThunderDragonEntersWithItsCutInAndFightsTheArmyToTheEnd) {
    ASSERT_NE(camera(), nullptr);
    seconds(4);
    vek2_touch(VEK2_TOUCH_BEGAN, 3, kWidth / 2.0f, 62);
    frames(1);
    vek2_touch(VEK2_TOUCH_ENDED, 3, kWidth / 2.0f, 62);
    // The player wakes the heroes whenever their buttons light.
    const auto play = [](int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            for (int tag : {1, 2})
                if (CRVWakeButton* button = wakeButton(tag); button && button->isLit())
                    tapOn(button, 5 + tag);
        }
    };
    lua_CRVSpriteRole* found = nullptr;
    for (int i = 0; i < 60 * 60 && !found; ++i) {
        play(1);
        found = enemyNamed("ThunderDragon");
    }
    ASSERT_NE(found, nullptr) << "the boss group";
    engine::RefPtr<lua_CRVSpriteRole> boss(found);
    auto* dragon = dynamic_cast<CRVSpriteBossThunderDragon*>(boss.get());
    ASSERT_NE(dragon, nullptr);
    EXPECT_FALSE(dragon->isBornVisible()) << "hidden until its birth";
    engine::RefPtr<lua_CRVSpriteRole> hero(dynamic_cast<lua_CRVSpriteRole*>(wakeButton(1)->getHost()));
    ASSERT_NE(hero.get(), nullptr);

    for (int i = 0; i < 30 * 60 && CRVBossCartoon::existing() == nullptr; ++i)
        play(1);
    ASSERT_NE(CRVBossCartoon::existing(), nullptr) << "the entrance began";
    bool staged = false, frozen = false, cutIn = false, figure = false, name = false, background = false;
    int stagedFrames = 0;
    while (CRVBossCartoon::existing() && CRVBossCartoon::existing()->getBossName() == "ThunderDragon" &&
           stagedFrames < 20 * 60) {
        staged = true;
        const float heroClock = hero->getUnitClock(), bossClock = dragon->getUnitClock();
        frames(1);
        ++stagedFrames;
        frozen |= hero->getUnitClock() == heroClock && dragon->getUnitClock() > bossClock;
        CRVPlugin* front = pluginOnField("BossCartoon");
        cutIn |= front != nullptr && pluginOnField("BossCartoon_bg") != nullptr;
        for (engine::Node* node : onBone(front, "Boss"))
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(node))
                figure |= unit != dragon && unit->getName() == "ThunderDragon" && unit->isVisible();
        name |= !onBone(front, "BossName").empty();
        background |= !onBone(pluginOnField("BossCartoon_bg"), "Background").empty();
    }
    EXPECT_TRUE(staged);
    EXPECT_TRUE(frozen) << "the battle froze but for the boss";
    EXPECT_TRUE(cutIn);
    EXPECT_TRUE(figure) << "the boss's figure on the bone Boss";
    EXPECT_TRUE(name) << "its name picture on the bone BossName";
    EXPECT_TRUE(background) << "its background picture on the bone Background";
    // The entrance takes 4.6 s and the birth.
    EXPECT_GE(stagedFrames, static_cast<int>(4.6 * 60));
    EXPECT_TRUE(dragon->isBornVisible());
    EXPECT_TRUE(dragon->isVisible());
    // The battle resumes.
    const float heroClock = hero->getUnitClock();
    play(30);
    EXPECT_GT(hero->getUnitClock(), heroClock);

    bool fought = false, super = false;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    for (int i = 0; i < 60 * 60 && dragon->getHP() > 0; ++i) {
        play(1);
        CRVSpriteFightModule* fight = dragon->getFightModule();
        fought |= fight && fight->isFighting();
        super |= dynamic_cast<CRVSpriteFightThunderDragonSuper*>(fight) != nullptr;
    }
    EXPECT_TRUE(fought);
    EXPECT_TRUE(super) << "a super among its attacks";
    EXPECT_LE(dragon->getHP(), 0);
    for (int i = 0; i < 10 * 60 && field->getState() != lua_RVBattleField::Won; ++i)
        play(1);
    EXPECT_EQ(field->getState(), lua_RVBattleField::Won);
}

} // namespace
