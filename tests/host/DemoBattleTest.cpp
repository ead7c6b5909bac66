// The demo's battle, as a player sees it: a tap on the title starts the
// battle scene, the army marches, the camera rides along, the scene pans
// and zooms, and the scenery rows are spliced so that they always fill the
// screen.

#include "src/battle/army/CRVRiseLabelControl.h"
#include "src/battle/field/CRVBackgroundSplice.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteEye.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/shell/StandInTroop.h"
#include "tests/host/ShellSession.h"

#include "engine/base/Array.h"
#include "engine/director/Director.h"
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
        shell_test::startShell(m_root, VEK2_DEMO_DIR, kWidth, kHeight);
        frames(10);
        vek2_touch(VEK2_TOUCH_BEGAN, 1, kWidth / 2.0f, kHeight / 2.0f);
        frames(1);
        vek2_touch(VEK2_TOUCH_ENDED, 1, kWidth / 2.0f, kHeight / 2.0f);
        frames(2);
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

TEST_F(DemoBattleTest, TheBattleOpensWithAZoomOutAndTheCameraRidesTheMarchingArmy) {
    lua_CRVParallaxNode* node = camera();
    ASSERT_NE(node, nullptr) << "the tap did not start the battle scene";
    ASSERT_NE(lua_RVBattleField::m_pShareBattleField, nullptr);
    EXPECT_TRUE(lua_CRVParallaxNode::m_bIsEnter);
    EXPECT_GT(node->getScaleX(), 1.0f);
    ASSERT_NE(army(), nullptr);

    seconds(3);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    // The camera catches the army up and then rides it; the scene pans left
    // as fast as the army marches, which holds the camera still on screen.
    seconds(5);
    engine::Node* troop = army();
    ASSERT_NE(troop, nullptr);
    EXPECT_EQ(CRVCamera::existing()->getParent(), troop);
    const float x0 = troop->getPositionX(), pan0 = node->getPositionX();
    const float screen0 = screenX(CRVCamera::existing());
    EXPECT_GT(screen0, kWidth / 3.0f);
    EXPECT_LT(screen0, kWidth * 2.0f / 3.0f);
    seconds(2);
    EXPECT_NEAR(troop->getPositionX() - x0, 300, 1);
    EXPECT_NEAR(node->getPositionX() - pan0, -300, 1);
    EXPECT_NEAR(screenX(CRVCamera::existing()), screen0, 1);
}

TEST_F(DemoBattleTest, BothSceneryRowsAreSplicedAndAlwaysFillTheScreen) {
    ASSERT_NE(camera(), nullptr);
    CRVBackgroundSplice* splice = CRVBackgroundSplice::share();
    ASSERT_EQ(splice->getLayerCount(), 2);
    // Twenty-four seconds of marching: past two ground pieces and one piece
    // of the far hills, which scroll at half the speed.
    for (int second = 0; second < 24; ++second) {
        seconds(1);
        EXPECT_LT(uncovered(0), 1) << "hills after " << second + 1 << " s";
        EXPECT_LT(uncovered(1), 1) << "ground after " << second + 1 << " s";
    }
    EXPECT_EQ(splice->getCurrentPiece(1), 2);
    EXPECT_EQ(splice->getCurrentPiece(0), 1);
}

} // namespace

namespace {

bool eyeSees(lua_CRVSpriteAI* unit) {
    return unit && unit->getEye() && unit->getEye()->getAttackTarget();
}

} // namespace

// The marching column and the guard ahead of it are battle units of the
// demo's configuration: they see each other through their eyes once near.
TEST_F(DemoBattleTest, TheColumnAndTheGuardAheadSeeEachOtherThroughTheirEyes) {
    ASSERT_NE(camera(), nullptr);
    auto* troop = dynamic_cast<StandInTroop*>(army());
    ASSERT_NE(troop, nullptr);
    ASSERT_EQ(troop->getUnits().size(), static_cast<size_t>(StandInTroop::kBearers));
    lua_CRVSpriteAI* guard = troop->getGuard();
    ASSERT_NE(guard, nullptr);
    EXPECT_FALSE(troop->seesEnemy());
    EXPECT_FALSE(eyeSees(guard));
    bool columnSaw = false, guardSaw = false;
    // The column sees the guard only until it knocks it away: look every frame.
    for (int i = 0; i < 12 * 60 && !(columnSaw && guardSaw); ++i) {
        frames(1);
        columnSaw |= troop->seesEnemy();
        guardSaw |= eyeSees(guard);
    }
    EXPECT_TRUE(columnSaw);
    EXPECT_TRUE(guardSaw);
}

// Once they see each other, the column and the guard attack: each side's
// attack module runs its attacks (a Fight with its timed hit).
TEST_F(DemoBattleTest, TheColumnAndTheGuardAttackOnceTheySeeEachOther) {
    auto* troop = dynamic_cast<StandInTroop*>(army());
    ASSERT_NE(troop, nullptr);
    lua_CRVSpriteAI* guard = troop->getGuard();
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(guard->getFightModule(), nullptr);
    bool columnFought = false, guardFought = false;
    for (int i = 0; i < 12 * 60 && !(columnFought && guardFought); ++i) {
        frames(1);
        for (const auto& unit : troop->getUnits())
            columnFought |= unit->getFightModule() && unit->getFightModule()->isFighting();
        guardFought |= guard->getFightModule()->isFighting();
    }
    EXPECT_TRUE(columnFought);
    EXPECT_TRUE(guardFought);
}

// The column's head strikes the guard it comes to see: the guard flies
// back 2.5 tiles along the column's way and lands stunned, not attacking.
TEST_F(DemoBattleTest, TheColumnKnocksTheGuardBackAndStunsIt) {
    auto* troop = dynamic_cast<StandInTroop*>(army());
    ASSERT_NE(troop, nullptr);
    lua_CRVSpriteAI* guard = troop->getGuard();
    ASSERT_NE(guard, nullptr);
    CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(guard);
    ASSERT_NE(control, nullptr);
    float start = guard->getPositionX();
    bool knocked = false;
    for (int i = 0; i < 12 * 60 && !knocked; ++i) {
        start = guard->getPositionX();
        frames(1);
        knocked = control->hasStatus(status_kind::Repel);
    }
    ASSERT_TRUE(knocked);
    seconds(0.6);
    EXPECT_FALSE(control->hasStatus(status_kind::Repel));
    EXPECT_TRUE(control->hasStatus(status_kind::Coma));
    EXPECT_TRUE(control->isHitRecover());
    EXPECT_NEAR(guard->getPositionX() - start, 2.5f * CRVTMXTiledMap::share()->getTileSize().width, 1.0f);
}

// The stun brings the guard its daze, a configured plugin whose enter
// halves the guard's defence 2 and attack 10 .. 15 and whose exit, when
// the stun's time is over, gives them back.
TEST_F(DemoBattleTest, TheStunnedGuardIsWeakenedByItsDazeUntilTheStunEnds) {
    auto* troop = dynamic_cast<StandInTroop*>(army());
    ASSERT_NE(troop, nullptr);
    lua_CRVSpriteAI* guard = troop->getGuard();
    ASSERT_NE(guard, nullptr);
    CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(guard);
    ASSERT_NE(control, nullptr);
    const auto values = [guard] {
        return std::vector<int>{guard->getDp(), guard->getMinAp(), guard->getMaxAp()};
    };
    EXPECT_EQ(values(), (std::vector<int>{2, 10, 15}));
    bool weakened = false;
    for (int i = 0; i < 15 * 60 && !weakened; ++i) {
        frames(1);
        weakened = control->hasStatus(status_kind::Coma) && pluginOnMap("DemoDaze") &&
                   values() == std::vector<int>{1, 5, 7};
    }
    ASSERT_TRUE(weakened);
    seconds(2.5);
    EXPECT_EQ(pluginOnMap("DemoDaze"), nullptr);
    EXPECT_EQ(values(), (std::vector<int>{2, 10, 15}));
}

// The raider farther ahead moves by its troop movement once it sees the
// column: it closes in, confronts it, wandering forward and back, and
// falls back before the marching column.
TEST_F(DemoBattleTest, TheRaiderAheadClosesInConfrontsAndFallsBack) {
    auto* troop = dynamic_cast<StandInTroop*>(army());
    ASSERT_NE(troop, nullptr);
    lua_CRVSpriteAI* raider = troop->getRaider();
    ASSERT_NE(raider, nullptr);
    auto* move = dynamic_cast<CRVSpriteMoveTroop*>(raider->getMoveModule());
    ASSERT_NE(move, nullptr);
    bool closed = false, confronted = false, forth = false, back = false;
    for (int i = 0; i < 30 * 60 && !(closed && confronted && forth && back); ++i) {
        const float x = raider->getPositionX();
        frames(1);
        const int status = move->getMoveStatus();
        closed |= status == CRVSpriteMoveTroop::enumClose;
        confronted |= status == CRVSpriteMoveTroop::enumConfront;
        // The raider faces left, towards the column.
        forth |= raider->getPositionX() < x - 0.1f;
        back |= raider->getPositionX() > x + 0.1f;
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(confronted);
    EXPECT_TRUE(forth);
    EXPECT_TRUE(back);
}

// The fight costs HP: numbers rise over the struck guard, each blade hit
// flashes it red (the hit table's plugin, built from its item's keys), it
// dies, falls and fades, leaving its ghost (a plugin on the map that plays the fall
// once more and goes back to the pool), goes back to the unit pool, and
// the next guard ahead is the same unit taken from the pool again, whole.
TEST_F(DemoBattleTest, TheGuardLosesHPUnderRisingNumbersDiesAndComesBackFromThePool) {
    auto* troop = dynamic_cast<StandInTroop*>(army());
    ASSERT_NE(troop, nullptr);
    lua_CRVSpriteAI* first = troop->getGuard();
    ASSERT_NE(first, nullptr);
    const int full = first->getHP();
    EXPECT_GT(full, 1); // from the stand-in's level data
    EXPECT_EQ(first->getMaxHP(), full);
    bool struck = false, numbers = false, dying = false, ghost = false, flashed = false;
    for (int i = 0; i < 60 * 60 && troop->getGuardsDefeated() == 0; ++i) {
        frames(1);
        if (pluginOn(first, "DemoHitFlash")) flashed |= first->getColor() == engine::Color3B{255, 96, 96};
        if (CRVPlugin* plugin = pluginOnMap("Ghost")) ghost |= plugin->getCurrentAction() == 3;
        struck |= first->getHP() < full;
        CRVRiseLabelControl* labels = CRVRiseLabelControl::node(CRVRiseLabelControl::kDamage);
        numbers |= labels && labels->getChildrenCount() > 0;
        dying |= first->getDead() && first->getCurrentAction() == 3; // the falling, fading Death
    }
    EXPECT_TRUE(struck);
    EXPECT_TRUE(numbers);
    EXPECT_TRUE(dying);
    EXPECT_TRUE(ghost);
    EXPECT_TRUE(flashed);
    EXPECT_EQ(pluginOn(first, "DemoHitFlash"), nullptr);
    seconds(1.5);
    EXPECT_EQ(pluginOnMap("Ghost"), nullptr);
    EXPECT_EQ(CRVSpriteCatch::share()->reuseCount("Ghost") + CRVSpriteCatch::share()->deleteCount("Ghost"),
              1u);
    ASSERT_EQ(troop->getGuardsDefeated(), 1);
    lua_CRVSpriteAI* next = troop->getGuard();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, first);
    EXPECT_FALSE(next->getDead());
    EXPECT_EQ(next->getHP(), full);
    EXPECT_GT(next->getPositionX(), troop->getPositionX());
    EXPECT_EQ(troop->getUnits().size(), static_cast<size_t>(StandInTroop::kBearers));
}
