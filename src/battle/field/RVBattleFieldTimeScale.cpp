// The battle's time scale: the scheduler's, which actions, scheduled
// updates and the sleep clock run in; 1.0 is normal speed.
#include "src/battle/field/lua_RVBattleField.h"

#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

namespace {

constexpr float kNormalTimeScale = 1.0f;

engine::Scheduler* scheduler() {
    return engine::Director::sharedDirector()->getScheduler();
}

} // namespace

void lua_RVBattleField::setTimeScale(float scale, float duration) {
    // An earlier timer would otherwise end the new scale too soon.
    unschedule(schedule_selector(lua_RVBattleField::onTimeScaleDue));
    scheduler()->setTimeScale(scale * kNormalTimeScale);
    m_bTimeScaleChanged = true;
    // The timer runs on the scaled clock: a duration of 1 at scale 0.5 lasts two real seconds.
    // Without a positive duration the scale stays until it is changed or reset.
    if (duration > 0) scheduleOnce(schedule_selector(lua_RVBattleField::onTimeScaleDue), duration);
}

void lua_RVBattleField::resetTimeScale() {
    unschedule(schedule_selector(lua_RVBattleField::onTimeScaleDue));
    scheduler()->setTimeScale(kNormalTimeScale);
    m_bTimeScaleChanged = false;
}

void lua_RVBattleField::onTimeScaleDue(float) {
    resetTimeScale();
}

void lua_RVBattleField::setTimeScaleByRatio(float ratio, float duration) {
    // Written as a negation so that NaN is refused too.
    if (!(ratio > 0)) {
        ENGINE_ASSERT(false, "setTimeScaleByRatio needs a ratio above 0");
        return;
    }
    // Relative to the current scale: a ratio of 2 turns 1.0 into 0.5, and a second call gives
    // 0.25.
    setTimeScale(scheduler()->getTimeScale() / ratio, duration);
}
