#pragma once

#include "src/binding/Lunar.h"

#include "engine/director/TouchDelegate.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CRVGangUp;
class Lua_ArmSprite;
class lua_CRVSpriteAI;

// Script class "RVDramaScriptSystem": the battle's plot runner. It loads
// the battle's plot file into the main state and runs one plot function at
// a time in a coroutine, which yields after every step that waits; a tap
// (while a dialogue waits), the end of a delay, an action or a camera move,
// or a watched battle notification resumes it ("goNext"). While a plot
// runs the battle is paused, the HUD hidden and the armies out of sight;
// puppets are pooled units the plot moves with engine actions.
class lua_RVDramaScriptSystem : public engine::Node, public engine::TouchDelegate {
public:
    static const char className[];
    static Lunar<lua_RVDramaScriptSystem>::RegType methods[];

    // HUD children (of the battle's UI layer).
    static constexpr int kPlotLayerTag = 35000;
    static constexpr int kBlackCoverTag = 35001;
    static constexpr int kPlotFrameTag = 20000;
    static constexpr int kSkipButtonTag = 50000;
    static constexpr int kLeftDialogTag = 50001;
    static constexpr int kRightDialogTag = 50002;
    static constexpr int kMiddleMessageTag = 50005;
    static constexpr int kHudGroupTags[3] = {10000, 40000, 30000};
    // Children of a dialogue box, and of the middle box.
    static constexpr int kPortraitTag = 1;
    static constexpr int kSpeakerTag = 2;
    static constexpr int kTextTag = 3;
    static constexpr int kCircleHolderTag = 5;
    static constexpr int kMiddleTextTag = 0;
    static constexpr const char* kCircleArmature = "DramaDialog_Circle";
    static constexpr const char* kPlotMonitorItem = "PlotMonitor";

    // The singleton, made and retained on first use.
    static lua_RVDramaScriptSystem* share();
    static lua_RVDramaScriptSystem* existing() { return m_pMe; }
    static void purge();

    lua_RVDramaScriptSystem();
    // The script constructor: the new object becomes the singleton.
    explicit lua_RVDramaScriptSystem(lua_State* L);
    ~lua_RVDramaScriptSystem() override;

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L);

    // --- the runner ---
    void loadScript(const std::string& path);
    // 1 when a game-start (game-finish) plot is set and now runs; else 0.
    int gameStart();
    int gameFinish();
    void ExecutePlot(const std::string& name, bool fromStart);
    void goNext();
    void reset();
    void beginPlot();
    void finishPlot();
    void initPlot();
    void formationFinish();
    void setUIVisible(bool a, bool b, bool c);
    void setDialogVisable(bool left, bool right, bool middle);
    void lazyInit();
    void removePlotNPC();
    void cleanWeapon();
    void setShowArmy(bool show);
    lua_CRVSpriteAI* getPlotNpc(const std::string& name, bool enemy) const;
    void executeEncounterBossPlot(engine::Object* bossName);
    void executeGoNext(engine::Object* sender);
    // Removes the emoticon plugins the plots added that still live.
    void cleanPhiz();
    // As a battle ends: lets go of its puppets, effects and emoticons
    // (their units go with the battle's pools).
    void forgetBattle();
    void skipCurrentPlot(lua_State* L);

    bool isIdle() const { return m_bIdle; }
    bool isSwallowing() const { return m_bSwallow; }
    bool isCameraLocked() const { return m_bCameraLock; }
    float getCameraOffset() const { return m_fCameraOffset; }
    const std::string& getCurrentPlot() const { return m_strCurrent; }
    bool isBossPlotRunning() const { return m_bBossPlot; }
    static bool isShowArmyNoSmoke() { return m_bIsShowArmyNoSmoke; }
    // The plot's puppets and effects.
    void registerNpc(const std::string& name, bool enemy, lua_CRVSpriteAI* unit);
    void registerEffect(const std::string& name, Lua_ArmSprite* effect);
    Lua_ArmSprite* getEffect(const std::string& name) const;
    void forgetEffect(const std::string& name);
    size_t phizCount() const { return m_vcPhiz.size(); }
    // Keeps an emoticon plugin a plot added (plugins only).
    static void addPhiz(Lua_ArmSprite* plugin);

    // --- touches: claimed while a dialogue waits for a tap ---
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // --- script methods (the plot commands) ---
    int AddHero(lua_State* L);
    int AddMoitor(lua_State* L);
    int SetGameFinishMoitor(lua_State* L);
    int BeginPlot(lua_State* L);
    int ShowDialogue(lua_State* L);
    int CreateNpcAndMoveTo(lua_State* L);
    int AddPhiz(lua_State* L);
    int DoAction(lua_State* L);
    int MoveThenDoAction(lua_State* L);
    int PlayEffectInMap(lua_State* L);
    int PlayEffectInMapAbsolute(lua_State* L);
    int RemoveEffectInMap(lua_State* L);
    int PlayEffectOnNpc(lua_State* L);
    int PlayEffectThenDisappear(lua_State* L);
    int SetVibration(lua_State* L);
    int SetReversal(lua_State* L);
    int EndPlot(lua_State* L);
    int ExecutePlot(lua_State* L);
    int FinishGame(lua_State* L);
    int DelayTimeThenGoNext(lua_State* L);
    int CameraMoveBy(lua_State* L);
    int SetEncounterBossMoitor(lua_State* L);
    int SetGameStartMoitor(lua_State* L);
    int StartGame(lua_State* L);
    int ColorLayerFadeIn(lua_State* L);
    int ColorLayerFadeOut(lua_State* L);
    int SwitchToScene(lua_State* L);
    int RestoreScene(lua_State* L);
    int ShowMessageMiddle(lua_State* L);
    int SetSkipFunc(lua_State* L);
    int SkipCurrentPlot(lua_State* L);
    int TakeUnitJoinBattle(lua_State* L);
    int TakeUnitExpeBattle(lua_State* L);
    int RelateWakeButton(lua_State* L);
    int AddUnitFromBattleToPlotByName(lua_State* L);
    int SetArmyWaiting(lua_State* L);
    int SetRoleWake(lua_State* L);
    int SetRoleIgnoreOrder(lua_State* L);
    int OpenGroupsCreater(lua_State* L);
    int SetEncounterBossGoNext(lua_State* L);
    int SetInPlotAndShowDiag(lua_State* L);
    int EnableGoNextWhenHeroWakeEnd(lua_State* L);
    int AddPlugin(lua_State* L);
    int SetSpriteZorder(lua_State* L);
    int SetBattleBlackLayerFadeOut(lua_State* L);
    int RemoveSpriteComplete(lua_State* L);
    int SetCameraActive(lua_State* L);
    int AddInstructTo(lua_State* L);
    int EnableRemoveInstructWhenTouchWakeButton(lua_State* L);
    int SetStateImmunity(lua_State* L);
    int AddSpriteHP(lua_State* L);
    int SetSkipBtnVisable(lua_State* L);
    int EnableGoNextWhenPutSoldiers(lua_State* L);
    int ModifyLeaderShip(lua_State* L);
    int FindSpriteInCurrScene(lua_State* L);
    int EnableGoNextWhenEncounterArmyBegin(lua_State* L);
    int EnableGoNextWhenEncounterArmyEnd(lua_State* L);
    int BookDramaSprite(lua_State* L);

private:
    using SkipFunction = int (lua_RVDramaScriptSystem::*)(lua_State*);

    bool init() override;
    void clearRegistries();
    void takeLayers();
    engine::Node* hud() const;
    engine::Node* dialog(int tag) const;
    engine::Node* plotLayer() const;
    void setSkipButtonVisible(bool visible);
    void pauseBattleTimeMission();
    void resumeBattleTimeMission();
    void setPlotNames(const std::string& name);
    void watch(const char* notification, bool enable);
    // Resumes the plot coroutine; false after an error.
    bool resumePlot(int nargs, const char* errorMessage);
    void onCameraMoveEnd();
    void takeOver(lua_RVDramaScriptSystem* old);
    void leave();

    static lua_RVDramaScriptSystem* m_pMe;
    static bool m_bIsShowArmyNoSmoke;
    // Units are retained while registered; the maps are keyed by name.
    static std::map<std::string, lua_CRVSpriteAI*> m_mapOwnNpc;
    static std::map<std::string, lua_CRVSpriteAI*> m_mapEnemyNpc;
    static std::map<std::string, Lua_ArmSprite*> m_mapEffectSprite;
    // The emoticon plugins the plots added, retained with the life they
    // were added in; those whose life ended leave the list as the next one
    // comes.
    struct Phiz {
        Lua_ArmSprite* plugin;
        uint64_t life;
    };
    static bool isPhizAlive(const Phiz& phiz);
    static std::vector<Phiz> m_vcPhiz;

    std::map<std::string, SkipFunction> m_skipFunctions;
    std::string m_strSkipFunction;
    bool m_bSwallow = false;
    bool m_bIdle = true;
    bool m_bCameraLock = false;
    float m_fCameraOffset = 0;
    engine::Node* m_pPlotLayer = nullptr;   // retained
    engine::Node* m_pBlackCover = nullptr;  // retained
    engine::Node* m_pSwitchScene = nullptr; // retained
    std::string m_strGameFinishPlot;
    std::string m_strGameStartPlot;
    std::map<std::string, std::string> m_mapBossPlot;
    std::vector<std::string> m_vcBossGoNext;
    bool m_bBossPlot = false;
    std::string m_strCurrent;
    bool m_bDialogSetUp = false;
    // The touch dispatcher holds this stand-in rather than the runner, so
    // that a runner a script released never lingers in the dispatcher.
    engine::Object* m_pTouchProxy = nullptr; // retained
    // Set while the plot coroutine runs; a go-next asked meanwhile waits
    // for its yield.
    bool m_bResuming = false;
    bool m_bNextPending = false;
};
