#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// Subsystem 5, the attacks and skills.
const SubsystemDescription& battleSkillsSubsystem();
