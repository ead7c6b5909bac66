#include "BattleHudFixture.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/lua/LuaState.h"
#include "src/ui/lua_CRVDispatch.h"
#include "src/ui/lua_TouchInterface.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "src/battle/field/CRVTMXTiledMap.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// Each function logs a short word and its arguments, so hud:SetSkillButtonClock(3, 2) adds "Clock
// 3 2".
const char* const kHooks = R"(
log = {}
hud = {}
local function note(text) log[#log + 1] = text end
function hud.InitSkillButton(self, id, tag) note("Init " .. id .. " " .. tag) end
function hud.SetSkillButtonNormal(self, tag) note("Normal " .. tag) end
function hud.SetSkillButtonGray(self, tag) note("Gray " .. tag) end
function hud.SetSkillButtonLighten(self, tag) note("Lighten " .. tag) end
function hud.SetSkillButtonClock(self, tag, seconds) note("Clock " .. tag .. " " .. seconds) end
)";

// One view serves all tests, because the director still points to it after TearDown.
GLView& view() {
    static GLView shared;
    return shared;
}

} // namespace

void BattleHudTest::SetUp() {
    UnitsBattleTest::SetUp();
    view().setFrameSize(480, 320);
    view().setDesignResolutionSize(480, 320, ResolutionPolicy::FixedHeight);
    Director::sharedDirector()->setOpenGLView(&view());
    L = luaL_newstate();
    luaL_openlibs(L);
    g_pLuaState = L;
    Node::setCallbackLuaState(L);
    lua_TouchInterface::setLuaState(L);
    runLua(kHooks);
    CRVBattleArmyServices::install(this);
    m_pArmy = new RecordingArmy();
    m_pArmy->init();
    m_pScene = Scene::create();
    m_pScene->retain();
    m_pScene->onEnter();
    m_pPanel = Node::create();
    m_pScene->addChild(m_pPanel);
    m_pField = new lua_RVBattleField();
}

void BattleHudTest::TearDown() {
    // Scene, field and army are released while the Lua state is still open, since node callbacks
    // may reach it until the pointers below are cleared.
    m_pScene->onExit();
    m_pScene->release();
    m_pField->release();
    m_pArmy->release();
    CRVBattleArmyServices::install(nullptr);
    CRVNotificationCenter::purgeNotificationCenter();
    CRVSpriteConfigManager::share()->remove(5);
    Director::sharedDirector()->getTouchDispatcher()->removeAllDelegates();
    lua_TouchInterface::setLuaState(nullptr);
    Node::setCallbackLuaState(nullptr);
    g_pLuaState = nullptr;
    lua_close(L);
    UnitsBattleTest::TearDown();
}

void BattleHudTest::runLua(const std::string& code) {
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
}

void BattleHudTest::startBattle(const std::string& levelData) {
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(levelData.c_str(), 5, 2), 1);
    Lunar<lua_CRVDispatch>::Register_noGc(L);
    auto* panel = lua_CRVDispatch::create();
    m_pPanel->addChild(panel);
    // The plain panel stays in the scene as the parent of this one.
    m_pPanel = panel;
    panel->pushMeToLua(L);
    lua_setglobal(L, "lBattleSkill");
    m_pField->startGame(L, 1, 1, 0, "", 0, false);
}

WakingRole* BattleHudTest::hero(const std::string& name, const std::string& server) {
    lua_CRVSpriteRole* model = lua_CRVSpriteRole::createRoleFromConfig(name);
    EXPECT_NE(model, nullptr) << name;
    if (!model) return nullptr;
    auto* unit = new WakingRole();
    unit->Lua_ArmSprite::init();
    unit->autorelease();
    CopyZone zone{unit};
    model->copyWithZone(&zone);
    m_pMap->addChild(unit);
    unit->setValid(true);
    unit->recover();
    unit->recoverFromServer(server);
    unit->setHasBorn(true);
    unit->setOffensive(1);
    unit->setPosition(Point(100, 100));
    unit->onFinishInit();
    return unit;
}

std::string BattleHudTest::hooks() {
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "concat");
    lua_getglobal(L, "log");
    lua_pushstring(L, ", ");
    lua_call(L, 2, 1);
    std::string text = lua_tostring(L, -1);
    // The text was copied first, as Lua may free the string once it is popped.
    lua_pop(L, 2);
    runLua("log = {}");
    return text;
}

void BattleHudTest::run(float seconds, float dt) {
    Scheduler* scheduler = Director::sharedDirector()->getScheduler();
    // The small margin keeps rounding from adding a step: run(1, 0.1) makes ten.
    for (float t = 0; t < seconds - 1e-4f; t += dt)
        scheduler->update(dt);
}

bool BattleHudTest::tap(Node* node, const Point& world) {
    auto* delegate = dynamic_cast<TouchDelegate*>(node);
    if (!delegate) return false;
    auto* touch = new Touch();
    touch->autorelease();
    // Touches count y from the top of the 320 high view, so world y 100 becomes 220.
    touch->setTouchInfo(1, world.x, 320 - world.y);
    if (!delegate->ccTouchBegan(touch, nullptr)) return false;
    delegate->ccTouchEnded(touch, nullptr);
    return true;
}

} // namespace engine::test
