#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// Subsystem 6: the armies and the battle flow.
const SubsystemDescription& battleArmySubsystem();
