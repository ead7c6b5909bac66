#pragma once

namespace BehaviorTree {

// A random value in [a, a + 0.999 (b - a)] in steps of a thousandth of the
// range, from the system's 48-bit generator (which it re-seeds from itself
// first). Answers a without drawing when a equals b.
float GetRandomInRange(float a, float b);

} // namespace BehaviorTree
