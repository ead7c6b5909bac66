// The end of the battle: the victory chain (slow motion, the army halting,
// the idle check, the walk out and the report) and the defeat chain (the
// optional slow motion, the zoom on the last unit lost, the enemy halting,
// the army's death and the report), with the scripts' result callbacks.
#include "src/battle/field/lua_RVBattleField.h"

#include "src/battle/field/CRVBattleCameraControls.h"
#include "src/battle/field/CRVBattlePlotServices.h"
#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVRecord.h"
#include "src/battle/field/FieldCallback.h"
#include "src/binding/lua_tobooleanEx.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncND.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/base/Object.h"

namespace {

constexpr float kIdleTimeForVictory = 1.5f;
constexpr float kWalkOutTime = 0.5f;
constexpr float kFailedWordsDelay = 0.5f;
constexpr float kFailedZoomScale = 1.05f;
constexpr float kFailedZoomBackDelay = 0.1f;
constexpr char kNoFunction[] = "g_RVBattleField has Not The function! ";

} // namespace

// Idle battle time gathered by checkAllDevilDead over its calls. Renewed fighting or a pause
// suspends the count without clearing it; the check that passes sets it back to 0.
float lua_RVBattleField::s_fIdleTime = 0;

// --- victory ---

void lua_RVBattleField::showGameSuccess() {
    // A defeat that arrives before this call has already changed the state, so the victory chain
    // does not start.
    if (m_nState == Won) slowMotionForStage();
}

// Shared by both chains. The wait it returns is counted on the slowed clock: a scale of 0.5 with a
// wait of 1 lasts two real seconds. showGameFailed adds this value to its own delay, which runs on
// the same clock.
float lua_RVBattleField::slowMotionForStage() {
    if (CRVCamera* camera = CRVCamera::existing()) camera->StopFollow();
    CRVBattleCameraControls::cameraFollowArmy(this, nullptr);
    float scale = 1.0f;
    float wait = 0;
    CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    // Without the item the scale stays 1 and the wait 0, so the chain still reaches
    // slowMotionForStageEnd.
    if (CRVSpriteConfigItem* stage = rules ? rules->find("Stage") : nullptr) {
        scale = stage->getFloat("fTimeScaleForStageClear", 1, 1.0f);
        wait = stage->getFloat("fSlowMotionTimeForStageClear", 1, 0);
    } else {
        ENGINE_ASSERT(false, "stage config had been deleted?");
    }
    // A duration of -1 starts no restoring timer; slowMotionForStageEnd brings the normal speed
    // back instead.
    setTimeScale(scale, -1);
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(wait),
        engine::CallFunc::create(this, callfunc_selector(lua_RVBattleField::slowMotionForStageEnd))));
    return wait;
}

void lua_RVBattleField::slowMotionForStageEnd() {
    resetTimeScale();
    waiting(true);
    // Releases the hold set by a script waiting for the enemies' death; until then
    // checkAllDevilDead returns early.
    m_bVictoryCheckHeld = false;
}

void lua_RVBattleField::checkAllDevilDead(float dt) {
    if (m_bPaused || !m_pArmy || m_nState != Won || m_bVictoryCheckHeld || m_pArmy->isFighting()) return;
    // The time is tested before it is added to, so the call that reaches the limit does not pass
    // yet. With steps of 0.5 s the count goes 0.5, 1.0, 1.5 and the fourth call goes on.
    if (s_fIdleTime < kIdleTimeForVictory) {
        s_fIdleTime += dt;
        return;
    }
    s_fIdleTime = 0;
    // Stops the check before the victory begins, so that the chain cannot be started again by the
    // next update.
    unschedule(schedule_selector(lua_RVBattleField::checkAllDevilDead));
    // When the plot services answer true, gameVictory is not called from here.
    if (!CRVBattlePlotServices::shared()->plotGameFinish()) gameVictory();
}

void lua_RVBattleField::gameVictory() {
    // Even with a zero delay the next step runs from the action, not inside the scheduled check
    // that called this.
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(0),
        engine::CallFunc::create(this, callfunc_selector(lua_RVBattleField::showStageClearWords))));
}

void lua_RVBattleField::showStageClearWords() {
    // The army must be released before the delay, since the delay is its time to walk before the
    // result is reported.
    runAction(engine::Sequence::create(
        {engine::CallFunc::create(this, callfunc_selector(lua_RVBattleField::armyWalkOutOfScreen)),
         engine::DelayTime::create(kWalkOutTime),
         engine::CallFunc::create(this, callfunc_selector(lua_RVBattleField::onGameFinish))}));
}

void lua_RVBattleField::armyWalkOutOfScreen() {
    // Lifts the halt that slowMotionForStageEnd placed on the army.
    waiting(false);
}

void lua_RVBattleField::onGameFinish() {
    reportResult("onLevelComplete");
}

// --- defeat ---

void lua_RVBattleField::showGameFailed(CRVMapUnit* unit, bool slowMotion) {
    // Answers false once a defeat is recorded, so a second lost unit cannot start the chain again.
    // It also drops the pauses still queued.
    if (!m_asyncApply.applyFailed()) return;
    m_nState = Lost;
    float t = 0;
    if (slowMotion) {
        t = slowMotionForStage();
    } else {
        // Without slow motion no slowMotionForStageEnd will follow, so its halt and release of the
        // victory check are done here.
        waiting(true);
        m_bVictoryCheckHeld = false;
    }
    // The report waits for the slow motion and half a second more: t = 1 gives 1.5. The null data
    // tells showStageFailedWords to kill the army.
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(t + kFailedWordsDelay),
        engine::CallFuncND::create(this, callfuncND_selector(lua_RVBattleField::showStageFailedWords),
                                   nullptr)));
    zoomOnLostUnit(unit, t);
    unschedule(schedule_selector(lua_RVBattleField::checkAllDevilDead));
}

// The camera closes in on the unit over t seconds and goes back right
// after.
void lua_RVBattleField::zoomOnLostUnit(CRVMapUnit* unit, float t) {
    engine::Node* node = unit ? unit->getUnitNode() : nullptr;
    // The position is relative to the parent, so a unit without one has no world point to zoom on.
    if (!node || !node->getParent()) return;
    CRVCamera* camera = CRVCamera::share();
    if (!camera) return;
    const engine::Point world = node->getParent()->convertToWorldSpace(node->getPosition());
    // With t = 2 the camera closes in to 1.05 over 2 s, and the way back to 1.0 starts at 2.1 s.
    camera->setCameraScale(t, 0, kFailedZoomScale, &world, nullptr);
    camera->setCameraScale(t, t + kFailedZoomBackDelay, 1.0f, &world, nullptr);
}

void lua_RVBattleField::showStageFailedWords(engine::Node*, void* data) {
    // A gang may leave the list as it halts.
    const std::vector<CRVGangUp*> enemies = m_vecLoafers;
    for (CRVGangUp* gang : enemies)
        if (gang) gang->waiting(true);
    // Data other than null would spare the army.
    if (!data) killArmyAllUnits();
    onGameOver();
}

// The units are held while they die: a death may send others back to the
// pool or out of the army.
void lua_RVBattleField::killArmyAllUnits() {
    if (!m_pArmy) return;
    // Held because the deaths may change m_pArmy, while the army is still needed after the loop.
    engine::RefPtr<CRVGangUp> army(m_pArmy);
    CRVGangUp::UnitList units;
    m_pArmy->getAllUnits(units);
    std::vector<engine::RefPtr<engine::Node>> held;
    held.reserve(units.size());
    for (CRVMapUnit* unit : units)
        held.emplace_back(unit ? unit->getUnitNode() : nullptr);
    // The HP test skips units already dead, including those that fell through an earlier kill in
    // this loop.
    for (size_t i = 0; i < units.size(); ++i)
        if (held[i] && units[i]->getUnitHP() > 0) units[i]->killUnit();
    army->setDragCondition(false);
}

void lua_RVBattleField::onGameOver() {
    reportResult("onLevelOver");
}

// --- the report ---

void lua_RVBattleField::reportResult(const char* callback) {
    // A replay reports only its own end, whether it was won or lost.
    if (m_bReplay) {
        callEndCallback("ReplayFinish", nullptr);
        return;
    }
    if (m_bRecording) {
        // A quick result ends here, without a report (the main loop runs
        // no faster than real time, so nothing is to be slowed down).
        if (m_bQuickResult) return;
        // The record goes to the scripts before the result callback, so they have it when the
        // outcome arrives.
        const std::string record = CRVRecord::share()->getRecord();
        callEndCallback("commitRecord", &record);
    }
    callEndCallback(callback, nullptr);
}

void lua_RVBattleField::callEndCallback(const char* name, const std::string* text) {
    lua_State* L = FieldCallback::state();
    if (!L) return;
    bool hasObject = false;
    if (!FieldCallback::getIntoField(this, name, &hasObject)) {
        // Only a missing callback object fails the check; an object without this function is
        // passed over quietly.
        ENGINE_ASSERT(hasObject, kNoFunction);
        return;
    }
    // The length is given explicitly, so zero bytes within the text do not cut it short.
    if (text) lua_pushlstring(L, text->data(), text->size());
    FieldCallback::callInField(L, text ? 1 : 0, 0);
    FieldCallback::getOutOfField(L);
}

// --- the script methods ---

int lua_RVBattleField::showGameEnd(lua_State*) {
    // A script's surrender, accepted only during play: it goes straight to the enemy's halt, the
    // army's death and the report, with no slow motion or zoom.
    if (m_nState != Playing) return 0;
    m_nState = Lost;
    showStageFailedWords(nullptr, nullptr);
    return 0;
}

int lua_RVBattleField::quickGameFinish(lua_State*) {
    // Reports a settled result at once, skipping the rest of its chain; during play nothing
    // happens.
    if (m_nState == Won)
        onGameFinish();
    else if (m_nState == Lost)
        onGameOver();
    return 0;
}
