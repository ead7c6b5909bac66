#pragma once

namespace engine {
class FiniteTimeAction;
class IntervalAction;
} // namespace engine

// A hero's eased motion at a configured rate; a rate of 0 or less (an
// unset key) leaves the motion plain instead of stalling it.
engine::FiniteTimeAction* heroEaseIn(engine::IntervalAction* action, float rate);
engine::FiniteTimeAction* heroEaseOut(engine::IntervalAction* action, float rate);
engine::FiniteTimeAction* heroEaseInOut(engine::IntervalAction* action, float rate);
