#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// What the battle units add: the purges of their singletons (those not
// built yet listed without one) and the armature services the battle
// field asks for.
const SubsystemDescription& battleUnitsSubsystem();
