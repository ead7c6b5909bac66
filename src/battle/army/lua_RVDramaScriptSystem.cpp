// The plot runner: loading, running, advancing and ending plots.
#include "src/battle/army/lua_RVDramaScriptSystem.h"

#include "src/battle/army/CRVGroupsCreater.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/QueryFactor.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"

#include "engine/actions/Actions.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"

#include <algorithm>

// The singleton pointer stands for one reference to the runner. The constructors set it, and the
// destructor clears it only if it still points at the object being destroyed.
lua_RVDramaScriptSystem* lua_RVDramaScriptSystem::m_pMe = nullptr;
bool lua_RVDramaScriptSystem::m_bIsShowArmyNoSmoke = false;
// The three maps hold a reference to each unit or effect in them, so an entry must be released
// whenever it is erased or replaced.
std::map<std::string, lua_CRVSpriteAI*> lua_RVDramaScriptSystem::m_mapOwnNpc;
std::map<std::string, lua_CRVSpriteAI*> lua_RVDramaScriptSystem::m_mapEnemyNpc;
std::map<std::string, Lua_ArmSprite*> lua_RVDramaScriptSystem::m_mapEffectSprite;
// Each entry pairs a retained plugin with its life serial, because a pooled plugin may already be
// serving another use.
std::vector<lua_RVDramaScriptSystem::Phiz> lua_RVDramaScriptSystem::m_vcPhiz;

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Runs the runner's operation later, if the runner still exists then.
engine::FiniteTimeAction* later(void (lua_RVDramaScriptSystem::*member)()) {
    // The runner is looked up when the action fires, not captured: after a purge nothing happens,
    // and after a plot file has made a new runner the new one gets the call.
    return engine::CallFunc::create([member]() {
        if (lua_RVDramaScriptSystem* me = lua_RVDramaScriptSystem::existing()) (me->*member)();
    });
}

void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Trashes a unit of the map at once (or drops it from its parent).
void trash(Lua_ArmSprite* unit) {
    if (!unit || !unit->getParent()) return;
    auto* mapUnit = dynamic_cast<lua_CRVSpriteAI*>(unit);
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // A unit directly on the map is trashed by the map itself; anything else is taken off its
    // parent and handed back to the sprite pool.
    if (mapUnit && map && unit->getParent() == map) {
        map->trashSprite(mapUnit);
        return;
    }
    unit->removeFromParentAndCleanup(false);
    CRVSpriteCatch::share()->giveBack(unit);
}

// Passes the dispatcher's touches to the runner while it lives.
class DramaTouchProxy : public engine::Object, public engine::TouchDelegate {
public:
    // The runner is held weakly, so a dispatcher that retains the proxy does not keep the runner
    // alive. Once the runner is gone, new touches are refused.
    explicit DramaTouchProxy(lua_RVDramaScriptSystem* runner) : m_runner(runner) {}
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override {
        lua_RVDramaScriptSystem* runner = m_runner.get();
        return runner && runner->ccTouchBegan(touch, event);
    }
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override {
        if (lua_RVDramaScriptSystem* runner = m_runner.get()) runner->ccTouchEnded(touch, event);
    }
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override {
        if (lua_RVDramaScriptSystem* runner = m_runner.get()) runner->ccTouchCancelled(touch, event);
    }
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }

private:
    engine::WeakRef<lua_RVDramaScriptSystem> m_runner;
};

} // namespace

// --- the singleton ---

lua_RVDramaScriptSystem* lua_RVDramaScriptSystem::share() {
    if (!m_pMe) {
        auto* me = new lua_RVDramaScriptSystem();
        me->init();
        // new made it the singleton, which holds this reference.
    }
    return m_pMe;
}

void lua_RVDramaScriptSystem::purge() {
    if (!m_pMe) return;
    lua_RVDramaScriptSystem* me = m_pMe;
    me->forgetBattle();
    // The pointer is cleared before the teardown, so code that runs during it no longer finds this
    // runner there.
    m_pMe = nullptr;
    me->leave();
    me->release();
}

// Off the touch dispatcher and the notifications.
void lua_RVDramaScriptSystem::leave() {
    // The purge, the takeover and the destructor may call this on the same runner, so it has to
    // stand repetition: the proxy pointer is nulled on the first pass, and existing() is asked so
    // that no centre is created just to leave it.
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing()) centre->removeAllObservers(this);
    if (auto* proxy = dynamic_cast<DramaTouchProxy*>(m_pTouchProxy)) {
        m_pTouchProxy = nullptr;
        engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(proxy);
        // This gives up the reference from new; the dispatcher has dropped its own by then.
        proxy->release();
    }
}

// Only registers the object; share calls init afterwards, while the constructor for Lua calls it
// itself.
lua_RVDramaScriptSystem::lua_RVDramaScriptSystem() {
    m_pMe = this;
}

// A plot file makes its runner object this way. The runner may be loading
// that very file, so the earlier singleton is not destroyed here: the new
// object takes over its battle state and the old one goes at the frame's
// end.
lua_RVDramaScriptSystem::lua_RVDramaScriptSystem(lua_State*) {
    lua_RVDramaScriptSystem* old = m_pMe;
    m_pMe = this;
    // init resets the fields, so it must run before takeOver fills them from the old runner.
    init();
    if (old && old != this) takeOver(old);
}

namespace {
// The notifications that takeOver looks for on the old runner. BossPlot is not among them because
// reset registers it on a new runner anyway.
const char* const kWatched[] = {notification::HeroBossWakeEnd, notification::PutSoldiers,
                                notification::ArmyEncounterBegin, notification::ArmyEncounterEnd,
                                notification::WakeButtonGo};
}

void lua_RVDramaScriptSystem::takeOver(lua_RVDramaScriptSystem* old) {
    // Moves the reference instead of copying it: the old runner's pointer is nulled, so its
    // destructor does not release the node a second time.
    auto keep = [](engine::Node*& mine, engine::Node*& theirs) {
        if (mine) mine->release();
        mine = theirs;
        theirs = nullptr;
    };
    keep(m_pPlotLayer, old->m_pPlotLayer);
    keep(m_pBlackCover, old->m_pBlackCover);
    keep(m_pSwitchScene, old->m_pSwitchScene);
    m_strSkipFunction = old->m_strSkipFunction;
    m_bSwallow = old->m_bSwallow;
    m_bIdle = old->m_bIdle;
    m_bCameraLock = old->m_bCameraLock;
    m_fCameraOffset = old->m_fCameraOffset;
    m_strGameFinishPlot = old->m_strGameFinishPlot;
    m_strGameStartPlot = old->m_strGameStartPlot;
    m_mapBossPlot = old->m_mapBossPlot;
    m_vcBossGoNext = old->m_vcBossGoNext;
    m_bBossPlot = old->m_bBossPlot;
    m_strCurrent = old->m_strCurrent;
    m_bDialogSetUp = old->m_bDialogSetUp;
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing()) {
        // The old runner's watches must be read before leave removes them.
        for (const char* name : kWatched)
            if (centre->observerExisted(old, name)) watch(name, true);
    }
    old->leave();
    // The singleton's reference.
    old->autorelease();
}

lua_RVDramaScriptSystem::~lua_RVDramaScriptSystem() {
    leave();
    if (m_pPlotLayer) m_pPlotLayer->release();
    if (m_pBlackCover) m_pBlackCover->release();
    if (m_pSwitchScene) m_pSwitchScene->release();
    if (m_pMe == this) m_pMe = nullptr;
}

bool lua_RVDramaScriptSystem::init() {
    if (!engine::Node::init()) return false;
    reset();
    // The proxy is made once, even if init is called again.
    if (!m_pTouchProxy) {
        auto* proxy = new DramaTouchProxy(this);
        m_pTouchProxy = proxy;
        // The last argument makes the dispatcher swallow the touches the proxy claims, and
        // ccTouchBegan claims them while m_bSwallow is set.
        engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
            proxy, getTouchPriorityStr(true), true);
    }
    return true;
}

int lua_RVDramaScriptSystem::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_RVDramaScriptSystem::pushMeToLua(lua_State* L) {
    Lunar<lua_RVDramaScriptSystem>::push(L, this, false);
    return 1;
}

// Brings the runner back to its state between battles. The plot layer and the black cover are
// kept, since takeLayers replaces them at the next load; the switch scene is released here.
void lua_RVDramaScriptSystem::reset() {
    m_bSwallow = false;
    m_bIdle = true;
    m_bCameraLock = false;
    m_fCameraOffset = 0;
    m_bDialogSetUp = false;
    m_strGameStartPlot.clear();
    m_strGameFinishPlot.clear();
    m_strCurrent.clear();
    m_bIsShowArmyNoSmoke = false;
    m_vcBossGoNext.clear();
    m_mapBossPlot.clear();
    m_bBossPlot = false;
    if (m_pSwitchScene) {
        m_pSwitchScene->release();
        m_pSwitchScene = nullptr;
    }
    m_strSkipFunction.clear();
    // The names a plot may choose for its skip, with the operations that skipCurrentPlot runs for
    // them.
    m_skipFunctions = {{"StartGame", &lua_RVDramaScriptSystem::StartGame},
                       {"EndPlot", &lua_RVDramaScriptSystem::EndPlot},
                       {"FinishGame", &lua_RVDramaScriptSystem::FinishGame}};
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(lua_RVDramaScriptSystem::executeEncounterBossPlot), notification::BossPlot,
        nullptr);
}

// --- HUD nodes ---

engine::Node* lua_RVDramaScriptSystem::hud() const {
    return lua_RVBattleField::m_pGameUILayer;
}

engine::Node* lua_RVDramaScriptSystem::plotLayer() const {
    return m_pPlotLayer;
}

// Null when the HUD, the plot frame or the child is absent; show accepts null, so the visibility
// setters need no checks of their own.
engine::Node* lua_RVDramaScriptSystem::dialog(int tag) const {
    engine::Node* frame = hud() ? hud()->getChildByTag(kPlotFrameTag) : nullptr;
    return frame ? frame->getChildByTag(tag) : nullptr;
}

void lua_RVDramaScriptSystem::takeLayers() {
    engine::Node* ui = hud();
    engine::Node* layers[2] = {ui ? ui->getChildByTag(kPlotLayerTag) : nullptr,
                               ui ? ui->getChildByTag(kBlackCoverTag) : nullptr};
    engine::Node** kept[2] = {&m_pPlotLayer, &m_pBlackCover};
    for (int i = 0; i < 2; ++i) {
        // The new node is retained before the old one is released, as both may be the same. A
        // layer the HUD lacks leaves a null pointer, not a stale one.
        if (layers[i]) layers[i]->retain();
        if (*kept[i]) (*kept[i])->release();
        *kept[i] = layers[i];
    }
}

void lua_RVDramaScriptSystem::setUIVisible(bool a, bool b, bool c) {
    engine::Node* ui = hud();
    if (!ui) return;
    const bool shown[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        show(ui->getChildByTag(kHudGroupTags[i]), shown[i]);
}

void lua_RVDramaScriptSystem::setDialogVisable(bool left, bool right, bool middle) {
    show(dialog(kLeftDialogTag), left);
    show(dialog(kRightDialogTag), right);
    show(dialog(kMiddleMessageTag), middle);
}

void lua_RVDramaScriptSystem::setSkipButtonVisible(bool visible) {
    show(dialog(kSkipButtonTag), visible);
}

void lua_RVDramaScriptSystem::lazyInit() {
    if (m_bDialogSetUp) return;
    // Set before the work, so it is tried once per reset even if a dialog is missing. takeOver
    // passes the flag on, which keeps a new runner from adding a second circle to the same
    // holders.
    m_bDialogSetUp = true;
    for (int tag : {kLeftDialogTag, kRightDialogTag}) {
        engine::Node* box = dialog(tag);
        engine::Node* holder = box ? box->getChildByTag(kCircleHolderTag) : nullptr;
        if (!holder) continue;
        lua_CRVSpriteAI* circle = CRVSpriteCatch::share()->getSprite(kCircleArmature, -1, false);
        if (!circle) continue;
        holder->addChild(circle);
        circle->playAnimation("Play");
    }
}

// --- loading and running ---

void lua_RVDramaScriptSystem::loadScript(const std::string& path) {
    takeLayers();
    if (!g_pLuaState || !createMainThreadCoroutine()) {
        ENGINE_ASSERT(false, "create coroutine failed!");
        return;
    }
    if (luaL_loadfile(g_pLuaThread, path.c_str()) != LUA_OK) {
        // The error message is still on the thread's stack and must not be left for the next use.
        lua_settop(g_pLuaThread, 0);
        ENGINE_ASSERT(false, "Lua Load Plot File Error!");
        return;
    }
    const int status = lua_resume(g_pLuaThread, nullptr, 0);
    // A chunk that yields counts as loaded, just as one that has run to its end.
    if (status != LUA_OK && status != LUA_YIELD) {
        const char* error = lua_tostring(g_pLuaThread, -1);
        engine::log("%s", error ? error : "");
        lua_settop(g_pLuaThread, 0);
        ENGINE_ASSERT(false, "Plot Script Init Error! ");
        return;
    }
    lua_settop(g_pLuaThread, 0);
    engine::log("Plot Script Init Ok!");
}

// Returns 1 if a plot was started and 0 if none is set, so the caller can tell whether to wait for
// one.
int lua_RVDramaScriptSystem::gameStart() {
    if (m_strGameStartPlot.empty()) return 0;
    ExecutePlot(m_strGameStartPlot, true);
    m_bBossPlot = false;
    return 1;
}

int lua_RVDramaScriptSystem::gameFinish() {
    if (m_strGameFinishPlot.empty()) return 0;
    ExecutePlot(m_strGameFinishPlot, false);
    m_bBossPlot = false;
    return 1;
}

void lua_RVDramaScriptSystem::setPlotNames(const std::string& name) {
    m_strCurrent = name;
    // Covers all the names with "normal" in them, such as "routine_normal" and "support_normal":
    // these run without the fading cover and leave the armies visible.
    m_bIsShowArmyNoSmoke = contains(name, "normal");
}

void lua_RVDramaScriptSystem::ExecutePlot(const std::string& name, bool fromStart) {
    setPlotNames(name);
    // An instruction plot keeps only the first HUD group, a routine plot all three, and any other
    // plot hides them.
    if (contains(name, "instruction_normal")) {
        setUIVisible(true, false, false);
    } else {
        setUIVisible(false, false, false);
        if (contains(name, "routine_normal")) setUIVisible(true, true, true);
    }
    engine::Node* layer = plotLayer();
    if (!layer) return;
    // At the start, or for a plot without smoke, initPlot is queued at once; otherwise the layer
    // first fades in, which with the pause takes 0.3 s. In both cases the coroutine starts from an
    // action, not inside this call.
    if (fromStart || m_bIsShowArmyNoSmoke) {
        layer->runAction(later(&lua_RVDramaScriptSystem::initPlot));
        return;
    }
    layer->runAction(engine::Sequence::create({engine::Show::create(), engine::FadeIn::create(0.2f),
                                               engine::DelayTime::create(0.1f),
                                               later(&lua_RVDramaScriptSystem::initPlot)}));
}

void lua_RVDramaScriptSystem::initPlot() {
    if (!g_pLuaState || !createMainThreadCoroutine()) {
        ENGINE_ASSERT(false, "create coroutine failed!");
        return;
    }
    // Pushes the plot function by its name; the resume below calls it without arguments.
    lua_getglobal(g_pLuaThread, m_strCurrent.c_str());
    // While this is set, a goNext coming from inside the plot is only noted, since a running
    // coroutine cannot be resumed.
    m_bResuming = true;
    const int status = lua_resume(g_pLuaThread, nullptr, 0);
    m_bResuming = false;
    // A plot has to yield at least once. One that runs to its end in this first resume is treated
    // as failed, like one that raises an error, and beginPlot is not reached.
    if (status != LUA_YIELD) {
        if (status != LUA_OK) {
            const char* error = lua_tostring(g_pLuaThread, -1);
            engine::log("%s", error ? error : "");
        }
        lua_settop(g_pLuaThread, 0);
        ENGINE_ASSERT(false, "The Plot Begin Error !");
        return;
    }
    lua_settop(g_pLuaThread, 0);
    engine::log("Script Begin.");
    // A routine plot runs beside the battle: the armies stay and the mission is not paused.
    if (!contains(m_strCurrent, "routine_normal")) beginPlot();
    // A request noted during the first run is met only now, because goNext would turn it away
    // before beginPlot has cleared m_bIdle.
    if (m_bNextPending) {
        m_bNextPending = false;
        goNext();
    }
}

// Freezes the battle for the plot: armies inactive, weapons removed, mission time paused, no new
// groups. finishPlot gives the time, the groups and the armies back, so a change to one needs its
// counterpart in the other.
void lua_RVDramaScriptSystem::beginPlot() {
    setShowArmy(false);
    cleanWeapon();
    pauseBattleTimeMission();
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::PlotStart);
    CRVGroupsCreater::share()->setCanUpdate(false);
    if (!contains(m_strCurrent, "instruction_normal") && !contains(m_strCurrent, "support_normal"))
        setSkipButtonVisible(true);
    // From here on goNext lets requests through.
    m_bIdle = false;
}

// Arguments must already lie on the thread's stack, nargs of them. A status of LUA_OK with an
// empty stack means that the coroutine has ended, which counts as success; false means there is no
// thread or the script failed.
bool lua_RVDramaScriptSystem::resumePlot(int nargs, const char* errorMessage) {
    lua_State* thread = g_pLuaThread;
    if (!thread) return false;
    // A finished plot has nothing left to resume.
    if (lua_status(thread) == LUA_OK && lua_gettop(thread) == 0) {
        engine::log("Script Is Continuing !");
        return true;
    }
    const int status = lua_resume(thread, nullptr, nargs);
    if (status != LUA_OK && status != LUA_YIELD) {
        const char* error = lua_tostring(thread, -1);
        engine::log("%s", error ? error : "");
        lua_settop(thread, 0);
        ENGINE_ASSERT(false, errorMessage);
        return false;
    }
    // Values the plot yielded are not used and would otherwise be taken for arguments at the next
    // resume.
    lua_settop(thread, 0);
    engine::log("Script Is Continuing !");
    return true;
}

void lua_RVDramaScriptSystem::goNext() {
    // A request made while no plot runs or the camera is locked is dropped, not kept for later;
    // onCameraMoveEnd asks anew when the camera arrives.
    if (m_bIdle || m_bCameraLock) return;
    // A plot command that ends at once asks from inside the running
    // coroutine: the plot goes on as soon as it has yielded.
    if (m_bResuming) {
        m_bNextPending = true;
        return;
    }
    m_bResuming = true;
    // A loop takes the place of nested calls: a plot with ten commands that end at once is resumed
    // ten times from here without deepening the stack. The mark is a flag, so several requests
    // during one run lead to one more resume.
    do {
        m_bNextPending = false;
        if (!resumePlot(0, "The Plot Continue Error!")) break;
    } while (m_bNextPending && !m_bIdle && !m_bCameraLock);
    // A request still open when the plot went idle, locked the camera or failed is discarded.
    m_bNextPending = false;
    m_bResuming = false;
}

void lua_RVDramaScriptSystem::executeGoNext(engine::Object*) {
    goNext();
}

void lua_RVDramaScriptSystem::formationFinish() {
    engine::Node* layer = plotLayer();
    if (!layer) return;
    if (m_bIsShowArmyNoSmoke) {
        layer->runAction(later(&lua_RVDramaScriptSystem::goNext));
        return;
    }
    // The plot goes on only when the cover is gone: 1 s of fading and a pause of 0.5 s. A plot
    // without smoke has no cover to remove and goes on at once.
    layer->runAction(
        engine::Sequence::create({engine::FadeOut::create(1.0f), engine::Hide::create(),
                                  engine::DelayTime::create(0.5f), later(&lua_RVDramaScriptSystem::goNext)}));
}

void lua_RVDramaScriptSystem::finishPlot() {
    setDialogVisable(false, false, false);
    setUIVisible(true, true, true);
    resumeBattleTimeMission();
    CRVGroupsCreater::share()->setCanUpdate(true);
    // The armies come back through an action, so that they appear after the puppets have been
    // removed.
    engine::FiniteTimeAction* showArmy = engine::CallFunc::create([]() {
        if (lua_RVDramaScriptSystem* me = lua_RVDramaScriptSystem::existing()) me->setShowArmy(true);
    });
    if (engine::Node* layer = plotLayer()) {
        if (m_bIsShowArmyNoSmoke) {
            layer->runAction(
                engine::Sequence::create({later(&lua_RVDramaScriptSystem::removePlotNPC), showArmy}));
        } else {
            // The layer fades in first, so the puppets vanish behind it; it then fades out, and
            // the armies return 0.5 s after the start.
            layer->runAction(engine::Sequence::create({engine::Show::create(), engine::FadeIn::create(0.2f),
                                                       later(&lua_RVDramaScriptSystem::removePlotNPC),
                                                       engine::FadeOut::create(0.2f), engine::Hide::create(),
                                                       engine::DelayTime::create(0.1f), showArmy}));
        }
    }
    // Whoever waits for a boss plot is told of its end only if this was one;
    // executeEncounterBossPlot sets the flag.
    if (m_bBossPlot)
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::BossPlotEnd);
    // Set at once, while the fading still runs, so a touch during it no longer resumes the plot.
    m_bIdle = true;
}

void lua_RVDramaScriptSystem::pauseBattleTimeMission() {
    if (!g_pLuaState) return;
    lua_callGlobalTableFunction(g_pLuaState, "g_ChapterNormalLevel", "Pause", 0);
}

void lua_RVDramaScriptSystem::resumeBattleTimeMission() {
    if (!g_pLuaState) return;
    lua_callGlobalTableFunction(g_pLuaState, "g_CUIGame", "Resume", 0);
}

// --- puppets, effects and the armies ---

void lua_RVDramaScriptSystem::registerNpc(const std::string& name, bool enemy, lua_CRVSpriteAI* unit) {
    auto& registry = enemy ? m_mapEnemyNpc : m_mapOwnNpc;
    // Retained before the old entry is released, so registering the same unit again under its name
    // cannot destroy it. A null unit just removes the entry.
    if (unit) unit->retain();
    auto it = registry.find(name);
    if (it != registry.end()) {
        it->second->release();
        registry.erase(it);
    }
    if (unit) registry[name] = unit;
}

// The pointer is borrowed from the registry: a caller that needs it beyond removePlotNPC must
// retain it.
lua_CRVSpriteAI* lua_RVDramaScriptSystem::getPlotNpc(const std::string& name, bool enemy) const {
    const auto& registry = enemy ? m_mapEnemyNpc : m_mapOwnNpc;
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

void lua_RVDramaScriptSystem::registerEffect(const std::string& name, Lua_ArmSprite* effect) {
    if (effect) effect->retain();
    // Drops the earlier effect of this name, with the new one already retained in case they are
    // the same.
    forgetEffect(name);
    if (effect) m_mapEffectSprite[name] = effect;
}

Lua_ArmSprite* lua_RVDramaScriptSystem::getEffect(const std::string& name) const {
    auto it = m_mapEffectSprite.find(name);
    return it == m_mapEffectSprite.end() ? nullptr : it->second;
}

void lua_RVDramaScriptSystem::forgetEffect(const std::string& name) {
    auto it = m_mapEffectSprite.find(name);
    if (it == m_mapEffectSprite.end()) return;
    it->second->release();
    m_mapEffectSprite.erase(it);
}

void lua_RVDramaScriptSystem::removePlotNPC() {
    for (auto* registry : {&m_mapOwnNpc, &m_mapEnemyNpc}) {
        for (auto& [name, unit] : *registry) {
            // A unit that has joined a team belongs to the battle now and stays on the map; it
            // only loses the registry's reference. That reference also keeps a puppet alive while
            // it is being trashed.
            if (unit->getParent() && !unit->getTeam()) trash(unit);
            unit->release();
        }
        registry->clear();
    }
    for (auto& [name, effect] : m_mapEffectSprite) {
        trash(effect);
        effect->release();
    }
    m_mapEffectSprite.clear();
}

// Unlike removePlotNPC and cleanPhiz, this trashes nothing: it only gives up the references.
void lua_RVDramaScriptSystem::forgetBattle() {
    clearRegistries();
    for (const Phiz& phiz : m_vcPhiz)
        phiz.plugin->release();
    m_vcPhiz.clear();
}

void lua_RVDramaScriptSystem::clearRegistries() {
    for (auto* registry : {&m_mapOwnNpc, &m_mapEnemyNpc}) {
        for (auto& [name, unit] : *registry)
            unit->release();
        registry->clear();
    }
    for (auto& [name, effect] : m_mapEffectSprite)
        effect->release();
    m_mapEffectSprite.clear();
}

void lua_RVDramaScriptSystem::cleanWeapon() {
    CRVQueryMap* query = CRVQueryMap::current();
    if (!query) return;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    QueryFactor filter;
    filter.side = 0;
    // The type mask 12 is the bits 4 and 8; the layer mask 127 is the seven lowest bits.
    filter.typeMask = 12;
    filter.layerMask = 127;
    // The hits are gathered in a list first, so trashing a unit does not disturb the query.
    query->querySpriteAll(list, filter);
    for (int i = 0; i < list->count(); ++i) {
        if (lua_CRVSpriteAI* unit = list->get(i)) trash(unit);
    }
}

void lua_RVDramaScriptSystem::setShowArmy(bool show) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field) return;
    // Holds the player's army and the loafers, not the field's friends. The copy keeps the walk
    // independent of the field's own list while visible runs.
    std::vector<CRVGangUp*> gangs;
    if (field->getArmy()) gangs.push_back(field->getArmy());
    for (CRVGangUp* gang : field->getLoafers())
        gangs.push_back(gang);
    for (CRVGangUp* gang : gangs) {
        if (show)
            gang->visible(true, true, true, 2);
        else
            gang->visible(false, m_bIsShowArmyNoSmoke, false, 2);
    }
}

bool lua_RVDramaScriptSystem::isPhizAlive(const Phiz& phiz) {
    auto* plugin = dynamic_cast<CRVPlugin*>(phiz.plugin);
    // The serial must match too: a plugin listed with life 3 that now reports 4 is in another use
    // and counts as ended, though it is valid.
    return plugin && plugin->getValid() && plugin->getLifeSerial() == phiz.life;
}

void lua_RVDramaScriptSystem::addPhiz(Lua_ArmSprite* plugin) {
    // Ended plugins are cleared out at each addition, so the list does not grow through the
    // battle. A partition is used because the ended entries must stay readable at the back for
    // their release.
    auto ended = std::stable_partition(m_vcPhiz.begin(), m_vcPhiz.end(), isPhizAlive);
    for (auto it = ended; it != m_vcPhiz.end(); ++it)
        it->plugin->release();
    m_vcPhiz.erase(ended, m_vcPhiz.end());
    auto* pooled = dynamic_cast<CRVPlugin*>(plugin);
    if (!pooled) return;
    pooled->retain();
    m_vcPhiz.push_back({pooled, pooled->getLifeSerial()});
}

void lua_RVDramaScriptSystem::cleanPhiz() {
    for (const Phiz& phiz : m_vcPhiz) {
        // Only a plugin still in its listed life is trashed; otherwise the effect of a later user
        // would vanish. The reference is released in both cases.
        if (isPhizAlive(phiz)) static_cast<CRVPlugin*>(phiz.plugin)->trashNow();
        phiz.plugin->release();
    }
    m_vcPhiz.clear();
}

// --- notifications and touches ---

void lua_RVDramaScriptSystem::executeEncounterBossPlot(engine::Object* object) {
    auto* text = dynamic_cast<engine::String*>(object);
    const std::string boss = text ? text->getCString() : "";
    // A boss named here belongs to the plot already running, which simply goes on; a boss with a
    // plot of its own starts that one.
    for (const std::string& name : m_vcBossGoNext) {
        if (name == boss) {
            goNext();
            return;
        }
    }
    auto it = m_mapBossPlot.find(boss);
    if (it == m_mapBossPlot.end()) {
        // Without a plot for this boss the end is announced at once, so that whoever waits for it
        // can go on.
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::BossPlotEnd);
        return;
    }
    ExecutePlot(it->second, false);
    // Setting this after ExecutePlot is early enough, as the plot itself starts later from an
    // action.
    m_bBossPlot = true;
}

void lua_RVDramaScriptSystem::watch(const char* notification, bool enable) {
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    if (enable)
        centre->addObserver(this, callfuncO_selector(lua_RVDramaScriptSystem::executeGoNext), notification,
                            nullptr);
    else
        centre->removeObserver(this, notification);
}

// Claims a touch only while the plot swallows touches. The dispatcher reports the end or
// cancelling of claimed touches alone, so others do not advance the plot.
bool lua_RVDramaScriptSystem::ccTouchBegan(engine::Touch*, engine::Event*) {
    return m_bSwallow;
}

void lua_RVDramaScriptSystem::ccTouchEnded(engine::Touch*, engine::Event*) {
    goNext();
}

// A cancelled touch advances the plot like a finished one, so a tap the system interrupts is not
// lost.
void lua_RVDramaScriptSystem::ccTouchCancelled(engine::Touch*, engine::Event*) {
    goNext();
}

// --- the skip ---

void lua_RVDramaScriptSystem::skipCurrentPlot(lua_State* L) {
    // Without a skip function nothing is touched, and the plot runs on.
    if (m_strSkipFunction.empty()) {
        engine::log("The Skip Function is NOT set!");
        return;
    }
    if (CRVCamera* camera = CRVCamera::existing()) {
        const float width = engine::Director::sharedDirector()->getWinSize().width;
        // Takes back the plot's camera shift, which is counted in screen widths: an offset of 0.5
        // on a width of 960 moves the camera back by 480.
        camera->setPositionX(camera->getPositionX() - m_fCameraOffset * width);
    }
    m_bCameraLock = false;
    // Stops the fades and calls waiting on the layer, which would otherwise start or resume the
    // skipped plot. It comes before the skip function, whose own actions on the layer must
    // survive.
    if (m_pPlotLayer) m_pPlotLayer->stopAllActions();
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->playVibration(false);
    auto it = m_skipFunctions.find(m_strSkipFunction);
    // An unknown name runs nothing, but the clearing below is still done.
    if (it != m_skipFunctions.end()) (this->*(it->second))(L);
    m_strSkipFunction.clear();
    m_fCameraOffset = 0;
    resumeBattleTimeMission();
    // With the runner idle, a late request to go on is ignored.
    m_bIdle = true;
}

void lua_RVDramaScriptSystem::onCameraMoveEnd() {
    // The lock must be off before goNext, which turns requests away while it is set.
    m_bCameraLock = false;
    setSkipButtonVisible(true);
    goNext();
}
