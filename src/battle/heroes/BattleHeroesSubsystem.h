#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// Subsystem 7: the heroes and bosses. Their classes join the dynamic class
// factory, the module classes and the unit pool's classes through the one
// table in HeroClassList.inc.
const SubsystemDescription& battleHeroesSubsystem();
