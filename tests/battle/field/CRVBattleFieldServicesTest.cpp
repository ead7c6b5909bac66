// The battle field with the default services: its camera, background
// splicing, darkening and debug switches are wired to the field's life.

#include "src/battle/field/CRVBackgroundSplice.h"
#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "BattleFieldTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

using namespace battle_test;

namespace {

// The default services plus a player army, so that the field splices.
class ArmyServices : public CRVBattleArmyServices {
public:
    // The object registers itself for as long as it lives, so it has to exist before the field
    // asks for an army.
    ArmyServices() { install(this); }
    ~ArmyServices() override { install(nullptr); }
    // Copying is ruled out because the destructor of a copy would uninstall the services while the
    // original is still in use.
    ArmyServices(const ArmyServices&) = delete;
    ArmyServices& operator=(const ArmyServices&) = delete;
    // The army is autoreleased and the member keeps a plain pointer without a reference. It stays
    // valid only while something else, such as the field, holds the army.
    CRVGangUp* createArmy(const char*) override {
        army = new CRVGangUp();
        army->init();
        army->autorelease();
        return army;
    }
    CRVGangUp* army = nullptr;
};

// A field on a parallax node with one background layer of three 1000-wide
// pieces at x 0, 1000 and 2000.
class BattleFieldServicesTest : public ::testing::Test {
protected:
    // The order matters. The pieces must be in the parallax node before the game starts, because
    // the splicer looks for them then. Loading the map sets the shared field pointer, and the
    // field joins the running scene before the start call.
    void SetUp() override {
        engine::FileUtils::sharedFileUtils()->addSearchPath(fixture(""));
        L = newFieldState();
        m_pScene = enterScene();
        m_pParallax = engine::ParallaxNode::create();
        m_pScene->addChild(m_pParallax);
        for (int j = 0; j < 3; ++j) {
            engine::Node* piece = engine::Node::create();
            piece->setStringTag("gb0_" + std::to_string(j));
            piece->setContentSize(engine::Size(1000, 300));
            m_pParallax->addChild(piece, -5, engine::Point(1, 1), engine::Point(1000.0f * j, 0));
            m_pieces.push_back(piece);
        }
        run("bf = RVBattleField()\nbf:_Lua_LoadMap('" + fixture("battle_map.tmx") + "')");
        m_pField = lua_RVBattleField::m_pShareBattleField;
        ASSERT_NE(m_pField, nullptr);
        // This extra reference keeps the field alive when a test takes it off its parent.
        m_pField->retain();
        m_pParallax->addChild(m_pField, 1, engine::Point(1, 1), engine::Point(0, 0));
        run("bf:_Lua_StartGame(1, 2, 1, '', 0, false)");
    }
    void TearDown() override { closeFieldScene(m_pField, m_pScene, L); }
    void run(const std::string& script) {
        ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
    }

    // Members are destroyed in reverse order, so the pool, declared first, goes last and outlives
    // the installed services.
    engine::ThreadAutoreleasePool m_pool;
    ArmyServices m_services;
    lua_State* L = nullptr;
    engine::Scene* m_pScene = nullptr;
    engine::ParallaxNode* m_pParallax = nullptr;
    std::vector<engine::Node*> m_pieces;
    lua_RVBattleField* m_pField = nullptr;
};

TEST_F(BattleFieldServicesTest, TheBackgroundSplicesAsTheArmyAdvances) {
    ASSERT_NE(m_services.army, nullptr);
    CRVBackgroundSplice* splice = CRVBackgroundSplice::share();
    ASSERT_EQ(splice->getLayerCount(), 1);
    // Piece 0 ends at 1000, so an army at 1001 has just passed it. One update of 0.25 s is long
    // enough for the splicer to make a check, and the piece moves to 0 + 3 * 1000 = 3000.
    m_services.army->setPositionX(1001);
    m_pField->update(0.25f);
    EXPECT_EQ(splice->getCurrentPiece(0), 1);
    EXPECT_EQ(m_pieces[0]->getPositionX(), 3000);
}

TEST_F(BattleFieldServicesTest, EnteringMakesTheCameraAndLeavingPurgesTheBattleServices) {
    ASSERT_NE(CRVCamera::existing(), nullptr);
    EXPECT_EQ(CRVCamera::existing()->getMap(), m_pField->getMap());
    // Leaving the scene is what ends the battle services. The field object itself survives because
    // of the reference taken in SetUp.
    m_pField->removeFromParent();
    EXPECT_EQ(CRVCamera::existing(), nullptr);
    // A new splice finds nothing: the purged one held the old layers.
    EXPECT_EQ(CRVBackgroundSplice::share()->getLayerCount(), 0);
    // The check above created a fresh splicer through share, so it is purged again and does not
    // carry over into the next test.
    CRVBackgroundSplice::purge();
}

TEST_F(BattleFieldServicesTest, DarkLayersNestAndFollowTheCamera) {
    engine::LayerColor* lower = m_pField->getLowerDarkLayer();
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->getParent(), m_pField->getMap());
    // Two requests raise the count to 2 but start one fade, since the second request is only
    // counted.
    m_pField->setLayerDark(true);
    m_pField->setLayerDark(true);
    EXPECT_EQ(m_pField->getDarkening().getDarkRequests(), 2);
    EXPECT_EQ(lower->numberOfRunningActions(), 1u);
    // The flash runs on the upper layer, separate from the nested darkening on the lower one, so
    // neither replaces the other's action.
    m_pField->setCutInDark(0.5f);
    EXPECT_EQ(m_pField->getUpperDarkLayer()->numberOfRunningActions(), 1u);
    CRVCamera* camera = CRVCamera::existing();
    ASSERT_NE(camera, nullptr);
    // Camera and lower dark layer share the map as parent, so the camera's x of 777 can be
    // compared with the layer's x without converting it.
    ASSERT_EQ(camera->getParent(), m_pField->getMap());
    camera->setPositionX(777);
    m_pField->update(0.01f);
    EXPECT_FLOAT_EQ(lower->getPositionX(), 777);
    EXPECT_FLOAT_EQ(m_pField->getUpperDarkLayer()->getPositionX(), 777);
}

TEST_F(BattleFieldServicesTest, ScriptReachesTheDebugPanelAndTheSceneZoom) {
    run("panel = bf:testButton(3)");
    lua_getglobal(L, "panel");
    EXPECT_TRUE(lua_isnumber(L, -1));
    lua_pop(L, 1);
    // Only the success of the call is checked here, through the assert in run.
    run("bf:_Lua_SetSceneScale(0, 1)");
    // The text cannot be converted to a number, so the call has to raise a Lua error instead of
    // pressing some switch.
    EXPECT_NE(luaL_dostring(L, "bf:testButton('three')"), LUA_OK) << "the switch number is checked";
}

} // namespace
