#pragma once

#include "engine/base/Geometry.h"
#include "src/battle/units/CRVSpriteModule.h"
#include "src/battle/units/CRVStateShip.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
}
class CRVSpriteTargetList;
class StatusValueData;

// The unit module that owns a unit's status effects ("sControlled"): it
// decides for each request whether the status starts, which status holds
// the unit's control (one at a time), which wait in the priority queue and
// which run beside it as numeric effects, and when each ends. It turns the
// army's jump and evade orders into statuses, keeps the three element
// build-up gauges and the interval between plain hit reactions, and posts
// the status notifications. The kinds' effect routines are members here.
class CRVSpriteControlled : public CRVSpriteModule {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteControlled)

    // The action tags on the unit: the control action and the fall.
    static constexpr int kControlActionTag = 1000000;
    static constexpr int kFallActionTag = 1000008;
    // The paralysing pulses on the module's own node.
    static constexpr int kParalysingTag = 4;
    // The unit's actions the effects play.
    enum Action : int {
        kStandby = 2,
        kRun = 5,
        kJump = 16,
        kRise = 17,
        kHang = 18,
        kFallDown = 19,
        kDown = 20,
        kHit = 23,
        kBlock = 30,
        kCounter = 34,
    };

    CRVSpriteControlled();
    ~CRVSpriteControlled() override;

    // The control module among the unit's children, or null.
    static CRVSpriteControlled* controlledOf(const lua_CRVSpriteAI* unit);

    // --- the module's operations ---
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void recover() override;
    void update(float dt) override;
    void onExit() override;

    // --- virtual, in slot order ---
    virtual bool orderControl(int order);
    virtual bool statusControl(int kind, CRVStatusParam* request);
    virtual void jump(CRVStateShip* status);
    virtual void repel(CRVStateShip* status);
    virtual void jacked(CRVStateShip* status);
    virtual void injured(CRVStateShip* status);
    virtual void block(CRVStateShip* status);

    // --- statuses ---
    bool hasStatus(int kind) const;
    bool hasMultiStatus(uint32_t mask) const;
    bool stopStatus(int kind, const lua_CRVSpriteAI* src);
    bool stopMultiStatus(uint32_t mask);
    void stopAllStatus();
    // Ends every status for good: no queued status resumes, none chains.
    void endAllStatus();
    CRVStateShip* getCurrentControl() const { return m_pCurrentControl; }
    // The active statuses in the order they started.
    const std::vector<CRVStateShip*>& getActiveStatuses() const { return m_activeStatuses; }
    struct QueueEntry {
        CRVStateShip* status; // retained
        bool startOnResume;
    };
    // Front to back in ascending priority; the back resumes next.
    const std::vector<QueueEntry>& getControlQueue() const { return m_controlQueue; }
    const std::vector<CRVStateShip*>& getSchedule() const { return m_schedule; }

    // --- answers of the current control ---
    bool isHitRecover() const;
    bool isEnableWake() const;
    bool isEnableDeath() const;
    bool askForWaitingStatus() const;
    bool askForNoWaitStatus() const;

    // --- build-up gauges and the hit interval ---
    void setIgniting(int points);
    void setFreezing(int points);
    void setParalysing(int points);
    // 0 ignite, 1 freeze, 2 paralyse; null before recover.
    StatusValueData* getStatusValue(int index) const;
    void onActionFinish(int action);
    bool isInjuredInterval() const { return m_fInjuredTimer < m_fInjuredInterval; }
    void reliefInjuredInterval(bool relief);
    void disableInjured(bool disable);
    float getInjuredInterval() const { return m_fInjuredInterval; }
    float getInjuredTimer() const { return m_fInjuredTimer; }
    void setInjuredTimer(float timer) { m_fInjuredTimer = timer; }
    bool isControlActionRunning() const { return m_bControlActionRunning; }

    // --- what the effect routines use ---
    // The boss factor: 0.5 for a unit of NPC type 5, else 1.
    float getControlTimeRate() const;
    float getTimeWithBonus(const CRVStateShip* status, float time, float floor) const;
    float getUnifiedRandTime(float time) const;
    void runControlAction(engine::FiniteTimeAction* action);
    void stopControlAction();
    void stopActionFromNextStep();
    void stopMove();
    void turnMoveDirection();
    void resetFaceDirection();
    void remandWakeButton(bool remand);
    // Units of the unit's query filter in the box from..to (tiles, mirrored
    // by the attack direction) around its collision centre, near to far;
    // null when none (and for a unit without an eye, which has no filter).
    CRVSpriteTargetList* queryTarget(lua_CRVSpriteAI* unit, int typeMark, int unitMask,
                                     const engine::Point& from, const engine::Point& to);
    // The debuff item's plugins for the status's duration; the duration.
    float addStatusEffect(CRVStateShip* status, const std::string& item, float factor);
    // The unit's own status request, as its role would take it.
    bool askStatus(int kind, CRVStatusParam* request);

    // --- the arbitration steps ---
    void scheduleState(CRVStateShip* status);
    void unscheduleState(CRVStateShip* status);
    void popControlQueue(CRVStateShip* status);
    void status_end(CRVStateShip* status);

    // --- the effect routines, by kind ---
    void coma(CRVStateShip* status);
    void coma_numeric(CRVStateShip* status);
    void coma_end(CRVStateShip* status);
    void burn_numeric(CRVStateShip* status);
    void burn_end(CRVStateShip* status);
    void freezing_numeric(CRVStateShip* status);
    void freezing_buff(CRVStateShip* status, engine::Object* hit);
    void freezing_end(CRVStateShip* status);
    void paralysing_numeric(CRVStateShip* status);
    void paralysing_immobilize(CRVStateShip* status);
    void paralysing_end(CRVStateShip* status);
    void sleep(CRVStateShip* status);
    void sleep_numeric(CRVStateShip* status);
    void sleep_end(CRVStateShip* status);
    void terror(CRVStateShip* status);
    void terror_numeric(CRVStateShip* status);
    void terror_end(CRVStateShip* status);
    void poisoning_numeric(CRVStateShip* status);
    void poisoning_end(CRVStateShip* status);
    void disorder(CRVStateShip* status);
    void disorder_end(CRVStateShip* status);
    void slow_numeric(CRVStateShip* status);
    void slow_end(CRVStateShip* status);
    void silence_numeric(CRVStateShip* status);
    void silence_end(CRVStateShip* status);
    void impact(CRVStateShip* status);
    void impact_end(CRVStateShip* status);
    void repel_impact(CRVStateShip* status);
    void repel_end(CRVStateShip* status);
    void jacked_end(CRVStateShip* status);
    void injured_end(CRVStateShip* status);
    void silp(CRVStateShip* status);
    void silp_end(CRVStateShip* status);
    void jump_end(CRVStateShip* status);
    void evade(CRVStateShip* status);
    void evade_end(CRVStateShip* status);
    void immobilize(CRVStateShip* status);
    void immobilize_end(CRVStateShip* status);
    void upthrow(CRVStateShip* status);
    void upthrow_down(CRVStateShip* status);
    void upthrow_end(CRVStateShip* status);
    void block_numeric(CRVStateShip* status);
    void block_end(CRVStateShip* status);
    void fall(CRVStateShip* status);
    void fall_end(CRVStateShip* status);
    void halt(CRVStateShip* status);
    void halt_end(CRVStateShip* status);

protected:
    // What the module asks of its unit beyond the unit core's own members;
    // one place, so that the unit classes above answer them.
    virtual void unitInterrupt();
    virtual bool unitEnableInterruptWake();
    virtual bool unitIsFighting();
    virtual bool unitSetStatus(int kind, CRVStatusParam* request);
    virtual void unitRemandWakeButton(bool remand);
    virtual void unitSetFillGapAsBehindSortie();
    virtual void unitAddJumpEffect(bool up, int show);
    virtual void unitRiseCharacter(const std::string& picture);
    virtual void unitRuns();
    virtual void unitStopMove();
    virtual void unitTurnMoveDirection();
    virtual void unitSetMoveDirection(int direction);
    // A hit on target by attacker with the attacker's attack range (no
    // attacker: the fixed damage only, without defence); false when none
    // was taken.
    virtual bool unitHit(lua_CRVSpriteAI* target, lua_CRVSpriteAI* attacker, int fixedDamage, bool defence);
    // A hit's final damage grows by its base damage times rate, when the
    // unit is its target.
    virtual void unitAddFreezingHarm(engine::Object* hit, float rate);
    // The jump the control item configures, in map pixels and seconds.
    struct JumpShape {
        float rise;    // the climb's height
        float top;     // the rise while hanging at the top
        float prepare; // the crouch
        float climb;   // the climb's and the descent's time each
        float hang;
        bool dust;
    };
    JumpShape jumpShape() const;
    // The unit a routine acts on; null (asserted for a missing status)
    // when the status or the unit is missing.
    lua_CRVSpriteAI* unitFor(const CRVStateShip* status) const;
    // The common end of a control kind: its action stopped when asked, the
    // wake button given back when asked, the control passed on, the end.
    void endControl(CRVStateShip* status, bool stopAction, bool giveBackWakeButton);
    // The plays of the control action's steps.
    engine::FiniteTimeAction* playAction(int action);
    engine::FiniteTimeAction* stopStep(CRVStateShip* status);
    engine::FiniteTimeAction* call(std::function<void()> function);
    // The unit's own configuration item's keys (the module's item).
    float configFloat(const char* key, float def, bool atUnitLevel = false) const;
    engine::Point configPoint(const char* key) const;
    bool configBool(const char* key, bool def) const;
    engine::Size tileSize() const;
    bool isBoss() const;

private:
    bool checkNumeric(CRVStateShip* status);
    bool checkControl(CRVStateShip* status);
    void addState(CRVStateShip* status);
    void removeState(CRVStateShip* status);
    bool hasState(const CRVStateShip* status) const;
    void setCurrentControl(CRVStateShip* status);
    void insertControlQueue(CRVStateShip* status, bool startOnResume);
    void setNextStatus(CRVStateShip* status, const CRVStatusParam* next);
    void checkNextStatus(CRVStateShip* status);
    void setStatusValue(StatusValueData* gauge, int points);
    void upgradeStatusValue(StatusValueData* gauge);
    void updateStatusValue(StatusValueData* gauge, float dt);
    void clearStatus();
    void clearControlQueue();
    void clearStateSchedule();
    void clearStatusValue();
    void releaseMembers();
    // Stops the given statuses (copied: their ends change the set).
    bool stopEach(const std::vector<CRVStateShip*>& statuses);

    float m_fInjuredInterval = 2.0f;
    float m_fInjuredTimer = 0;
    std::vector<CRVStateShip*> m_activeStatuses; // retained, in start order
    CRVStateShip* m_pCurrentControl = nullptr;   // retained
    std::vector<QueueEntry> m_controlQueue;
    std::vector<CRVStateShip*> m_schedule; // retained
    std::array<std::unique_ptr<StatusValueData>, 3> m_buildUps;
    bool m_bControlActionRunning = false;
};
