#pragma once

#include "src/core/wiring/SubsystemDescription.h"

// Subsystem 9, scene loading: the game's scene-node parsers at launch, the
// sheet batch queue and the frame-sliced scene-file loader every step, and
// the scene loader's purges.
const SubsystemDescription& sceneSubsystem();
