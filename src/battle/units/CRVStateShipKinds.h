/*
 * Gives each status kind a fixed kind number and priority, and answers the questions that decide
 * between a new status and the current one, mostly with constants and otherwise from the level,
 * the origin or the current status. The classes add no fields, so what varies is read through the
 * base. A kind that overrides numeric also has enableNumeric answer true. Control parts either go
 * through interruptAndVisit, with the action itself in visit, or are written per kind; Disorder,
 * Silp and Wind override no visit at all. Each concrete kind has its own stop, which must match
 * what its numeric and control parts began.
 */
#pragma once

#include "src/battle/units/CRVStateShip.h"

// The 23 status kinds. Each answers the arbitration questions of its kind
// and dispatches its numeric part, its control part and its end to the
// control module's routines.

#define VEK2_STATE_SHIP_KIND(ClassName, Kind, Priority)                                                      \
public:                                                                                                      \
    ClassName() : CRVStateShip(Kind, Priority) {}

// Coma (1): stunned, and brought down to the ground first.
class CRVStateShipComa : public CRVStateShip {
    // The macro leaves the access at public, so the overrides under it need no label. Priority 4
    // puts Coma above the thrown kinds at 2 and below Immobilize at 5 and Sleep at 6.
    VEK2_STATE_SHIP_KIND(CRVStateShipComa, status_kind::Coma, 4)
    bool isEnableCover(const CRVStateShip* current) const override { return isEnablePriorNonAir(current); }
    // Coma, Immobilize, Fall and Halt answer true here whatever their level; Injured does so only
    // from level 1.
    bool isEnableCoverWaking() const override { return true; }
    bool isEnableWake() const override { return false; }
    bool isEnableQueue() const override { return true; }
    bool isEnableOverlay() const override { return true; }
    bool isHitRecover() const override { return true; }
    // Coma takes the no-wait side, while Sleep takes the waiting side. No kind here overrides both
    // questions, so keep to one of them when adding a kind.
    bool isAskForNoWait() const override { return true; }
    bool enableNumeric(CRVSpriteControlled*) override { return true; }
    bool numeric(CRVSpriteControlled* controller) override;
    bool enableControl(CRVSpriteControlled*) override { return true; }
    // Coma has both a numeric and a control part, as do Sleep, Terror and Block, so its stop has
    // two things to end.
    bool control(CRVSpriteControlled* controller) override { return interruptAndVisit(controller); }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// The numeric kinds without a control part: Burn (2), Freezing (3),
// Paralysing (4), Poisoning (7) and Slow (9).
class CRVStateShipNumeric : public CRVStateShip {
public:
    // The five numeric kinds share these two answers and leave cover, prior, wake and the control
    // questions to the base.
    bool isEnableOverlay() const override { return true; }
    // Only the permission is given here; the subclass supplies the matching numeric and stop.
    bool enableNumeric(CRVSpriteControlled*) override { return true; }

protected:
    using CRVStateShip::CRVStateShip;
};

// Priority 0 is the lowest used here, shared by the five numeric kinds, Disorder and Silence, so
// the number alone does not rank these against each other.
class CRVStateShipBurn : public CRVStateShipNumeric {
public:
    CRVStateShipBurn() : CRVStateShipNumeric(status_kind::Burn, 0) {}
    bool numeric(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
};

class CRVStateShipFreezing : public CRVStateShipNumeric {
public:
    CRVStateShipFreezing() : CRVStateShipNumeric(status_kind::Freezing, 0) {}
    // The pause that goes with a freeze is a separate Immobilize request with origin 3, which is
    // why this class has no control part.
    bool numeric(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
    // A hit's defence stage while frozen.
    void extra(engine::Object* object) override;
};

class CRVStateShipParalysing : public CRVStateShipNumeric {
public:
    CRVStateShipParalysing() : CRVStateShipNumeric(status_kind::Paralysing, 0) {}
    // As with freezing, holding the unit in place is left to an Immobilize request, here with
    // origin 4.
    bool numeric(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
};

class CRVStateShipPoisoning : public CRVStateShipNumeric {
public:
    CRVStateShipPoisoning() : CRVStateShipNumeric(status_kind::Poisoning, 0) {}
    bool numeric(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
};

class CRVStateShipSlow : public CRVStateShipNumeric {
public:
    CRVStateShipSlow() : CRVStateShipNumeric(status_kind::Slow, 0) {}
    bool numeric(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
};

// Sleep (5): asleep and undetectable; nothing reaches the unit meanwhile.
class CRVStateShipSleep : public CRVStateShip {
    // Priority 6 is above Coma and Immobilize; only Fall at 7 and Halt at 8 are higher.
    VEK2_STATE_SHIP_KIND(CRVStateShipSleep, status_kind::Sleep, 6)
    bool isEnableCover(const CRVStateShip* current) const override { return isEnablePriorNonAir(current); }
    bool isEnableWake() const override { return false; }
    bool isEnableQueue() const override { return true; }
    bool isEnableOverlay() const override { return true; }
    bool isHitRecover() const override { return true; }
    bool isAskForWaiting() const override { return true; }
    bool enableNumeric(CRVSpriteControlled*) override { return true; }
    bool numeric(CRVSpriteControlled* controller) override;
    bool enableControl(CRVSpriteControlled*) override { return true; }
    bool control(CRVSpriteControlled* controller) override { return interruptAndVisit(controller); }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Terror (6): the unit runs back and forth; a boss only gets the timer.
class CRVStateShipTerror : public CRVStateShip {
    VEK2_STATE_SHIP_KIND(CRVStateShipTerror, status_kind::Terror, 2)
    bool isEnableCover(const CRVStateShip* current) const override {
        // Block uses the same base helper for its cover answer, so a change to that helper alters
        // both kinds.
        return isEnableCoverSameOrBase(current);
    }
    bool isEnableWake() const override { return false; }
    bool isEnableQueue() const override { return true; }
    bool isEnableOverlay() const override { return true; }
    // Bosses are excluded from the control part alone: numeric stays enabled, so stop can be
    // reached for a unit that never began the run.
    bool isEnableControlBoss() const override { return false; }
    bool isHitRecover() const override { return true; }
    bool isAskForWaiting() const override { return true; }
    bool enableNumeric(CRVSpriteControlled*) override { return true; }
    bool numeric(CRVSpriteControlled* controller) override;
    bool enableControl(CRVSpriteControlled*) override { return true; }
    bool control(CRVSpriteControlled* controller) override { return interruptAndVisit(controller); }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Disorder (8): the wake button is held back; the running action goes on.
class CRVStateShipDisorder : public CRVStateShip {
    VEK2_STATE_SHIP_KIND(CRVStateShipDisorder, status_kind::Disorder, 0)
    bool isEnableWake() const override { return true; }
    bool isEnableOverlay() const override { return true; }
    bool isEnableControlBoss() const override { return false; }
    bool enableControl(CRVSpriteControlled*) override { return true; }
    // This does not go through interruptAndVisit, which is what lets the action in progress
    // continue, and there is accordingly no visit override.
    bool control(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
};

// Silence (10): no ultimate; from level 1 the unit is interrupted too.
class CRVStateShipSilence : public CRVStateShip {
    VEK2_STATE_SHIP_KIND(CRVStateShipSilence, status_kind::Silence, 0)
    bool isEnableWake() const override { return false; }
    bool isEnableOverlay() const override { return true; }
    bool enableNumeric(CRVSpriteControlled*) override { return true; }
    // Silence overrides neither control nor visit, so it has no control action of its own that
    // could occupy the unit.
    bool numeric(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
};

// The kinds that throw the unit: while their control action runs the unit
// does not start dying.
class CRVStateShipDisplacement : public CRVStateShip {
public:
    // Death is put off according to the state of the visit, not for the whole life of the status.
    // Impact, Repel, Jacked, Jump and Upthrow inherit this; Halt is the only other kind with its
    // own death answer.
    bool isEnableDeath() const override { return isEnableDeathVisit(); }
    bool isHitRecover() const override { return true; }
    bool enableControl(CRVSpriteControlled*) override { return true; }
    bool control(CRVSpriteControlled* controller) override { return interruptAndVisit(controller); }

protected:
    using CRVStateShip::CRVStateShip;
};

// Impact (11): a short slide backwards.
class CRVStateShipImpact : public CRVStateShipDisplacement {
public:
    CRVStateShipImpact() : CRVStateShipDisplacement(status_kind::Impact, 2) {}
    // Impact is the one thrown kind that answers true here, and the one that does not ask for
    // waiting.
    bool isEnableWake() const override { return true; }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Repel (12): knocked back through the air.
class CRVStateShipRepel : public CRVStateShipDisplacement {
public:
    CRVStateShipRepel() : CRVStateShipDisplacement(status_kind::Repel, 2) {}
    // The five thrown kinds all have priority 2, so the number cannot rank one against another.
    // Repel and Upthrow therefore look at the current status themselves, while Impact, Jacked and
    // Jump keep the base's rule.
    bool isEnablePrior(const CRVStateShip* current) const override;
    bool isEnableWake() const override { return false; }
    bool isAskForWaiting() const override { return true; }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Jacked (13): thrown high and far.
class CRVStateShipJacked : public CRVStateShipDisplacement {
public:
    CRVStateShipJacked() : CRVStateShipDisplacement(status_kind::Jacked, 2) {}
    bool isEnableWake() const override { return false; }
    bool isAskForWaiting() const override { return true; }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Injured (14): the hit reaction, at most one plain reaction per interval.
class CRVStateShipInjured : public CRVStateShip {
    VEK2_STATE_SHIP_KIND(CRVStateShipInjured, status_kind::Injured, 1)
    bool isEnableCover(const CRVStateShip*) const override { return false; }
    // Cover is refused outright above, so this is the answer that depends on the current status.
    // Fall is built the same way.
    bool isEnablePrior(const CRVStateShip* current) const override;
    // The level splits the reaction in two. At level 0 this and the attack action answer are false
    // and wake is true; at level 1 or more all three are reversed.
    bool isEnableCoverWaking() const override { return getLevel() > 0; }
    bool isEnableCoverAttackAction() const override { return getLevel() > 0; }
    bool isEnableWake() const override { return getLevel() == 0; }
    bool isHitRecover() const override { return true; }
    // The only enableControl here that is not a constant true: it can turn a reaction down, which
    // is how the interval between plain reactions is kept.
    bool enableControl(CRVSpriteControlled* controller) override;
    bool control(CRVSpriteControlled* controller) override { return interruptAndVisit(controller); }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Silp (15) and Wind (16): hold the control without an effect of their
// own, until their time is over.
class CRVStateShipSilp : public CRVStateShip {
    VEK2_STATE_SHIP_KIND(CRVStateShipSilp, status_kind::Silp, 3)
    bool isEnableCover(const CRVStateShip* current) const override;
    bool enableControl(CRVSpriteControlled*) override { return true; }
    // Holding is all this does, so it bypasses interruptAndVisit and needs no visit.
    bool control(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
};

// Shares priority 3 with Silp but keeps the base's cover rule, where Silp has its own.
class CRVStateShipWind : public CRVStateShip {
    VEK2_STATE_SHIP_KIND(CRVStateShipWind, status_kind::Wind, 3)
    bool enableControl(CRVSpriteControlled*) override { return true; }
    bool control(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
};

// Jump (17): the army's jump order.
class CRVStateShipJump : public CRVStateShipDisplacement {
public:
    // Being a displacement, a jump also puts off dying while its action runs, although it is an
    // order and not a hit.
    CRVStateShipJump() : CRVStateShipDisplacement(status_kind::Jump, 2) {}
    bool isEnableWake() const override { return false; }
    bool isAskForWaiting() const override { return true; }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Evade (18): the army's evade order, a dash to the rear and back.
class CRVStateShipEvade : public CRVStateShip {
    // Evade derives straight from CRVStateShip, so unlike Jump it does not take over the
    // displacement kinds' death answer.
    VEK2_STATE_SHIP_KIND(CRVStateShipEvade, status_kind::Evade, 2)
    bool isEnableWake() const override { return false; }
    bool isHitRecover() const override { return true; }
    bool isAskForWaiting() const override { return true; }
    bool enableControl(CRVSpriteControlled*) override { return true; }
    bool control(CRVSpriteControlled* controller) override { return interruptAndVisit(controller); }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Immobilize (19): paused in place (issued by freezing and paralysing).
class CRVStateShipImmobilize : public CRVStateShip {
    VEK2_STATE_SHIP_KIND(CRVStateShipImmobilize, status_kind::Immobilize, 5)
    bool isEnableCover(const CRVStateShip* current) const override;
    // Coma and Sleep use this same helper for their cover answer; here it serves the prior answer,
    // and cover has a rule of its own.
    bool isEnablePrior(const CRVStateShip* current) const override { return isEnablePriorNonAir(current); }
    bool isEnableCoverWaking() const override { return true; }
    bool isEnableWake() const override { return false; }
    bool isEnableOverlay() const override { return true; }
    bool isHitRecover() const override { return true; }
    // The issuer decides: an immobilize from freezing has origin 3 and answers true, one from
    // paralysing has origin 4 and answers false.
    bool isAskForNoWait() const override { return getOrigin() == 3; }
    bool enableControl(CRVSpriteControlled*) override { return true; }
    bool control(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Upthrow (20): tossed up and dropped where it stood.
class CRVStateShipUpthrow : public CRVStateShipDisplacement {
public:
    CRVStateShipUpthrow() : CRVStateShipDisplacement(status_kind::Upthrow, 2) {}
    // Needed for the same reason as in Repel: equal priorities among the thrown kinds.
    bool isEnablePrior(const CRVStateShip* current) const override;
    bool isEnableWake() const override { return false; }
    bool isAskForWaiting() const override { return true; }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Block (21): the block reaction to a hit.
class CRVStateShipBlock : public CRVStateShip {
    // Priority 1 is shared with Injured, the other reaction to a hit, and lies below the thrown
    // kinds.
    VEK2_STATE_SHIP_KIND(CRVStateShipBlock, status_kind::Block, 1)
    bool isEnableCover(const CRVStateShip* current) const override {
        return isEnableCoverSameOrBase(current);
    }
    bool isEnableWake() const override { return true; }
    bool isEnableOverlay() const override { return true; }
    bool isHitRecover() const override { return true; }
    bool enableNumeric(CRVSpriteControlled*) override { return true; }
    bool numeric(CRVSpriteControlled* controller) override;
    bool enableControl(CRVSpriteControlled*) override { return true; }
    bool control(CRVSpriteControlled* controller) override { return interruptAndVisit(controller); }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Fall (22): back down to the ground line.
class CRVStateShipFall : public CRVStateShip {
    // Priority 7 exceeds everything except Halt, so the number ranks a fall above Coma, Immobilize
    // and Sleep.
    VEK2_STATE_SHIP_KIND(CRVStateShipFall, status_kind::Fall, 7)
    bool isEnableCover(const CRVStateShip*) const override { return false; }
    bool isEnablePrior(const CRVStateShip* current) const override;
    bool isEnableCoverWaking() const override { return true; }
    bool isEnableWake() const override { return false; }
    bool isHitRecover() const override { return true; }
    bool isAskForWaiting() const override { return true; }
    bool enableControl(CRVSpriteControlled*) override { return true; }
    // Fall has a control routine of its own and still overrides visit, as Immobilize does.
    bool control(CRVSpriteControlled* controller) override;
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

// Halt (23): the highest; holds the unit until stopped.
class CRVStateShipHalt : public CRVStateShip {
    VEK2_STATE_SHIP_KIND(CRVStateShipHalt, status_kind::Halt, 8)
    bool isEnableCoverWaking() const override { return true; }
    bool isEnableWake() const override { return false; }
    // Depends on the level alone, not on the visit: a halt at level 0 lets the unit die, one at
    // level 1 or more holds death back until the halt ends.
    bool isEnableDeath() const override { return getLevel() < 1; }
    bool isHitRecover() const override { return true; }
    bool enableControl(CRVSpriteControlled*) override { return true; }
    bool control(CRVSpriteControlled* controller) override { return interruptAndVisit(controller); }
    void stop(CRVSpriteControlled* controller) override;
    void visit(float) override;
};

#undef VEK2_STATE_SHIP_KIND
