#pragma once

namespace BehaviorTree {

// Float equality within maxUlps units in the last place.

// Bit patterns mapped to a scale ordered like the floats (negative values
// mirrored), then compared.
bool AlmostEqual2sComplement(float a, float b, int maxUlps);
// Equal floats, or raw bit patterns at most maxUlps apart.
bool AlmostEqualUlps(float a, float b, int maxUlps);
// As AlmostEqual2sComplement, with infinities equal only to themselves,
// NaNs equal to nothing and values of opposite signs equal only as +0/-0.
bool AlmostEqualUlpsFinal(float a, float b, int maxUlps);

} // namespace BehaviorTree
