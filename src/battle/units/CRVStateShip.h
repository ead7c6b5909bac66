#pragma once

#include "engine/base/Object.h"
#include "src/battle/units/CRVStatusParam.h"

#include <cstdint>
#include <list>

class CRVSpriteControlled;
class lua_CRVSpriteAI;

// The status kinds: the numbers attacks, skills, heroes and scripts ask
// for. Masks over kinds use bit `kind` of a 32-bit word.
namespace status_kind {
enum : int32_t {
    Coma = 1,
    Burn = 2,
    Freezing = 3,
    Paralysing = 4,
    Sleep = 5,
    Terror = 6,
    Poisoning = 7,
    Disorder = 8,
    Slow = 9,
    Silence = 10,
    Impact = 11,
    Repel = 12,
    Jacked = 13,
    Injured = 14,
    Silp = 15,
    Wind = 16,
    Jump = 17,
    Evade = 18,
    Immobilize = 19,
    Upthrow = 20,
    Block = 21,
    Fall = 22,
    Halt = 23,
    First = Coma,
    Last = Halt,
};
inline constexpr uint32_t bit(int32_t kind) {
    return kind >= 0 && kind < 32 ? 1u << kind : 0u;
}
} // namespace status_kind

// One status effect on a unit, made for one kind. It keeps its own copy of
// the request (and of a chained request), its delayed stop and the
// predicates the control module asks when it arbitrates; the effect
// routines themselves are the control module's.
class CRVStateShip : public engine::Object {
public:
    using TimerCallback = void (CRVStateShip::*)(float);

    ~CRVStateShip() override;

    // Autoreleased, running; null for a kind outside 1..23.
    static CRVStateShip* create(int32_t kind);

    int32_t getKind() const { return m_nKind; }
    int32_t getPriority() const { return m_nPriority; }
    CRVStatusParam* getParam() const { return m_pParam; }
    CRVStatusParam* getNextParam() const { return m_pNextParam; }
    bool isRunning() const { return m_bRunning; }
    CRVSpriteControlled* getController() const { return m_pController; }
    void setController(CRVSpriteControlled* controller) { m_pController = controller; }

    // The request's values, or the request defaults without one.
    int32_t getLevel() const { return m_pParam ? m_pParam->level : 0; }
    int32_t getOrigin() const { return m_pParam ? m_pParam->origin : 0; }
    float getTime() const { return m_pParam ? m_pParam->time : -1.0f; }
    float getTimeBonus() const { return m_pParam ? m_pParam->timeBonus : 0; }
    lua_CRVSpriteAI* getSrc() const { return m_pParam ? m_pParam->src : nullptr; }
    bool isRiseIcon() const { return m_pParam ? m_pParam->riseIcon : true; }
    // The source while it is still the unit that caused the status (not
    // destroyed nor recycled by the unit pool since), else null.
    lua_CRVSpriteAI* getLiveSrc() const;

    // Null drops the copy; otherwise the owned copy takes the request.
    void setParam(const CRVStatusParam* param);
    void setNextState(const CRVStatusParam* param);

    // A timer of the remembered controller's schedule.
    void scheduleOnce(TimerCallback callback, float delay);
    // While running: remembers the controller and stops after delay.
    void stop(CRVSpriteControlled* controller, float delay);
    void stopByTimer(float dt);
    // While running and with a controller: the kind's stop.
    void stop();

    // The timer step, every frame while scheduled.
    void update(float dt) override;
    bool hasTimers() const { return !m_timers.empty(); }

    // --- virtual, in slot order ---
    virtual bool isEnableParallel(const CRVStateShip* current) const;
    virtual bool isEnableCover(const CRVStateShip* current) const;
    virtual bool isEnablePrior(const CRVStateShip*) const { return false; }
    virtual bool isEnableCoverWaking() const { return false; }
    virtual bool isEnableCoverAttackAction() const { return true; }
    virtual bool isEnableWake() const { return !isHitRecover(); }
    virtual bool isEnableDeath() const { return true; }
    virtual bool isEnableQueue() const { return false; }
    virtual bool isEnableOverlay() const { return false; }
    virtual bool isEnableControlBoss() const { return true; }
    virtual bool isHitRecover() const { return false; }
    virtual bool isAskForWaiting() const { return false; }
    virtual bool isAskForNoWait() const { return false; }
    virtual bool enableNumeric(CRVSpriteControlled*) { return false; }
    virtual bool numeric(CRVSpriteControlled*) { return false; }
    virtual bool enableControl(CRVSpriteControlled*) { return false; }
    virtual bool control(CRVSpriteControlled*) { return false; }
    // Ends the status: clears running, then the kind's end routine.
    virtual void stop(CRVSpriteControlled* controller);
    virtual void extra(engine::Object*) {}

    // The effect entry: the kind's routine on the remembered controller.
    virtual void visit(float) {}

    // The arbitration rules the kinds share.
    bool isEnableCoverBase(const CRVStateShip* current) const;
    bool isEnableCoverSameOrBase(const CRVStateShip* current) const;
    bool isEnablePriorNonAir(const CRVStateShip* current) const;
    bool isEnableDeathVisit() const;

protected:
    CRVStateShip(int32_t kind, int32_t priority) : m_nKind(kind), m_nPriority(priority) {}
    // Remembers the controller, interrupts the unit and runs visit (0).
    bool interruptAndVisit(CRVSpriteControlled* controller);
    bool rememberAndVisit(CRVSpriteControlled* controller);

private:
    struct Timer {
        TimerCallback callback;
        float delay;
        float elapsed;
    };
    static void assign(CRVStatusParam*& slot, const CRVStatusParam* param);

    int32_t m_nKind;
    int32_t m_nPriority;
    CRVStatusParam* m_pParam = nullptr;     // owned
    CRVStatusParam* m_pNextParam = nullptr; // owned
    bool m_bRunning = true;
    CRVSpriteControlled* m_pController = nullptr; // not retained
    std::list<Timer> m_timers;
    // Who the request's source was when the request was copied.
    engine::WeakRef<engine::Object> m_srcRef;
    int64_t m_nSrcUnitID = 0;
};
