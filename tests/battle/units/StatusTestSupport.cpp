/*
 * Prepares the ground for tests of the control module's statuses and keeps a copy of each status
 * notification posted meanwhile. SetUp() loads the units, the debuff rules and the server records,
 * then starts the recorder and enters the map. A test places units with placeWithControl(), lets
 * time pass with run() and asks count() what was posted. The recorder writes into the fixture's
 * m_posted, so it has to stop observing before the fixture goes.
 */
#include "StatusTestSupport.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// Units see their own side's layer 4 (the knock-back queries look for
// friends there); the control module's item holds the jump and dodge keys.
const char* const kUnits = R"({"g":{
    "soldier":{"sCustomArm":"unit","nType":1,"nLayer":4,"sEye":"eye"},
    "eyeless":{"sCustomArm":"unit","nType":1,"nLayer":4},
    "grounded":{"sCustomArm":"unit","nType":1,"nLayer":4,"sEye":"eye","bEnableJump":false},
    "eye":{"sClass":"CRVSpriteEye","nTypeMask":3,"nLayerMask":4},
    "ctl":{"fHitInterval":2.0,"ptJumpPower":"{0,2}","fJumpPrepareTime":0.2,"fJumpHangTime":0.2,
           "fJumpTime":1.0,"bJumpDust":false,"ptDodgePower":"{1,0}","ptDodgeVector":"{2,0}"},
    "ctl_still":{"ptDodgePower":"{1,0}","ptDodgeVector":"{0,0}"},
    "ctl_build":{"sClass":"CRVSpriteControlledBuild","fHitInterval":0.0,"lsHitPlugins":["Dust","Chips"],
                 "lsHitPlugins_Rand":["Spark"]}
}})";

// Every debuff lasts a second; burning runs about for two.
const char* const kRules = R"({"g":{
    "debuff_coma":{"fTime":1.0,"lsPlugins":["Stars",""]},
    "debuff_sleep":{"fTime":1.0},
    "debuff_terror":{"fTime":1.0},
    "debuff_burn":{"fTime":1.0,"fRunTime":2.0},
    "debuff_freezing":{"fTime":1.0,"fPauseTime":1.0,"fAddAcceptHarm":0.5},
    "debuff_paralysing":{"fTime":5.0,"fPauseTime":1.0,"fPauseTimeInterval":1.5},
    "debuff_poisoning":{"fTime":1.0},
    "debuff_disorder":{"fTime":1.0},
    "debuff_slow":{"fTime":1.0,"fSlow":0.3},
    "debuff_silence":{"fTime":1.0},
    "ignite":{"nTriggerStep_1":10,"nTriggerStep_2":20,"nTriggerStep_3":30,"fUpgradeTime":3.0,"fProtectTime":4.0}
}})";

// placeWithControl() picks boss_record for npcType 5 and plain_record for any other value.
const char* const kServer = R"({"g":{"boss_record":{"NpcType":5,"HP":100},"plain_record":{"HP":100}}})";

} // namespace

// Derives from engine::Object because the notification centre calls its observers through object
// selectors.
class StatusTest::Recorder : public engine::Object {
public:
    explicit Recorder(std::vector<Posted>* out) : m_out(out) {
        auto* centre = CRVNotificationCenter::sharedNotificationCenter();
        centre->addObserver(this, callfuncO_selector(Recorder::onBegin), notification::StatusBegin, nullptr);
        centre->addObserver(this, callfuncO_selector(Recorder::onSucceed), notification::StatusSucceed,
                            nullptr);
        centre->addObserver(this, callfuncO_selector(Recorder::onEnd), notification::StatusEnd, nullptr);
    }
    void onBegin(engine::Object* o) { record(notification::StatusBegin, o); }
    void onSucceed(engine::Object* o) { record(notification::StatusSucceed, o); }
    void onEnd(engine::Object* o) { record(notification::StatusEnd, o); }

private:
    void record(const char* name, engine::Object* o) {
        Posted posted;
        posted.name = name;
        // Copies the request at the moment of the post, so later changes to the sender's object do
        // not reach the record. The cast relies on status notifications carrying a CRVStatusParam.
        posted.request.initWithOther(static_cast<CRVStatusParam*>(o));
        m_out->push_back(std::move(posted));
    }
    // Points to the fixture's m_posted and is not owned.
    std::vector<Posted>* m_out;
};

void StatusTest::SetUp() {
    UnitsBattleTest::SetUp();
    loadUnits(kUnits);
    // The rules go into configuration set 2 and the server records into set 5; a load that does
    // not return 1 ends SetUp() here.
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(kRules, 2, 2), 1);
    ASSERT_EQ(CRVSpriteConfigManager::share()->load(kServer, 5, 2), 1);
    // Observes before the map is entered, so statuses posted from then on are recorded. TearDown()
    // releases the reference made here.
    m_pRecorder = new Recorder(&m_posted);
    // The fixture puts the map into no scene, so it enters it by hand and leaves it by hand in
    // TearDown().
    m_pMap->onEnter();
}

void StatusTest::TearDown() {
    if (m_pMap) m_pMap->onExit();
    // Has to come before the release, or the centre could be left with a pointer to a deleted
    // observer.
    CRVNotificationCenter::sharedNotificationCenter()->removeAllObservers(m_pRecorder);
    m_pRecorder->release();
    CRVNotificationCenter::purgeNotificationCenter();
    // Comes last because it releases the map that was left above.
    UnitsBattleTest::TearDown();
}

lua_CRVSpriteAI* StatusTest::placeWithControl(float x, float y, int side, int npcType,
                                              const std::string& name, const std::string& item,
                                              const std::string& moduleClass) {
    lua_CRVSpriteAI* unit = place(name, x, y, side);
    if (!unit) return nullptr;
    unit->recoverFromServer(npcType == 5 ? "boss_record" : "plain_record");
    // Puts the ground at the unit's own y, so it starts out standing and not in the air.
    unit->setGroundHeight(y);
    CRVSpriteControlled* module = createModule<CRVSpriteControlled>(unit, item, moduleClass);
    EXPECT_NE(module, nullptr);
    // A missing module fails the test through the expectation above, yet the unit is still
    // returned, so null means that the unit itself could not be placed.
    if (!module) return unit;
    module->recover();
    module->setActive(true);
    EXPECT_TRUE(module->isRunning());
    return unit;
}

void StatusTest::run(float seconds, float step) {
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    // Rounds to the nearest whole number of steps, because the float division can land just under
    // it: 1 second at 1/60 gives about 60, plus 0.5, cut to 60. The time that passes can differ
    // from the request by up to half a step.
    const int steps = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < steps; ++i)
        scheduler->update(step);
}

int StatusTest::count(const char* name, int kind) const {
    int n = 0;
    // The name is compared by its text and the kind exactly; no value of kind matches them all.
    for (const Posted& posted : m_posted)
        if (posted.name == name && posted.request.kind == kind) ++n;
    return n;
}

} // namespace engine::test
