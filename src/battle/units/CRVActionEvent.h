#pragma once

#include "src/battle/units/ArmatureActionEvent.h"

// The battle's action names: ids 0 ("Walk") to 60 ("ScriptHit"), which
// every battle object plays its movements by.
class CRVActionEvent : public ArmatureActionEvent {
public:
    static constexpr int kActionCount = 61;

    // The table, made on first use.
    static ArmatureActionEvent* share();
    // Empties and deletes it (application exit).
    static void purge();

private:
    CRVActionEvent();
};
