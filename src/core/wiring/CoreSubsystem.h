#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// What the application core adds: the purges of its configuration stores
// and sound catalogue. The shell installs it first; a core run alone (its
// own tests) installs just this.
const SubsystemDescription& coreSubsystem();
