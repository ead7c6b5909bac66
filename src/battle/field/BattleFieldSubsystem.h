#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// What the battle field adds: its map classes for configuration and the
// purges of its battle singletons.
const SubsystemDescription& battleFieldSubsystem();
