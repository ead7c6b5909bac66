#pragma once

#include <string>

namespace engine {
class Action;
class Node;
} // namespace engine

// The small action scripts of scene items: lines of action texts, the
// parts of one line (between ";") running together, the lines one after
// another.
namespace mini_actions {

inline constexpr int kTag = 54320;
inline constexpr unsigned kRepeatTimes = 65535;

// The action of a "create" text (autoreleased), or null when no line
// gives a finite-time action; with repeat, a zero-length delay first and
// the whole repeated kRepeatTimes times.
engine::Action* build(const std::string& create, bool repeat);
// Runs build's action on the node under kTag; nothing for a null node or
// an empty text.
void run(engine::Node* node, const std::string& create, bool repeat);

} // namespace mini_actions
