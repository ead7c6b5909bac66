/*
 * Drives one battle from map to exit as a scene layer that scripts call by method name. A script
 * loads a map, then starts the game; the start seeds the random generator, readies the battle
 * services and the player's army, and hands over to a plot or begins play at once. From then on
 * the per-frame update counts steps, spawns groups, regenerates leadership points and applies
 * queued outcomes and pauses. A static pointer marks the field that owns the shared battle
 * services, and the exit code consults it before tearing them down. The map must be loaded before
 * the layer enters the scene, and replay or quick-result flags must be set before the start.
 */
#include "src/battle/field/lua_RVBattleField.h"

#include "src/battle/field/BattlePause.h"
#include "src/battle/field/CRVBackgroundSplice.h"
#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVBattleCameraControls.h"
#include "src/battle/field/CRVBattleDebugSwitches.h"
#include "src/battle/field/CRVBattleHudServices.h"
#include "src/battle/field/CRVBattlePlotServices.h"
#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVBossCartoon.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVCheckSpriteLayout.h"
#include "src/battle/field/CRVDamageCalculation.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVLevelSpriteFactoryNode.h"
#include "src/battle/field/CRVLuaSleep.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVPotionManager.h"
#include "src/battle/field/CRVRecord.h"
#include "src/battle/field/CRVStepHash.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/CRVWeatherTerrainMgr.h"
#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/binding/LunarUserdata.h"
#include "src/binding/NodeMethods.h"
#include "src/binding/lua_tobooleanEx.h"
#include "src/core/audio/lua_CRVSoundCatch.h"
#include "src/core/behaviour/Delay.h"
#include "src/core/behaviour/ProbabilityNode.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/config/CRVUserInfo.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ProgressTimer.h"

#include <cstring>

namespace {

constexpr int kChapterTimed = 3;
constexpr int kChapterPlot = 9998;
constexpr int kChapterArena = 9999;
constexpr unsigned kPlotSeed = 100;
// Both darkening layers are children of the map: this one sorts beneath the units, the one at 3003
// above them.
constexpr int kLowerDarkZOrder = -1000;
constexpr int kUpperDarkZOrder = 3003;

int stepCount() {
    return engine::Director::sharedDirector()->getStepCount();
}

// Pops what it pushed, so the Lua stack is left as it was found. The pointer comes back without a
// retain; a caller that keeps it must retain it or drop it in time.
engine::Object* scriptGlobal(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    engine::Object* object = getLunarEngineObject(L, -1);
    lua_pop(L, 1);
    return object;
}

// The cast gives null both for a global that holds no engine object and for an object that is not
// a node, so callers have one case to test.
engine::Node* scriptGlobalNode(lua_State* L, const char* name) {
    return dynamic_cast<engine::Node*>(scriptGlobal(L, name));
}

// Types without a key of their own share the normal one: 3 and 9999 have theirs, while 9998, a
// plot battle, reads "fRoleScale_Normal".
const char* roleScaleKey(int chapterType) {
    if (chapterType == kChapterTimed) return "fRoleScale_HuangJinRuQin";
    if (chapterType == kChapterArena) return "fRoleScale_Arena";
    return "fRoleScale_Normal";
}

} // namespace

const char lua_RVBattleField::className[] = "RVBattleField";

// Scripts reach a method through its entry here, so a new one needs a row as well as a
// declaration. The null pair ends the table and must stay last.
Lunar<lua_RVBattleField>::RegType lua_RVBattleField::methods[] = {
    LUA_NODE_METHODS,
    {"setIsTouchEnabled", &lua_RVBattleField::setIsTouchEnabled},
    {"_Lua_LoadMap", &lua_RVBattleField::_Lua_LoadMap},
    {"_Lua_PauseGame", &lua_RVBattleField::_Lua_PauseGame},
    {"_Lua_StartGame", &lua_RVBattleField::_Lua_StartGame},
    {"_Lua_ClearGameData", &lua_RVBattleField::_Lua_ClearGameData},
    {"setFightMode", &lua_RVBattleField::setFightMode},
    {"setWaking", &lua_RVBattleField::setWaking},
    {"setAutoWake", &lua_RVBattleField::setAutoWake},
    {"setQuickResult", &lua_RVBattleField::setQuickResult},
    {"setReplay", &lua_RVBattleField::setReplay},
    {"LuaGetDamageStatistic", &lua_RVBattleField::LuaGetDamageStatistic},
    {"pauseNode", &lua_RVBattleField::pauseNode},
    {"isGaming", &lua_RVBattleField::isGaming},
    {"setDropCallBack", &lua_RVBattleField::setDropCallBack},
    {"_Lua_SetSceneScale", &lua_RVBattleField::_Lua_SetSceneScale},
    {"testButton", &lua_RVBattleField::testButton},
    {"setKillEnemyCallBack", &lua_RVBattleField::setKillEnemyCallBack},
    {"setWaveCallBack", &lua_RVBattleField::setWaveCallBack},
    {"setSendTroops", &lua_RVBattleField::setSendTroops},
    {"setLevelData", &lua_RVBattleField::setLevelData},
    {"setDropData", &lua_RVBattleField::setDropData},
    {"quickGameFinish", &lua_RVBattleField::quickGameFinish},
    {"showGameEnd", &lua_RVBattleField::showGameEnd},
    {"_GetLevelInfo", &lua_RVBattleField::_GetLevelInfo},
    {"checkSpriteCount", &lua_RVBattleField::checkSpriteCount},
    {"getSpriteSetting_int", &lua_RVBattleField::getSpriteSetting_int},
    {"getSpriteSetting_string", &lua_RVBattleField::getSpriteSetting_string},
    {"setEnableLuaTouch", &lua_RVBattleField::setEnableLuaTouch},
    {"getHeroNum", &lua_RVBattleField::getHeroNum},
    {nullptr, nullptr},
};

lua_RVBattleField* lua_RVBattleField::m_pShareBattleField = nullptr;
float lua_RVBattleField::m_fMapScale = 1.0f;
// Static, so the value outlives a battle: a later one whose configuration lacks the key keeps what
// the previous battle used.
float lua_RVBattleField::m_fRoleScale = 1.1f;
engine::Node* lua_RVBattleField::m_pGameUILayer = nullptr;
engine::Node* lua_RVBattleField::m_pPauseUILayer = nullptr;

// --- construction and the shared field ---

lua_RVBattleField::lua_RVBattleField() {
    init();
    becomeShared();
    m_pLuaSleep = CRVLuaSleep::node();
    // The field's own claim, on top of the one addChild takes, keeps the pointer valid even if the
    // node is removed from the children. The destructor gives it back.
    m_pLuaSleep->retain();
    addChild(m_pLuaSleep);
}

// A script-made field has no owner yet, and autorelease hands it to the engine: it lives on once a
// parent or a retain holds it.
lua_RVBattleField::lua_RVBattleField(lua_State*) : lua_RVBattleField() {
    autorelease();
}

// Repeats part of onExit for a field that was built but did not enter a scene. After a normal exit
// the repeated steps find their pointers already cleared. Passing nulls to the two setters drops
// the retained gauge, icon and boss bars.
lua_RVBattleField::~lua_RVBattleField() {
    stopNotices();
    leaveShared();
    releaseDarkLayers();
    setWakeGauge(nullptr, nullptr);
    setBossBars(nullptr, nullptr);
    m_pLuaSleep->release();
}

// The field becomes the random generator in the same step, so battle code that draws numbers and
// code that looks up the field reach the same object.
void lua_RVBattleField::becomeShared() {
    ENGINE_ASSERT(!m_pShareBattleField, "m_pShareBattleField must be NULL!");
    m_pShareBattleField = this;
    RVBattleRandom::setShared(this);
}

// Only the shared field gives the shared pointers up: an older field that
// leaves after a newer one was made must not orphan the newer one.
void lua_RVBattleField::leaveShared() {
    if (m_pShareBattleField == this) m_pShareBattleField = nullptr;
    if (RVBattleRandom::shared() == this) RVBattleRandom::setShared(nullptr);
}

int lua_RVBattleField::pushMeToLua(lua_State* L) {
    // The false leaves ownership with the engine: collecting the Lua value does not delete the
    // field.
    Lunar<lua_RVBattleField>::push(L, this, false);
    return 1;
}

int lua_RVBattleField::getObject(lua_State* L) {
    // A light userdata is a bare address: it carries none of the class's methods and does not keep
    // the field alive.
    lua_pushlightuserdata(L, this);
    return 1;
}

// --- scene life cycle ---

void lua_RVBattleField::onEnter() {
    engine::Layer::onEnter();
    scheduleUpdate();
    lua_CRVSoundCatch::share()->setSoundSwitch(false);
    if (!m_pMap) {
        ENGINE_ASSERT(false, "the battle map must be loaded before the battle field enters the scene");
        return;
    }
    // loadMap skips these two steps while the field is not running, so a map loaded beforehand
    // gets its camera and environment node here.
    setUpCamera();
    CRVBattleUnitServices::shared()->setEnvironmentNode(m_pMap);
}

// Works from the tile size that loadMap has already scaled. The camera threshold is 0.4 of a tile,
// so a 100 by 50 tile gives 40 by 20, taken before the size is converted below.
void lua_RVBattleField::setUpCamera() {
    const engine::Size tile = m_pMap->getTileSize();
    if (CRVCamera* camera = CRVCamera::share())
        camera->setThreshold(engine::Point(0.4f * tile.width, 0.4f * tile.height));
    // Converts the tile size with the linear part of the transform; the translation is left out
    // because a size has no position. With a = d = 0.5 and b = c = 0, 100 by 50 becomes 50 by 25.
    // The result replaces the size it was computed from, so a second call on one map would convert
    // it twice.
    const engine::AffineTransform t = m_pMap->worldToNodeTransform();
    m_pMap->setTileSize(
        engine::Size(t.a * tile.width + t.c * tile.height, t.b * tile.width + t.d * tile.height));
}

// The battle's singletons, its level data and its unit pools belong to the
// shared field: a field that leaves after the next battle was built (a
// retry screen) purges only what is its own, the camera over its map.
void lua_RVBattleField::onExit() {
    // Read once up front, because leaveShared below clears the pointer and the answer is still
    // needed after it.
    const bool ownsBattle = m_pShareBattleField == this;
    // Comes before the purge, which takes the notification center away.
    stopNotices();
    if (ownsBattle) {
        // The services outlive this battle, so they must let go of its nodes before those are torn
        // down.
        CRVBattleUnitServices::shared()->setEnvironmentNode(nullptr);
        CRVBattleArmyServices::shared()->setRiseLabelRelativeNode(nullptr);
        purgeBattleSingletons();
    } else if (CRVCamera* camera = CRVCamera::existing(); camera && m_pMap && camera->getMap() == m_pMap) {
        CRVCamera::purge();
    }
    unscheduleUpdate();
    unschedule(schedule_selector(lua_RVBattleField::checkAllDevilDead));
    // A battle left in slow motion must not leave the game slowed.
    if (m_bTimeScaleChanged) resetTimeScale();
    releaseDarkLayers();
    // The cached layers are returned without a further check, so they are cleared here and the
    // next battle looks the script globals up again.
    if (ownsBattle) {
        m_pGameUILayer = nullptr;
        m_pPauseUILayer = nullptr;
    }
    leaveShared();
    engine::Layer::onExit();
    if (!ownsBattle) return;
    // Left until the base class has run its exit. Set 5 holds the troops, groups and drops that
    // scripts supplied, so they must be supplied again before another battle starts.
    CRVBattleUnitServices::shared()->cleanSpritePools();
    CRVSpriteConfigManager::share()->remove(5);
}

// The battle's singletons go in one fixed order, whichever subsystem owns
// each: later ones may still reach earlier ones as they go.
void lua_RVBattleField::purgeBattleSingletons() {
    CRVBattleUnitServices* units = CRVBattleUnitServices::shared();
    CRVBattleArmyServices* armies = CRVBattleArmyServices::shared();
    CRVBackgroundSplice::purge();
    armies->purgeDropThing();
    CRVPotionManager::purge();
    CRVBattleHudServices::shared()->purgeQTESystem();
    CRVBossCartoon::purge();
    CRVNotificationCenter::purgeNotificationCenter();
    CRVBattlePlotServices::shared()->resetPlot();
    armies->purgeRiseLabelControl();
    CRVCheckSpriteLayout::purge();
    armies->purgeGoldLabel();
    CRVCamera::purge();
    units->purgePluginManager();
    CRVDamageCalculation::purge();
    armies->purgeGroupsCreater();
    CRVBattleDebugSwitches::reset();
}

// --- the map ---

void lua_RVBattleField::createDarkLayers() {
    // Creation and attachment are tested separately: on a second map the layers already exist but
    // dropMap has detached them, so they are just added again. m_pMap must be set before the call.
    if (!m_pLowerDarkLayer) {
        m_pLowerDarkLayer = CRVBattleDarkening::createLayerDark(m_pMap);
        m_pLowerDarkLayer->retain();
    }
    if (!m_pUpperDarkLayer) {
        m_pUpperDarkLayer = CRVBattleDarkening::createLayerDark(m_pMap);
        m_pUpperDarkLayer->retain();
    }
    if (!m_pLowerDarkLayer->getParent()) m_pMap->addChild(m_pLowerDarkLayer, kLowerDarkZOrder);
    if (!m_pUpperDarkLayer->getParent()) m_pMap->addChild(m_pUpperDarkLayer, kUpperDarkZOrder);
}

void lua_RVBattleField::setLayerDark(bool dark, engine::FiniteTimeAction* callback) {
    // Goes through the member object because nested darkening needs state kept between calls; the
    // cut-in flash below is a static call without such state.
    m_darkening.setLayerDark(m_pLowerDarkLayer, m_pMap, dark, callback);
}

void lua_RVBattleField::setCutInDark(float duration, engine::FiniteTimeAction* callback) {
    CRVBattleDarkening::setCutInDark(m_pUpperDarkLayer, m_pMap, duration, callback);
}

void lua_RVBattleField::releaseDarkLayers() {
    // Loops over the addresses of the members so that each can be nulled, which makes a second
    // call harmless. The release drops just the field's claim; a map that still has the layer as a
    // child keeps it.
    for (engine::LayerColor** layer : {&m_pLowerDarkLayer, &m_pUpperDarkLayer}) {
        if (!*layer) continue;
        (*layer)->release();
        *layer = nullptr;
    }
}

// A second map replaces the first: what lived on the old map goes with
// it (the gangs, the camera over it); the darkening layers move over.
void lua_RVBattleField::dropMap() {
    // The layers leave before the map is removed, or they would be cleaned up along with it; the
    // field's retain keeps them alive in between. The caller has checked that there is a map.
    if (m_pLowerDarkLayer) m_pLowerDarkLayer->removeFromParentAndCleanup(true);
    if (m_pUpperDarkLayer) m_pUpperDarkLayer->removeFromParentAndCleanup(true);
    forgetGangs();
    // The camera is compared with the map while m_pMap still points to it, and a camera over
    // another map is left alone.
    if (CRVCamera* camera = CRVCamera::existing(); camera && camera->getMap() == m_pMap) CRVCamera::purge();
    m_pMap->removeFromParentAndCleanup(true);
    m_pMap = nullptr;
}

// The gangs are children of the map.
void lua_RVBattleField::forgetGangs() {
    // These are plain pointers without a retain, so they must be dropped whenever the map's
    // children go. The gangs themselves are not removed here.
    m_pArmy = nullptr;
    m_vecLoafers.clear();
    m_vecFriends.clear();
}

// Builds the new map completely before dropping the old one, so a file that fails to load leaves
// the current map in place. The sprite preparation and the user info reload have run by then in
// either case.
bool lua_RVBattleField::loadMap(const std::string& file, const engine::Point* position) {
    CRVBattleUnitServices::shared()->prepareMapLoad();
    CRVUserInfo::share()->reload();
    CRVTMXTiledMap* map = CRVTMXTiledMap::tiledMapWithTMXFile(file);
    if (!map) {
        engine::log("battle field: cannot load the map %s", file.c_str());
        return false;
    }
    map->initMap();
    const engine::Size tile = map->getTileSize();
    // Must precede setUpCamera, which reads this size. At a map scale of 1.5, a 64 by 32 tile
    // becomes 96 by 48.
    map->setTileSize(engine::Size(tile.width * m_fMapScale, tile.height * m_fMapScale));
    if (position) {
        m_ptMapPosition = *position;
        map->setPosition(*position);
    }
    if (m_pMap) dropMap();
    // The children list is what keeps the map alive; m_pMap is a plain pointer beside it.
    addChild(map, kMapZOrder, kMapTag);
    m_pMap = map;
    // A map swapped in during a battle gets its camera at once, since onEnter has already run. For
    // a field not yet on stage, onEnter does this.
    if (isRunning()) {
        setUpCamera();
        CRVBattleUnitServices::shared()->setEnvironmentNode(map);
    }
    // Runs once m_pMap is set, so code that asks the field for its map during this call gets the
    // new one.
    map->initPresetSprite();
    m_pMapPauseNode = std::make_unique<CRVPauseNode>(map);
    // A battle may have no pause menu: no failed check here.
    engine::Node* pauseLayer = m_pPauseUILayer;
    if (!pauseLayer && g_pLuaState)
        pauseLayer = m_pPauseUILayer = scriptGlobalNode(g_pLuaState, "g_PuaseUILayer");
    // Made anew with each map, and null when there is no pause menu, so users of it must test for
    // that.
    m_pUIPauseNode = pauseLayer ? std::make_unique<CRVPauseNode>(pauseLayer) : nullptr;
    createDarkLayers();
    m_nPlayerSide = 1;
    setLuaObjectName(getCallbackLuaObjectName());
    return true;
}

int lua_RVBattleField::_Lua_LoadMap(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) {
        ENGINE_ASSERT(false, "_Lua_LoadMap needs a map file");
        return 0;
    }
    // A missing or non-numeric coordinate reads as 0, so a file with just 10 after it gives (10,
    // 0). With the file alone, no position is passed and the map stays where it was created.
    const engine::Point position(static_cast<float>(lua_tonumber(L, 2)),
                                 static_cast<float>(lua_tonumber(L, 3)));
    // The result is dropped: a script is not told that the load failed, and the log is where it
    // shows.
    loadMap(lua_tostring(L, 1), lua_gettop(L) > 1 ? &position : nullptr);
    return 0;
}

// --- the start ---

void lua_RVBattleField::fetchScriptGlobals(lua_State* L) {
    // A native start may pass no Lua state; the members then keep what they had. With a state, a
    // global that is missing sets its member to null.
    if (!L) return;
    // The skill layer and the minimap are held without a retain, unlike the gauge, icon and bars
    // set below.
    m_pSkillLayer = scriptGlobalNode(L, "lBattleSkill");
    m_pMinimap = scriptGlobalNode(L, "lMinimap");
    setWakeGauge(dynamic_cast<engine::ProgressTimer*>(scriptGlobal(L, "g_WakeProgress")),
                 scriptGlobalNode(L, "g_WakeIcon"));
    setBossBars(dynamic_cast<lua_CRVMultilayerBlood*>(scriptGlobal(L, "sBloodReservoir")),
                dynamic_cast<lua_CRVMultilayerBlood*>(scriptGlobal(L, "sFuryReservoir")));
}

// The current values serve as defaults, so a missing "Stage" item or key changes nothing. Needs
// m_nChapterType to be set and must run before units are made, since they are scaled by the role
// scale.
void lua_RVBattleField::readChapterSettings() {
    CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* stage = rules ? rules->finds("Stage") : nullptr;
    if (!stage) return;
    m_fRoleScale = stage->getFloat(roleScaleKey(m_nChapterType), 1, m_fRoleScale);
    m_nDispatchLimit = stage->getInt("nDispatchLimit", 1, m_nDispatchLimit);
}

void lua_RVBattleField::startUnits() {
    CRVBattleArmyServices* armies = CRVBattleArmyServices::shared();
    armies->initGroups();
    CRVSpriteConfig* level = CRVSpriteConfigManager::share()->getSpriteConfig(5);
    // Without a "Chapter" item the leadership system stays as it is, and update regenerates points
    // only when it is enabled. With one, the battle starts full: a LeaderShip of 50 gives both the
    // maximum and the current value 50.
    if (CRVSpriteConfigItem* chapter = level ? level->find("Chapter") : nullptr) {
        m_nLeaderShipMax = chapter->getInt("LeaderShip", 1, 0);
        m_bLeaderShipEnabled = true;
        m_nLeaderShip = m_nLeaderShipMax;
        CRVBattleHudServices::shared()->leaderShipChanged(this);
        luaUpdateLeaderShip();
        m_nLeaderShipResume = chapter->getInt("LeaderShipResume", 1, 0);
    }
    // A plot-driven battle has no player army.
    if (!m_pArmy && m_nChapterType != kChapterPlot) m_pArmy = armies->createArmy("Troop");
    if (m_pArmy) m_pArmy->setCheckEnter(true);
    // Holds the army and the friendly gangs back until luaGameStart releases them, so nothing
    // moves during an opening plot.
    waiting(true);
    if (m_nChapterType != kChapterPlot) CRVBattleUnitServices::shared()->bookSprites();
}

std::string lua_RVBattleField::plotPathFor(const std::string& dramaName) {
    // The name is data from a script: it may name a plot, never a path.
    if (dramaName.find('/') != std::string::npos || dramaName.find('\\') != std::string::npos ||
        dramaName.find("..") != std::string::npos) {
        engine::log("battle field: drama name \"%s\" refused", dramaName.c_str());
        return {};
    }
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    // The ".sc" file wins when both exist: "boss1" is looked for as "sc/plot/drama_boss1.sc" and
    // then as "sc/plot/drama_boss1.lua".
    for (const char* extension : {".sc", ".lua"}) {
        const std::string full = files->fullPathForFilename("sc/plot/drama_" + dramaName + extension);
        if (files->isFileExist(full)) return full;
    }
    return {};
}

void lua_RVBattleField::loadPlot() {
    const std::string path = plotPathFor(m_strDramaName);
    // A battle whose plot file is not found goes on without one.
    if (!path.empty()) CRVBattlePlotServices::shared()->loadPlot(path);
}

void lua_RVBattleField::startGame(lua_State* L, int chapterId, int levelId, int chapterType,
                                  const std::string& dramaName, int sceneKind, bool dramaEnabled) {
    // The arguments are stored first because the steps below read the members instead: the
    // settings, the units and the plot.
    m_nChapterId = chapterId;
    m_nLevelId = levelId;
    m_nChapterType = chapterType;
    m_strDramaName = dramaName;
    m_nSceneKind = sceneKind;
    m_bDramaEnabled = dramaEnabled;

    // Static, so the seconds counted in an earlier battle would otherwise carry over into this
    // one's victory check.
    s_fIdleTime = 0;
    m_bRecording = m_bQuickResult || chapterType == kChapterArena;
    // A replay keeps the mode that setReplay chose; setting it here would overwrite it. The mode
    // has to be settled before the seed goes through the record.
    if (!m_bReplay) CRVRecord::share()->setRecordMode(m_bRecording ? CRVRecord::Recording : CRVRecord::Off);
    m_nStartStep = stepCount();
    // A plot battle is offered the fixed seed 100, while others are offered the current main-loop
    // step, which varies from run to run.
    const int seedDefault = chapterType == kChapterPlot ? static_cast<int>(kPlotSeed) : m_nStartStep;
    // What the record answers becomes the seed, not the default directly, which gives a replay a
    // way to supply its own.
    m_uSeed = static_cast<uint32_t>(CRVRecord::share()->track("Seed", 0, seedDefault, 0));
    engine::log("........battle seed %d", static_cast<int>(m_uSeed));
    // Reset before the first step is counted, so the first one reported to the sink is number 1.
    m_nBattleStep = 0;
    if (CRVStepHashSink* sink = CRVStepHashSink::installed()) sink->battleStarted(m_uSeed);
    BehaviorTree::ProbabilityNode::setRandFunc(&BF_rand_0_1);

    fetchScriptGlobals(L);
    CRVBattleArmyServices::shared()->createRiseLabels(getMap());
    CRVBackgroundSplice::share()->init();
    CRVDamageCalculation::share()->init();
    CRVWeatherTerrainMgr::share()->resetClock();
    CRVBattleUnitServices::shared()->initUnitServices(this);
    CRVBattleHudServices::shared()->initHudServices(this);
    // The role scale and dispatch limit must be in place before startUnits creates the army and
    // books sprites.
    readChapterSettings();
    startUnits();
    if (m_bDramaEnabled || chapterType == kChapterPlot) loadPlot();
    // When the plot takes over the opening, luaGameStart is not called here: the army goes on
    // waiting and the victory check stays unscheduled until something calls it. Otherwise the
    // black cover fades over one second and play begins.
    if (!CRVBattlePlotServices::shared()->plotGameStart()) {
        setBlackLayerFadeOut(0, 1.0f);
        luaGameStart();
    }
    // Set last, so update neither counts steps nor spawns groups for a battle that is half set up.
    m_nState = Playing;
}

int lua_RVBattleField::_Lua_StartGame(lua_State* L) {
    // lua_isstring also accepts numbers, so a drama given as 12 becomes "12"; nil or a table gives
    // an empty name. Missing numeric arguments read as 0.
    const char* drama = lua_isstring(L, 4) ? lua_tostring(L, 4) : "";
    startGame(L, static_cast<int>(lua_tointeger(L, 1)), static_cast<int>(lua_tointeger(L, 2)),
              static_cast<int>(lua_tointeger(L, 3)), drama, static_cast<int>(lua_tointeger(L, 5)),
              lua_tobooleanEx(L, 6));
    return 0;
}

// Ends the wait set in startUnits and begins the victory check every 0.3 seconds. The check starts
// out held; setVictoryCheckHeld is the switch for that.
void lua_RVBattleField::luaGameStart() {
    waiting(false);
    m_bVictoryCheckHeld = true;
    schedule(schedule_selector(lua_RVBattleField::checkAllDevilDead), 0.3f);
}

void lua_RVBattleField::waiting(bool wait) {
    if (m_pArmy) m_pArmy->waiting(wait);
    // Enemy gangs are not touched here, and null entries among the friends are tolerated.
    for (CRVGangUp* gang : m_vecFriends)
        if (gang) gang->waiting(wait);
}

// --- the step ---

void lua_RVBattleField::update(float dt) {
    // A paused field does nothing at all: no steps, no battle clock, and queued outcomes and pause
    // requests stay queued.
    if (m_bPaused) return;
    // Steps are counted after a win or a loss too, since the test is for a started battle and not
    // for one being played.
    if (m_nState != Idle && m_pShareBattleField == this) takeStep();
    CRVBattleArmyServices* armies = CRVBattleArmyServices::shared();
    if (m_nState == Playing) {
        if (m_pArmy) CRVBackgroundSplice::share()->checkSplice(dt, m_pArmy->getPositionX());
        armies->checkGroups(dt);
        if (m_bLeaderShipEnabled) regenerateLeaderShip(dt);
    }
    // This is the clock for behaviour-tree delays. It advances by frame time here, so those delays
    // stand still while the field is paused.
    BehaviorTree::Delay::m_fTime += dt;
    CRVBattleDarkening::syncDarkLayerPosByCamera(CRVCamera::existing(), m_pMap, m_pLowerDarkLayer,
                                                 m_pUpperDarkLayer);
    engine::Layer::update(dt);
    // Applied after the base update, so the scene is not paused or switched to victory halfway
    // through a frame's work. Lowering the flag makes the victory chain start once per latch.
    if (m_asyncApply.m_bSuccessPending) {
        showGameSuccess();
        m_asyncApply.m_bSuccessPending = false;
    }
    if (!m_asyncApply.m_lstPauseDelay.empty()) {
        onPauseBattle();
        m_asyncApply.m_lstPauseDelay.clear();
    }
}

void lua_RVBattleField::takeStep() {
    // Counted before the hash is taken, so the hash carries the number of the step it describes.
    // Without a sink the hash is not computed.
    ++m_nBattleStep;
    if (CRVStepHashSink* sink = CRVStepHashSink::installed())
        sink->stepTaken(CRVStepHash::take(m_pMap, m_nBattleStep));
}

// --- clearing ---

void lua_RVBattleField::clearGameData() {
    if (auto* factory = dynamic_cast<CRVLevelSpriteFactoryNode*>(getChildByTag(kLevelSpriteFactoryTag))) {
        // Switched off before it is cleaned; the cast yields null when no factory has been added
        // under the tag, and this part is then skipped.
        factory->setActive(false);
        factory->clean();
    }
    CRVBattleUnitServices::shared()->clearSpriteCatch();
    if (!m_pMap) return;
    m_pMap->removeAllChildrenWithCleanup(true);
    // The gangs were among the children just removed, so their pointers must not be used after
    // this.
    forgetGangs();
    m_pLuaSleep->clear();
    // Delayed unit creations run as actions of the map; without this, one could still add a unit
    // to the cleared battle.
    m_pMap->stopAllActions();
}

void lua_RVBattleField::doLeveFromFile() {
    auto* factory = dynamic_cast<CRVLevelSpriteFactoryNode*>(getChildByTag(kLevelSpriteFactoryTag));
    if (!factory) return;
    // Built from the ids stored by startGame, so it belongs after the start: chapter 3, level 7,
    // type 0 gives "map/3_7_0.dwq". A file that fails to load leaves the factory switched off or
    // as it was.
    const std::string path = "map/" + std::to_string(m_nChapterId) + "_" + std::to_string(m_nLevelId) + "_" +
                             std::to_string(m_nChapterType) + ".dwq";
    if (factory->loadLevel(path)) factory->setActive(true);
}

int lua_RVBattleField::_Lua_ClearGameData(lua_State*) {
    clearGameData();
    return 0;
}

// --- small script methods ---

// The layer's touch switch, read as a script flag.
int lua_RVBattleField::setIsTouchEnabled(lua_State* L) {
    // The bool argument selects the engine layer's overload, so this does not call itself.
    setIsTouchEnabled(lua_tobooleanEx(L, 1));
    return 0;
}

int lua_RVBattleField::setEnableLuaTouch(lua_State* L) {
    m_bEnableLuaTouch = lua_tobooleanEx(L, 1);
    return 0;
}

int lua_RVBattleField::setFightMode(lua_State* L) {
    // Without an army, as before the start or in a plot battle, the request is dropped and not
    // remembered.
    if (m_pArmy) m_pArmy->setFightMode(static_cast<int>(lua_tointeger(L, 1)));
    return 0;
}

int lua_RVBattleField::setWaking(lua_State*) {
    if (m_pArmy) m_pArmy->setWaking();
    return 0;
}

int lua_RVBattleField::setAutoWake(lua_State* L) {
    m_bAutoWake = lua_tobooleanEx(L, 1);
    return 0;
}

int lua_RVBattleField::setQuickResult(lua_State* L) {
    // Read by startGame to decide on recording, so setting it later does not start a recording.
    m_bQuickResult = lua_tobooleanEx(L, 1);
    return 0;
}

int lua_RVBattleField::setReplay(lua_State* L) {
    const char* text = lua_tostring(L, 1);
    // The text is read before the mode changes, so a missing or unreadable record leaves the field
    // set for a normal battle. On success startGame must come afterwards to use it.
    if (!text || !CRVRecord::share()->readText(text)) {
        engine::log("battle field: the replay record could not be read");
        return 0;
    }
    CRVRecord::share()->setRecordMode(CRVRecord::Replaying);
    m_bReplay = true;
    return 0;
}

int lua_RVBattleField::isGaming(lua_State* L) {
    // False before the start and again once the battle is won or lost; a paused battle still
    // counts as playing.
    lua_pushboolean(L, m_nState == Playing);
    return 1;
}

int lua_RVBattleField::_Lua_SetSceneScale(lua_State* L) {
    return CRVBattleCameraControls::luaSetSceneScale(L);
}

int lua_RVBattleField::testButton(lua_State* L) {
    lua_pushinteger(
        L, CRVBattleDebugSwitches::share()->testButton(L, this, static_cast<int>(luaL_checkinteger(L, 1))));
    return 1;
}

void registerRVBattleField(lua_State* L) {
    Lunar<lua_RVBattleField>::Register_noGc(L);
}

engine::Point lua_RVBattleField::getLevelEndPoint() const {
    const float tile = m_pMap ? m_pMap->getTileSize().width : 0;
    const engine::Point last = CRVBattleArmyServices::shared()->getLastGroupsPos();
    // Both axes use the tile width. With the last group at (20, 3) and tiles 64 wide, the result
    // is (1536, 192): 1280 plus 256 across, and 192 up. Without a map it is (0, 0).
    return engine::Point(last.x * tile + 4 * tile, last.y * tile);
}

void lua_RVBattleField::QteNotify(bool success) {
    if (success && m_pArmy) m_pArmy->dragUp(nullptr, 0);
}

engine::Node* lua_RVBattleField::getGameUILayer() {
    return cachedScriptLayer(m_pGameUILayer, "g_GameUILayer", "the ui layer not load yet?");
}

engine::Node* lua_RVBattleField::getPuaseUILayer() {
    return cachedScriptLayer(m_pPauseUILayer, "g_PuaseUILayer", "the pause ui layer not load yet?");
}

// The cache comes in by reference, so a find is stored in the caller's static member. A failed
// lookup is not remembered and the next call tries again. The layer is not retained; the owning
// field clears both members as it leaves the scene.
engine::Node* lua_RVBattleField::cachedScriptLayer(engine::Node*& cache, const char* global,
                                                   const char* missing) {
    if (cache) return cache;
    if (lua_State* L = g_pLuaState) cache = scriptGlobalNode(L, global);
    ENGINE_ASSERT(cache, missing);
    return cache;
}
