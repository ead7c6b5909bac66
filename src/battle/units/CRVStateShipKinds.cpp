/*
 * Binds each status kind to its routines on the control module. A kind may have a numeric part, a
 * control part, a visit and an end; those it does not override keep the base behaviour, which
 * mostly declines. Numeric and control parts use the controller they are given, so it must not be
 * null, whereas visits and ends check for one. Visits work on the stored controller, so one has to
 * be remembered before a visit has any effect.
 */
#include "src/battle/units/CRVStateShipKinds.h"

#include "src/battle/units/CRVSpriteControlled.h"

// Each kind's numeric part, effect entry and end, on the control module's
// routines. A control part remembers the controller (Disorder's only with
// its delayed stop); every stop clears running before its end routine.

#define VEK2_STATE_SHIP_END(ClassName, routine)                                                              \
    void ClassName::stop(CRVSpriteControlled* controller) {                                                  \
        CRVStateShip::stop(controller);                                                                      \
        if (controller) controller->routine(this);                                                           \
    }

#define VEK2_STATE_SHIP_VISIT(ClassName, routine)                                                            \
    void ClassName::visit(float) {                                                                           \
        if (CRVSpriteControlled* controller = getController()) controller->routine(this);                    \
    }

bool CRVStateShipComa::numeric(CRVSpriteControlled* controller) {
    // Stored for the later visit, which would otherwise find no controller and do nothing.
    setController(controller);
    controller->coma_numeric(this);
    return true;
}
VEK2_STATE_SHIP_VISIT(CRVStateShipComa, coma)
VEK2_STATE_SHIP_END(CRVStateShipComa, coma_end)

bool CRVStateShipBurn::numeric(CRVSpriteControlled* controller) {
    // The controller is not stored here, so the stop without arguments works only once something
    // else has set it, as the delayed stop does.
    controller->burn_numeric(this);
    return true;
}
VEK2_STATE_SHIP_END(CRVStateShipBurn, burn_end)

bool CRVStateShipFreezing::numeric(CRVSpriteControlled* controller) {
    setController(controller);
    controller->freezing_numeric(this);
    return true;
}
void CRVStateShipFreezing::extra(engine::Object* object) {
    // Relies on numeric, or another caller, having stored the controller; until then the object is
    // ignored.
    if (CRVSpriteControlled* controller = getController()) controller->freezing_buff(this, object);
}
VEK2_STATE_SHIP_END(CRVStateShipFreezing, freezing_end)

bool CRVStateShipParalysing::numeric(CRVSpriteControlled* controller) {
    setController(controller);
    controller->paralysing_numeric(this);
    return true;
}
VEK2_STATE_SHIP_END(CRVStateShipParalysing, paralysing_end)

bool CRVStateShipPoisoning::numeric(CRVSpriteControlled* controller) {
    controller->poisoning_numeric(this);
    return true;
}
VEK2_STATE_SHIP_END(CRVStateShipPoisoning, poisoning_end)

bool CRVStateShipSlow::numeric(CRVSpriteControlled* controller) {
    controller->slow_numeric(this);
    return true;
}
VEK2_STATE_SHIP_END(CRVStateShipSlow, slow_end)

bool CRVStateShipSleep::numeric(CRVSpriteControlled* controller) {
    // Serves both the visit and a stop without arguments, since each reads the stored controller.
    setController(controller);
    controller->sleep_numeric(this);
    return true;
}
VEK2_STATE_SHIP_VISIT(CRVStateShipSleep, sleep)
VEK2_STATE_SHIP_END(CRVStateShipSleep, sleep_end)

bool CRVStateShipTerror::numeric(CRVSpriteControlled* controller) {
    setController(controller);
    controller->terror_numeric(this);
    return true;
}
VEK2_STATE_SHIP_VISIT(CRVStateShipTerror, terror)
VEK2_STATE_SHIP_END(CRVStateShipTerror, terror_end)

bool CRVStateShipDisorder::control(CRVSpriteControlled* controller) {
    // The status is passed along but the controller is not stored by this method, unlike in the
    // other control parts here.
    controller->disorder(this);
    return true;
}
VEK2_STATE_SHIP_END(CRVStateShipDisorder, disorder_end)

bool CRVStateShipSilence::numeric(CRVSpriteControlled* controller) {
    setController(controller);
    // From level 1 the unit's current action is interrupted before the numeric part; level 0
    // applies the numbers and lets the action go on.
    if (getLevel() >= 1) controller->stopActionFromNextStep();
    controller->silence_numeric(this);
    return true;
}
VEK2_STATE_SHIP_END(CRVStateShipSilence, silence_end)

VEK2_STATE_SHIP_VISIT(CRVStateShipImpact, impact)
VEK2_STATE_SHIP_END(CRVStateShipImpact, impact_end)

bool CRVStateShipRepel::isEnablePrior(const CRVStateShip* current) const {
    // Having no current status gives false here, so this grants priority over a Coma only.
    return current && current->getKind() == status_kind::Coma;
}
VEK2_STATE_SHIP_VISIT(CRVStateShipRepel, repel)
VEK2_STATE_SHIP_END(CRVStateShipRepel, repel_end)

VEK2_STATE_SHIP_VISIT(CRVStateShipJacked, jacked)
VEK2_STATE_SHIP_END(CRVStateShipJacked, jacked_end)

// Only behind a Halt of level 0 or more that has no source or the same one.
bool CRVStateShipInjured::isEnablePrior(const CRVStateShip* current) const {
    // The level is checked because a Halt below 0 refuses the injury whatever its source.
    if (!current || current->getKind() != status_kind::Halt || current->getLevel() < 0) return false;
    return !current->getSrc() || current->getSrc() == getSrc();
}
bool CRVStateShipInjured::enableControl(CRVSpriteControlled* controller) {
    // A level above 0 ignores the injured interval and needs no controller. At level 0 the injury
    // is refused while the interval runs, or when no controller is given.
    return getLevel() > 0 || (controller && !controller->isInjuredInterval());
}
VEK2_STATE_SHIP_VISIT(CRVStateShipInjured, injured)
VEK2_STATE_SHIP_END(CRVStateShipInjured, injured_end)

bool CRVStateShipSilp::isEnableCover(const CRVStateShip* current) const {
    // Replaces the base priority comparison entirely: only Terror and Evade can be covered,
    // however low another status ranks.
    return !current || current->getKind() == status_kind::Terror || current->getKind() == status_kind::Evade;
}
bool CRVStateShipSilp::control(CRVSpriteControlled* controller) {
    setController(controller);
    controller->silp(this);
    // False is returned even though the routine has run, so the result does not tell a caller that
    // nothing happened.
    return false;
}
VEK2_STATE_SHIP_END(CRVStateShipSilp, silp_end)

bool CRVStateShipWind::control(CRVSpriteControlled* controller) {
    setController(controller);
    // Shares silp and silp_end with the kind above; the routine can tell them apart only through
    // the status passed in. It also returns false after running.
    controller->silp(this);
    return false;
}
VEK2_STATE_SHIP_END(CRVStateShipWind, silp_end)

VEK2_STATE_SHIP_VISIT(CRVStateShipJump, jump)
VEK2_STATE_SHIP_END(CRVStateShipJump, jump_end)

VEK2_STATE_SHIP_VISIT(CRVStateShipEvade, evade)
VEK2_STATE_SHIP_END(CRVStateShipEvade, evade_end)

bool CRVStateShipImmobilize::isEnableCover(const CRVStateShip* current) const {
    // Covers an Injured status or none at all, with no regard to priority.
    return !current || current->getKind() == status_kind::Injured;
}
bool CRVStateShipImmobilize::control(CRVSpriteControlled* controller) {
    setController(controller);
    // Interrupts only above level 0; at level 0 the running action continues and only the visit
    // takes place. The controller is stored first because visit reads it.
    if (getLevel() > 0) controller->stopActionFromNextStep();
    visit(0);
    return true;
}
VEK2_STATE_SHIP_VISIT(CRVStateShipImmobilize, immobilize)
VEK2_STATE_SHIP_END(CRVStateShipImmobilize, immobilize_end)

bool CRVStateShipUpthrow::isEnablePrior(const CRVStateShip* current) const {
    // The same rule as for Repel: priority over a Coma, and false with no current status.
    return current && current->getKind() == status_kind::Coma;
}
VEK2_STATE_SHIP_VISIT(CRVStateShipUpthrow, upthrow)
VEK2_STATE_SHIP_END(CRVStateShipUpthrow, upthrow_end)

bool CRVStateShipBlock::numeric(CRVSpriteControlled* controller) {
    // Does not store the controller, so the visit below stays without effect until another call
    // has set one.
    controller->block_numeric(this);
    return true;
}
VEK2_STATE_SHIP_VISIT(CRVStateShipBlock, block)
VEK2_STATE_SHIP_END(CRVStateShipBlock, block_end)

bool CRVStateShipFall::isEnablePrior(const CRVStateShip* current) const {
    // Uses strict priority where the base would refuse outright; an equal priority fails and no
    // current status passes.
    return !current || current->getPriority() < getPriority();
}
bool CRVStateShipFall::control(CRVSpriteControlled* controller) {
    setController(controller);
    // As with Immobilize, the level decides on the interruption, while the visit runs at any
    // level.
    if (getLevel() > 0) controller->stopActionFromNextStep();
    visit(0);
    return true;
}
VEK2_STATE_SHIP_VISIT(CRVStateShipFall, fall)
VEK2_STATE_SHIP_END(CRVStateShipFall, fall_end)

VEK2_STATE_SHIP_VISIT(CRVStateShipHalt, halt)
VEK2_STATE_SHIP_END(CRVStateShipHalt, halt_end)
