#pragma once

#include <cstddef>

// The purges that the reset and the exit run in their fixed orders. A step
// names a singleton; the core's own steps carry their purge, the steps of
// higher subsystems (the battle field, the units, ...) are provided by
// those subsystems when they are linked in, and a step nobody provides is
// skipped.
struct SingletonPurgeStep {
    const char* name;
    void (*purge)();
};

class SingletonPurges {
public:
    SingletonPurges() = delete;

    using PurgeFunction = void (*)();
    // Provides (or replaces) the purge of the named step.
    static void provide(const char* name, PurgeFunction purge);
    // The provided purge of the named step, or null.
    static PurgeFunction provided(const char* name);
    // Runs the steps in order; answers how many purges ran.
    static int run(const SingletonPurgeStep* steps, std::size_t count);

    template <std::size_t N> static int run(const SingletonPurgeStep (&steps)[N]) { return run(steps, N); }
};
