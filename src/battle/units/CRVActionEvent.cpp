/*
 * Builds and owns the one table that links action names with ids. The constructor fills the list
 * and the lookup inherited from ArmatureActionEvent from the same array, so id to name and name to
 * id agree. share makes the table on first call, and purge deletes it.
 */
#include "src/battle/units/CRVActionEvent.h"

namespace {

CRVActionEvent* g_pActionEvent = nullptr;

// The position is the id: "Fight" is 1 and "Fight2" is 24. A name put in the middle shifts every
// later id, so new ones go at the end, with kActionCount raised.
const char* const kNames[CRVActionEvent::kActionCount] = {
    "Walk",         "Fight",
    "Standby",      "Death",
    "Born",         "Run",
    "Defend",       "Critical",
    "Wake",         "Defeat",
    "WalkBack",     "DefendBack",
    "FightLoop",    "FightEnd",
    "WakeLoop",     "WakeEnd",
    "Jump",         "Rise",
    "Hang",         "Fall",
    "Down",         "Fire",
    "Stun",         "Hit",
    "Fight2",       "Fight3",
    "Standby2",     "FightLoop2",
    "FightEnd2",    "Walk2",
    "Block",        "Flash",
    "Disappear",    "Appear",
    "Counter",      "Super",
    "Super2",       "Super3",
    "Super4",       "Super5",
    "PluginPlay",   "PluginLoop",
    "PluginStop",   "Dragon1",
    "Fight_01",     "Fight_02",
    "Fight_03",     "Fight_04",
    "Sleep",        "Play",
    "Ready_Normal", "Ready_Begin",
    "Ready_Loop",   "Ready_Go",
    "Defend2",      "DefendBack2",
    "ScriptXiaGui", "ScriptXiaGuiLoop",
    "ScriptJiaXue", "ScriptDown",
    "ScriptHit",
};

} // namespace

CRVActionEvent::CRVActionEvent() {
    for (int id = 0; id < kActionCount; ++id) {
        names().push_back(kNames[id]);
        index()[kNames[id]] = id;
    }
}

ArmatureActionEvent* CRVActionEvent::share() {
    if (!g_pActionEvent) g_pActionEvent = new CRVActionEvent();
    return g_pActionEvent;
}

// Pointers got from share earlier dangle after this; a later share builds a new table.
void CRVActionEvent::purge() {
    if (!g_pActionEvent) return;
    g_pActionEvent->names().clear();
    g_pActionEvent->index().clear();
    delete g_pActionEvent;
    g_pActionEvent = nullptr;
}
