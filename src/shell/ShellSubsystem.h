#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// The shell's own part of the wiring: the script registrars, whose orders
// run across the subsystems, and the player's stand-in army until the
// armies exist.
const SubsystemDescription& shellSubsystem();
