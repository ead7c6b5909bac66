#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// The shell's own part of the wiring: the script registrars, whose orders
// run across the subsystems.
const SubsystemDescription& shellSubsystem();
