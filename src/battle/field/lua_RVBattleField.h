#pragma once

#include "src/battle/field/CRVAutoAddSprite.h"
#include "src/battle/field/CRVBattleDarkening.h"
#include "src/battle/field/CRVBattleFieldBase.h"
#include "src/battle/field/CRVPauseNode.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/binding/Lunar.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CRVGangUp;
class CRVLuaSleep;
class lua_CRVMultilayerBlood;
class CRVMapUnit;
class CRVTMXTiledMap;
struct CRVDropProperty;
namespace engine {
class FiniteTimeAction;
class Label;
class LayerColor;
class ProgressTimer;
} // namespace engine

// The one script-visible layer that holds a running battle (script class
// "RVBattleField"): it loads the battle map, starts the battle with the
// level's arguments, runs the battle's per-step bookkeeping, pauses and
// resumes it, and on leaving the scene purges the battle's singletons.
// While it is the shared battle field it is also the battle's random
// generator.
class lua_RVBattleField : public engine::Layer,
                          public RVBattleRandom,
                          public CRVAutoAddSprite,
                          public CRVBattleFieldBase {
public:
    enum State { Idle = 0, Playing = 1, Won = 2, Lost = 3 };
    static constexpr int kMapTag = 100;
    static constexpr int kMapZOrder = 100;
    static constexpr int kLevelSpriteFactoryTag = 2001;
    // The action tag of a delayed unit creation on the map.
    static constexpr int kDelayedCreationTag = 2001;

    // A queued pause or resume of the map and the pause menu.
    struct PauseDelay {
        CRVPauseNode::NodeSet m_setExempt;
        bool m_bPause = false;
    };

    // The battle's outcome latch and its queue of pause requests, both
    // applied in the field's next update.
    struct AsyncApply {
        int32_t m_nState = 0; // 0 undecided, 2 victory, 3 defeat
        bool m_bSuccessPending = false;
        std::list<PauseDelay> m_lstPauseDelay;

        bool isUnfinished() const { return m_nState < 2; }
        bool scheduleSuccess();
        bool applyFailed();
        // Pause requests are refused once the outcome is latched; resume
        // requests are always queued.
        bool schedulePauseBattle(const PauseDelay& request);
        // Drops the queued pause requests; resume requests stay.
        void removeDelayPause();
    };

    static const char className[];
    static Lunar<lua_RVBattleField>::RegType methods[];

    static lua_RVBattleField* m_pShareBattleField;
    static float m_fMapScale;
    static float m_fRoleScale;
    static engine::Node* m_pGameUILayer;
    static engine::Node* m_pPauseUILayer;

    lua_RVBattleField();
    // The script constructor; the object is autoreleased.
    explicit lua_RVBattleField(lua_State* L);
    ~lua_RVBattleField() override;

    // --- engine object and script hooks ---
    void update(float dt) override;
    int pushMeToLua(lua_State* L) override;
    void onEnter() override;
    void onExit() override;
    virtual int getObject(lua_State* L);

    // --- creating units (RVBattleFieldUnits.cpp) ---
    // A unit of the pool at the map point, of the side, scaled by the role
    // scale, on the map, switched on when asked, and dressed with the
    // "Equipment" and "Level" of the configuration set 5 item named by the
    // server item (dataName) when there is one. Null, after the failed
    // check "create sprite error : " with the name, when the pool makes
    // none (or there is no map).
    engine::Node* createSpriteByDirection(const engine::Point& point, const std::string& name,
                                          const std::string& dataName, int side, int level, bool active);
    // The same for the player's side, respectively its negation.
    engine::Node* createSprite(const engine::Point& point, const std::string& name,
                               const std::string& dataName, int level, bool active);
    engine::Node* createReverseSprite(const engine::Point& point, const std::string& name,
                                      const std::string& dataName, int level, bool active);
    // The same at a map cell.
    virtual engine::Node* createSprite(float column, float row, const std::string& name,
                                       const std::string& dataName, int level, bool active);
    virtual engine::Node* createReverseSprite(float column, float row, const std::string& name,
                                              const std::string& dataName, int level, bool active);
    // A player-side unit at the cell, switched on and undressed: after the
    // delay (seconds of battle time, as an action of the map) when it
    // exceeds 0.01, else at once.
    void createSprite(const std::string& name, float column, float row, float delay, int level);

    // --- script methods ---
    int _Lua_LoadMap(lua_State* L);
    int _Lua_PauseGame(lua_State* L);
    int _Lua_StartGame(lua_State* L);
    int _Lua_ClearGameData(lua_State* L);
    int setIsTouchEnabled(lua_State* L);
    using engine::Layer::setIsTouchEnabled;
    // (flag, read as a script flag): whether the field's touches may go to
    // script functions. The field routes none itself: the flag is kept for
    // what reads it.
    int setEnableLuaTouch(lua_State* L);
    bool getEnableLuaTouch() const { return m_bEnableLuaTouch; }
    int setFightMode(lua_State* L);
    int setWaking(lua_State* L);
    int setAutoWake(lua_State* L);
    int setQuickResult(lua_State* L);
    int setReplay(lua_State* L);
    int pauseNode(lua_State* L);
    int isGaming(lua_State* L);
    // (name): the drop callback's global name; nil clears it.
    int setDropCallBack(lua_State* L);
    // (duration, scale): the scene zoom of the camera controls.
    int _Lua_SetSceneScale(lua_State* L);
    // (n): switch n of the debug panel; answers the panel's number.
    int testButton(lua_State* L);
    // (name; nil clears it): the callback object's function the kill and
    // wave notices call.
    int setKillEnemyCallBack(lua_State* L);
    int setWaveCallBack(lua_State* L);
    // (JSON text or "null"; optional test flag): the level's troops,
    // groups and drops into configuration set 5; with the flag true from
    // "conf/TEST_Troop.json", "conf/TEST_NPC.json", "conf/TEST_Drop.json".
    int setSendTroops(lua_State* L);
    int setLevelData(lua_State* L);
    int setDropData(lua_State* L);
    // The end of the battle from a script: a playing battle is lost at once
    // (no slow motion, no zoom); a decided one is reported again.
    int showGameEnd(lua_State* L);
    int quickGameFinish(lua_State* L);
    // (item name, key): the integer (default 0), respectively the string
    // (default empty), of the key at level 1 in the item of configuration
    // set 0.
    int getSpriteSetting_int(lua_State* L);
    int getSpriteSetting_string(lua_State* L);
    // (1, 2 or a unit name): the map's count of units of type 1 or 2, or
    // of that name; no result for anything else.
    int checkSpriteCount(lua_State* L);
    // (file number, level): how many records of the level of the
    // auto-added sprite file each first value has.
    int _GetLevelInfo(lua_State* L);
    // (optional flag): the army's captain count with the flag true, else
    // its captains whose "NpcCamp" is not 2; no result without an army.
    int getHeroNum(lua_State* L);
    // The damage statistics' five tables.
    int LuaGetDamageStatistic(lua_State* L);
    // (kind): the weather and the terrain kind; not in the method table.
    int _Lua_SetWeather(lua_State* L);
    int _Lua_SetTerrain(lua_State* L);

    // --- native operations ---
    // Loads the battle map; false when the file cannot be loaded.
    bool loadMap(const std::string& file, const engine::Point* position);
    void startGame(lua_State* L, int chapterId, int levelId, int chapterType, const std::string& dramaName,
                   int sceneKind, bool dramaEnabled);
    void luaGameStart();
    void clearGameData();
    // Loads "map/<chapter>_<level>_<chapter type>.dwq" into the level
    // sprite factory (tag 2001) and starts it; nothing without a factory.
    void doLeveFromFile();
    void waiting(bool wait);
    void checkAllDevilDead(float dt);

    // The script pause: the field, the map's and the pause menu's subtrees.
    void pauseGame(bool pause, bool pauseUI);
    void onPauseUI(bool pause);
    // Queues a pause request; false when it was refused.
    bool onPauseGame(bool pause, const CRVPauseNode::NodeSet* exempt);
    void onPauseBattle();
    void pauseNode(engine::Node* node, bool pause);

    // --- what the battle tells the HUD's scripts (RVBattleFieldHud.cpp) ---
    // Adds delta to the leadership points: a negative delta floors at 0 and
    // turns regeneration on, a positive one caps at the maximum (INT_MAX
    // refills) and there turns it off; a non-zero delta tells the HUD and
    // the scripts. Answers the points.
    int modifyLeaderShip(int delta);
    // "updateLeaderShip" (maximum, current) of the callback object, else
    // the global of that name.
    void luaUpdateLeaderShip();
    // One more soldier may be dispatched: no limit (negative), or fewer
    // formation units than the limit; otherwise "showDispatchNumLimit"
    // (limit) of the callback object, and false.
    bool checkDispatchNumLimit();
    // The drop callback with the record as a table; nothing without a name.
    void luaNoticeDropProperty(const CRVDropProperty& drop);
    const std::string& getDropCallback() const { return m_strDropCallback; }
    // Regeneration: one point each time the resume time has passed.
    void regenerateLeaderShip(float dt);

    // The nested darkening under the units, and the cut-in flash over them.
    // The callback (an action, may be null) runs once the fade or flash
    // has ended (see CRVBattleDarkening).
    void setLayerDark(bool dark, engine::FiniteTimeAction* callback = nullptr);
    void setCutInDark(float duration, engine::FiniteTimeAction* callback = nullptr);

    // The plot file of a drama name: "sc/plot/drama_<name>.sc", else
    // ".lua", as a full path; empty when neither exists or the name could
    // leave the plot folder.
    static std::string plotPathFor(const std::string& dramaName);
    // The pause-menu layer the scripts bind to "g_PuaseUILayer", cached at
    // the first look that finds it; null (after a failed check) without it.
    static engine::Node* getPuaseUILayer();
    // The HUD's black cover (child 35001 of the HUD layer), when shown,
    // fades out over the duration after the delay and hides.
    static void setBlackLayerFadeOut(float delay, float duration);
    // Main-loop steps since the battle started.
    int getIntervalFromStartUpdate() const;
    // The battle HUD layer the scripts bind to "g_GameUILayer", cached at
    // the first look that finds it; null (after a failed check) without it.
    static engine::Node* getGameUILayer();

    CRVTMXTiledMap* getMap() const { return m_pMap; }
    // The node that resumes the sleeping script coroutines.
    CRVLuaSleep* getLuaSleep() const { return m_pLuaSleep; }
    // Every enemy is dead once the battle is won (the last enemy gang left
    // after every group spawned): a wait for it ends then.
    bool isEveryEnemyDead() const { return m_nState == Won; }
    CRVGangUp* getArmy() const { return m_pArmy; }
    int32_t getState() const { return m_nState; }
    void setState(int32_t state) { m_nState = state; }
    int32_t getChapterId() const { return m_nChapterId; }
    int32_t getLevelId() const { return m_nLevelId; }
    int32_t getChapterType() const { return m_nChapterType; }
    int32_t getSceneKind() const { return m_nSceneKind; }
    const std::string& getDramaName() const { return m_strDramaName; }
    bool isDramaEnabled() const { return m_bDramaEnabled; }
    int32_t getPlayerSide() const { return m_nPlayerSide; }
    int32_t getStartStep() const { return m_nStartStep; }
    // The logic steps the field has taken since the battle started.
    int64_t getBattleStep() const { return m_nBattleStep; }
    bool isPaused() const { return m_bPaused; }
    bool isRecording() const { return m_bRecording; }
    bool isReplay() const { return m_bReplay; }
    bool isQuickResult() const { return m_bQuickResult; }
    bool isAutoWake() const { return m_bAutoWake; }
    bool isVictoryCheckHeld() const { return m_bVictoryCheckHeld; }
    void setVictoryCheckHeld(bool held) { m_bVictoryCheckHeld = held; }
    int32_t getDispatchLimit() const { return m_nDispatchLimit; }
    bool isDispatchEnabled() const { return m_bDispatchEnabled; }
    void setDispatchEnabled(bool enabled) { m_bDispatchEnabled = enabled; }
    bool isLeaderShipEnabled() const { return m_bLeaderShipEnabled; }
    int32_t getLeaderShip() const { return m_nLeaderShip; }
    int32_t getLeaderShipMax() const { return m_nLeaderShipMax; }
    int32_t getLeaderShipResume() const { return m_nLeaderShipResume; }
    const engine::Point& getMapPosition() const { return m_ptMapPosition; }
    engine::Node* getSkillLayer() const { return m_pSkillLayer; }
    engine::Node* getMinimap() const { return m_pMinimap; }
    // Where the level ends, in map pixels: the last group's position in
    // tiles, scaled by the tile width, four tiles further on.
    engine::Point getLevelEndPoint() const;
    // A quick-time event's result: on success the player's army jumps (an
    // upward drag without a touch).
    void QteNotify(bool success);
    // The script notices (see lua_RVBattleFieldNotices.cpp): a corps lost
    // an enemy unit of that group key; a wave came (its number, the wave
    // count, the seconds to the next group and the next leader's NpcID or
    // -1); a boss group came.
    void luaNoticeKillEnemy(const std::string& text);
    void luaNoticeWave(int wave, int count, float secondsToNext, int nextLeader);
    void warning();
    void onBossPlotEnd(engine::Object*);
    // "showWaveNotice" of the callback object, else the global
    // "showWaveText" (no arguments).
    void showWaveText();
    // "setUsePotions" (kind) of the callback object, else the global.
    void usePotion(int kind);
    // The label "getEliteNameLabel" (id), respectively
    // "getKillBossInfoLabel" (id, leadership maximum), of the callback
    // object answers; null for anything but a bound label.
    engine::Label* getEliteNameLabel(int id);
    // The boss bars follow the unit (HP over its base HP; fury over 200 for
    // NPC type 5, else 100, without the number), and "showBossBloodIcon"
    // (armature name) for a boss that is no hero or a tower, else
    // "showHeroBloodIcon" (HeroID, or ArmyTypeID when it is 0) of the
    // callback object. Null does nothing.
    void setBloodBar(CRVMapUnit* unit);
    engine::Label* getKillBossInfoLabel(int id);
    // Whether the script minimap is shown.
    bool isEnableMinimap() const;
    // The heroes' shared wake gauge ("g_WakeProgress") and its icon
    // ("g_WakeIcon"), both retained; either may be null.
    void setWakeGauge(engine::ProgressTimer* gauge, engine::Node* icon);
    engine::ProgressTimer* getWakeProgressGauge() const { return m_pWakeProgress; }
    engine::Node* getWakeIcon() const { return m_pWakeIcon; }
    // The boss's HP and fury bars ("sBloodReservoir", "sFuryReservoir"),
    // both retained; either may be null.
    void setBossBars(lua_CRVMultilayerBlood* blood, lua_CRVMultilayerBlood* fury);
    lua_CRVMultilayerBlood* getBloodReservoir() const { return m_pBloodReservoir; }
    lua_CRVMultilayerBlood* getFuryReservoir() const { return m_pFuryReservoir; }
    engine::LayerColor* getLowerDarkLayer() const { return m_pLowerDarkLayer; }
    engine::LayerColor* getUpperDarkLayer() const { return m_pUpperDarkLayer; }
    const CRVBattleDarkening& getDarkening() const { return m_darkening; }
    CRVPauseNode* getMapPauseNode() const { return m_pMapPauseNode.get(); }
    CRVPauseNode* getUIPauseNode() const { return m_pUIPauseNode.get(); }
    AsyncApply& getAsyncApply() { return m_asyncApply; }
    std::vector<CRVGangUp*>& getLoafers() { return m_vecLoafers; }
    std::vector<CRVGangUp*>& getFriends() { return m_vecFriends; }

    // --- what the armies ask of the battle (see RVBattleFieldGangs.cpp) ---
    // Drops the gang from the enemies and from its parent; once no enemy
    // is left and every group has spawned, the battle is won.
    void removeLoafer(CRVGangUp* gang);
    // A new enemy gang through the groups creator, listed as an enemy.
    CRVGangUp* createLoafer(const engine::Point& cell);
    // Drops the gang from the friends.
    void removeFriend(CRVGangUp* gang);

    // --- the end of the battle (RVBattleFieldEnd.cpp) ---
    // The victory chain: a latched victory starts the slow motion at the
    // next update; once it ends the army halts, and after 1.5 s of checks in
    // which it did not fight the finish plot runs, or the army walks out
    // and 0.5 s later "onLevelComplete" is reported.
    void showGameSuccess();
    // Stops the camera following, slows the battle to the stage-clear scale
    // and ends the slow motion after its time; answers that time.
    float slowMotionForStage();
    void slowMotionForStageEnd();
    void gameVictory();
    void showStageClearWords();
    void armyWalkOutOfScreen();
    void onGameFinish();
    // The defeat chain, once: the lost state, the slow motion when asked
    // (else the army halts at once), the zoom on the unit, and after the
    // slow motion and 0.5 s more the enemy halts, the army dies (unless
    // data is given) and "onLevelOver" is reported.
    void showGameFailed(CRVMapUnit* unit, bool slowMotion);
    void showStageFailedWords(engine::Node* node, void* data);
    void killArmyAllUnits();
    void onGameOver();
    // Seconds of victory checks in which the army did not fight; every
    // battle starts from 0.
    static float getIdleTime() { return s_fIdleTime; }

    // --- the time scale (RVBattleFieldTimeScale.cpp) ---
    // The scheduler's scale; with a duration above 0 it goes back to 1.0
    // after that many seconds of scheduler time.
    void setTimeScale(float scale, float duration);
    void resetTimeScale();
    void setTimeScaleByRatio(float ratio, float duration);
    // "showFieldBlood" (show, value) of the callback object.
    void showBlood(bool show, int value);
    // The wake gauge's percentage, 0 without a gauge.
    float getWakeProgress() const;
    // Without a gauge nothing. Above 100 the gauge is full and the icon
    // shows; below 0.001 it is empty and the icon hides.
    void addWakeProgress(float delta);

private:
    void becomeShared();
    // Counts a step of the started battle and reports it to the step hash
    // sink, when one is installed (only the shared field steps: an older
    // field still on stage while a newer one starts does not).
    void takeStep();
    // The field no longer hears of boss plots.
    void stopNotices();
    void leaveShared();
    void fetchScriptGlobals(lua_State* L);
    void readChapterSettings();
    void startUnits();
    void loadPlot();
    void createDarkLayers();
    void setUpCamera();
    void purgeBattleSingletons();
    void dropMap();
    void forgetGangs();
    void releaseDarkLayers();
    void zoomOnLostUnit(CRVMapUnit* unit, float t);
    engine::Label* labelFromCallback(const char* name, int id, const int* second);
    // The layer a script global holds, cached once found; null (after the
    // failed check) while the global holds none.
    static engine::Node* cachedScriptLayer(engine::Node*& cache, const char* global, const char* missing);
    // "ReplayFinish", or "commitRecord" and the result callback.
    void reportResult(const char* callback);
    // A function of the callback object, with the text as second argument
    // when given; without a callback object a failed check.
    void callEndCallback(const char* name, const std::string* text);
    void onTimeScaleDue(float);

    static float s_fIdleTime;

    bool m_bPaused = false;
    CRVTMXTiledMap* m_pMap = nullptr;
    CRVLuaSleep* m_pLuaSleep = nullptr; // retained
    int32_t m_nChapterId = 0;
    int32_t m_nLevelId = 0;
    std::string m_strDramaName;
    int32_t m_nChapterType = 0;
    int32_t m_nSceneKind = 0;
    bool m_bDramaEnabled = false;
    int32_t m_nPlayerSide = 0;
    int32_t m_nStartStep = 0;
    int64_t m_nBattleStep = 0;
    int32_t m_nState = Idle;
    bool m_bVictoryCheckHeld = false;
    bool m_bEnableLuaTouch = true;
    // The field slowed or sped the battle and has not set it back yet.
    bool m_bTimeScaleChanged = false;
    lua_CRVMultilayerBlood* m_pBloodReservoir = nullptr; // retained
    lua_CRVMultilayerBlood* m_pFuryReservoir = nullptr;  // retained
    engine::Node* m_pSkillLayer = nullptr;
    engine::LayerColor* m_pLowerDarkLayer = nullptr; // retained
    engine::LayerColor* m_pUpperDarkLayer = nullptr; // retained
    engine::Node* m_pMinimap = nullptr;
    CRVBattleDarkening m_darkening;
    engine::ProgressTimer* m_pWakeProgress = nullptr; // retained
    engine::Node* m_pWakeIcon = nullptr;              // retained
    CRVGangUp* m_pArmy = nullptr;
    std::vector<CRVGangUp*> m_vecLoafers;
    std::vector<CRVGangUp*> m_vecFriends;
    engine::Point m_ptMapPosition;
    int32_t m_nLeaderShipMax = 0;
    int32_t m_nLeaderShip = 0;
    int32_t m_nLeaderShipResume = 0;
    bool m_bLeaderShipRegen = false;
    float m_fLeaderShipTimer = 0;
    bool m_bLeaderShipEnabled = false;
    bool m_bAutoWake = false;
    bool m_bQuickResult = false;
    bool m_bRecording = false;
    bool m_bReplay = false;
    std::unique_ptr<CRVPauseNode> m_pMapPauseNode;
    std::unique_ptr<CRVPauseNode> m_pUIPauseNode;
    AsyncApply m_asyncApply;
    bool m_bDispatchEnabled = true;
    int32_t m_nDispatchLimit = -1;
    std::string m_strKillCallback;
    std::string m_strWaveCallback;
    std::string m_strDropCallback;
};

// Registers the script class "RVBattleField" with the state (objects that
// scripts never delete).
void registerRVBattleField(lua_State* L);
