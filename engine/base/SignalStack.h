#pragma once

#include <cstddef>

namespace engine {

// Gives the calling thread an alternate signal stack, so that a crash
// handler still runs when the thread's own stack is exhausted. A thread
// that has one already keeps it; the stack made here goes with the thread.
// Every thread the system starts calls this first.
void ensureThreadSignalStack();

// The size of the stacks made by ensureThreadSignalStack.
constexpr std::size_t kThreadSignalStackSize = 128 * 1024;

} // namespace engine
