#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// What the script UI adds: the touch-sound player at the framework launch,
// and the state that holds the nodes' script callbacks, set before the
// engine-wrapper classes are registered.
const SubsystemDescription& uiSubsystem();
