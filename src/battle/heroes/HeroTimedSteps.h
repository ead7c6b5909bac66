#pragma once

#include "engine/actions/FiniteTimeAction.h"
#include "engine/base/Geometry.h"

#include <functional>

// Small pieces of the timed steps that wakes run on their host: a tagged
// action (so that interrupt and reset stop exactly it), a delay followed by
// a call, and the window and tile measures of the battle map.

// The action with the tag.
engine::Action* heroTagged(engine::Action* action, int tag);
// Waits the seconds, then calls.
engine::FiniteTimeAction* heroAfter(float seconds, std::function<void()> call);
// A point of the window in the battle map's space (the point itself
// without a map).
engine::Point heroWindowToMap(const engine::Point& point);
// The battle map's tile width (0 without a map).
float heroTileWidth();
